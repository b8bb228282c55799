#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/character/CharacterCatalogue.h"

namespace jigsy::character {

// Which player a finale sound goes to: the board's current one (it ends the sound playing
// there) or a fresh one of its own that overlaps everything else.
enum class SoundPlayer { Current, New };

struct FinaleSound {
    std::string_view file;
    float volume = 1.0f;
    SoundPlayer player = SoundPlayer::Current;
    double delay = 0;  // seconds after its moment
};

// What a frame script does just before the frame at its position is shown.
enum class FinaleStep {
    PlaySound,        // `sound`
    SetInterval,      // `value` ticks a frame; the tick count starts again
    ShortenInterval,  // the interval less `value`; the tick count starts again
    SaveInterval,     // keeps the interval for a later RestoreInterval
    RestoreInterval,  // the kept interval; the tick count starts again
    ShowCarShine,     // the shine over the car appears and plays
    FadeInWashedCar,  // the clean car replaces the soapy one in `value` seconds
    ShowWindowCrack,  // the crack in the glass appears and plays
    MoveUp,           // the character rises `value` points on a phone, twice that on a tablet
    DarkenScene,      // the small back button goes and the background turns dark
};

struct FinaleScriptStep {
    int position;  // of the frame about to be shown, from 0
    FinaleStep step;
    double value = 0;
    FinaleSound sound{};
    // The step only acts while the sprite's stage is this one (the golf ball's blink).
    std::optional<int> onlyInStage{};
};

// Where the character glides to before its frames start, and how much it grows the first
// time. Targets are offsets from the screen's middle (integer halves), or fixed points, or
// offsets from where the character stands.
struct GlideTarget {
    enum class From { ScreenMiddle, Point, CurrentCentre } from = From::ScreenMiddle;
    ScreenPoint point{};
};

struct FinaleGlide {
    PerScreen<GlideTarget> target;
    PerScreen<double> growth;
};

// The pictures some finales add to the board besides the character.
enum class FinaleProp {
    CarShine,       // a shine over the clean car, played once
    WashedCar,      // the clean car that replaces the soapy one
    WindowCrack,    // a crack spreading in the glass, played once
    GolfballGrass,  // grass in front of the hole
    CutOutScene,    // a full-screen foreground overlay
};

// When the big back button comes above the character.
enum class BigBackButtonOrder { BelowCharacter, InFrontWhenShown, InFrontWhenReady };

// How a tap on the finished character plays the finale again.
enum class FinaleReplay {
    InPlace,       // where it rests, the big back button staying
    FadeInPlace,   // the big back button fades out first
    FadeAndGlide,  // the big back button fades out and the character glides to the middle
    None,          // the character takes no taps
};

// Everything that tells one character's finale from another's.
struct CharacterFinale {
    int puzzle;
    std::vector<int> frames;           // frame numbers k of "2_puzzle%d_%@_%d.png", in order
    std::optional<FinaleGlide> glide;  // none: the frames start at once
    double startDelay = 0;             // from the start of the glide
    std::optional<FinaleSound> startSound{};
    std::vector<FinaleScriptStep> script;
    double endDelay = 0;  // from the last frame to the end animation
    BigBackButtonOrder bigBackButton = BigBackButtonOrder::BelowCharacter;
    FinaleReplay replay = FinaleReplay::InPlace;
    std::vector<FinaleProp> props{};
    // After its blink the golf ball is struck and flies into the hole instead of ending.
    bool golfballFlight = false;
};

// The finale of puzzle 1 to 15; throws std::out_of_range for any other.
const CharacterFinale& characterFinale(int puzzle);

// The golf ball's flight frames, after its blink, and the sounds of its flight.
inline constexpr int kGolfballFlightFrames[] = {4, 6, 7};
inline constexpr const char* kGolfSwing = "golf_swing.mp3";
inline constexpr const char* kGolfSurprised = "golf_surprised1.mp3";
inline constexpr const char* kGolfSpin = "bubble_spin_1.mp3";
inline constexpr const char* kGolfBounce = "golf_bounce.mp3";
inline constexpr const char* kGolfInHole = "golf_in_hole.mp3";
inline constexpr const char* kGolfClapping = "golf_clapping.mp3";
inline constexpr const char* kGolfballSounds[] = {kGolfSwing,  kGolfSurprised, kGolfSpin,
                                                  kGolfBounce, kGolfInHole,    kGolfClapping};

}  // namespace jigsy::character

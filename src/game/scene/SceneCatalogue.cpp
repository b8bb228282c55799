/*
 * Turns a hand-written table of drawn scenes into the positions the board uses on each of three
 * screens. The first call to scenes() builds the list and keeps it; findScene hands out pointers
 * into it. For each scene, every hole is placed first by mapping its canvas centre into the
 * screen's window, then the loose pieces of each screen are laid out together in one or two
 * columns at the left. Origins listed in fixedOrigins() replace the calculated ones. The image
 * name functions at the end use only the scene and piece numbers.
 */
#include "game/scene/SceneCatalogue.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <optional>

namespace jigsy::scene {

namespace {

// One object of a scene as drawn: its sound, picture size and place on the canvas.
struct PieceSource {
    const char* sound;
    int width;
    int height;
    // In canvas pixels, like the width and height; holeOrigin converts it to points for each
    // screen.
    ScenePoint centre;
};

// One row of the table. Rows have to stand in number order from 1 without gaps, because findScene
// uses number - 1 as the index.
struct SceneSource {
    int number;
    const char* name;
    const char* backColour;
    // Loose divisors per screen: one value for every piece, or one per piece.
    std::vector<double> loosePhone;
    std::vector<double> loosePhone4Inch;
    std::vector<double> looseTablet;
    // A divisor for the hole's size, so a larger value gives a smaller hole: 220 pixels at 1.15 on
    // a phone become 220 / (1.15 * 2), about 95.7 points. It applies to all three screens unless
    // buildScenes overrides it.
    double holeSizeFactor;
    std::vector<PieceSource> pieces;
};

// clang-format off
const std::vector<SceneSource>& sources() {
    static const std::vector<SceneSource> list{
        {1, "birds", "red", {1.1}, {1.1}, {1.11}, 1,
         {{"puzzle1_flying.mp3", 170, 150, {531, 224}},
          {"puzzle1_flying1.mp3", 170, 150, {471, 486}},
          {"puzzle1_birdish1.mp3", 170, 150, {677, 480}},
          {"puzzle1_birdish2.mp3", 170, 150, {914, 498}}}},
        {2, "space", "lightblue", {1.02}, {1.02}, {1.1}, 1,
         {{"puzzle2_guy.mp3", 170, 200, {520, 300}},
          {"puzzle2_space.mp3", 210, 160, {800, 230}},
          {"puzzle2_girl.mp3", 170, 200, {640, 520}},
          {"puzzle2_spaceship1.mp3", 220, 150, {880, 500}}}},
        {3, "playground", "red", {1.01}, {1.01}, {1.02}, 1,
         {{"puzzle3_huho1.mp3", 150, 170, {500, 280}},
          {"puzzle3_hello.mp3", 150, 170, {720, 240}},
          {"puzzle3_yahi1.mp3", 150, 170, {910, 300}},
          {"puzzle3_hey.mp3", 150, 170, {580, 520}},
          {"puzzle3_ooo.mp3", 150, 170, {820, 520}}}},
        {4, "park", "lightred", {1.82, 1.55, 1.7, 1.7}, {1.75, 1.45, 1.6, 1.6},
         {1.75, 1.45, 1.6, 1.6}, 1,
         {{"puzzle4_giggles.mp3", 170, 200, {500, 470}},
          {"puzzle4_dring.mp3", 220, 150, {720, 545}},
          {"puzzle4_bee.mp3", 140, 120, {660, 230}},
          {"puzzle4_whissle.mp3", 210, 160, {925, 514}}}},
        {5, "forest", "green", {1.15}, {1.07}, {1.13}, 1,
         {{"puzzle18_monster2.mp3", 170, 180, {520, 470}},
          {"puzzle5_success.mp3", 140, 170, {720, 260}},
          {"puzzle3_hey.mp3", 150, 190, {760, 505}},
          {"puzzle5_success2.mp3", 160, 160, {920, 290}}}},
        {6, "picnic", "lightpink", {1.32, 1.1, 1.1}, {1.32, 1.05, 1.05}, {1.32, 1.1, 1.1}, 1,
         {{"puzzle6_creature.mp3", 210, 200, {560, 440}},
          {"eat_big1.mp3", 180, 150, {800, 540}},
          {"puzzle6_chipmunk.mp3", 150, 170, {860, 270}}}},
        {7, "aircraft", "red", {1.17}, {1.17}, {1.28}, 1,
         {{"puzzle7_helicopter.mp3", 190, 130, {530, 200}},
          {"puzzle7_zeppelin.mp3", 230, 110, {760, 172}},
          {"puzzle7_airballoon.mp3", 140, 190, {940, 300}},
          {"puzzle7_airplane.mp3", 210, 120, {520, 420}},
          {"puzzle7_helicopter1.mp3", 190, 130, {760, 380}},
          {"puzzle7_propeller_airplane.mp3", 200, 120, {660, 590}}}},
        {8, "roadworks", "darkgrey", {1.15}, {1.1}, {1.25}, 1,
         {{"puzzle8_horn.mp3", 230, 150, {540, 520}},
          {"puzzle8_digger.mp3", 230, 170, {820, 470}},
          {"puzzle8_car.mp3", 200, 120, {660, 280}}}},
        {9, "circus", "purple", {1.01}, {1.01}, {1.02}, 1,
         {{"puzzle9_juppi.mp3", 150, 180, {500, 300}},
          {"puzzle9_jihaa.mp3", 200, 170, {690, 505}},
          {"puzzle9_hoho.mp3", 150, 190, {720, 250}},
          {"puzzle9_drong.mp3", 140, 160, {900, 480}},
          {"puzzle9_pop.mp3", 130, 180, {925, 250}}}},
        {10, "farm", "lightpink", {1.32, 1.05, 1.32}, {1.32, 1.05, 1.32}, {1.32, 1.05, 1.32}, 1,
         {{"puzzle10_cow2.mp3", 220, 170, {560, 470}},
          {"puzzle10_sheep2.mp3", 190, 150, {800, 300}},
          {"puzzle10_pig2.mp3", 180, 140, {850, 535}}}},
        {11, "pirates", "lightblue", {1.09}, {1.09}, {1.09}, 1,
         {{"puzzle11_yoho.mp3", 160, 200, {520, 440}},
          {"puzzle11_house1.mp3", 200, 200, {880, 390}},
          {"puzzle11_laughter.mp3", 150, 190, {770, 545}}}},
        {12, "garden", "green", {1.04, 1.04, 1.04, 1.12, 1.28}, {1.04, 1.04, 1.04, 1.12, 1.28},
         {1.08, 1.08, 1.08, 1.12, 1.28}, 1,
         {{"puzzle12_fly.mp3", 120, 100, {560, 200}},
          {"puzzle11_yoho.mp3", 130, 180, {480, 450}},
          {"puzzle12_snake.mp3", 200, 110, {700, 560}},
          {"puzzle12_ladybug.mp3", 130, 110, {800, 300}},
          {"puzzle12_snail.mp3", 160, 120, {920, 520}}}},
        {13, "zorbi", "darkblue", {1.08}, {1.04}, {1.09}, 1,
         {{"zorbi_oops1.mp3", 170, 170, {520, 280}},
          {"puzzle13_jihaa1.mp3", 150, 190, {560, 520}},
          {"puzzle13_jihaa.mp3", 150, 190, {780, 505}},
          {"treeman_happy.mp3", 180, 230, {870, 270}}}},
        {14, "rain", "darkblue", {1.38}, {1.38}, {1.4835}, 1.15,
         {{"puzzle14_rain.mp3", 220, 126, {663, 176}},
          {"puzzle14_swish.mp3", 150, 136, {900, 278}},
          {"knockmonster_oh2.mp3", 180, 190, {700, 520}}}},
        {15, "pond", "lightpink", {1.2305, 1.2305, 1.4375, 1.2305},
         {1.2305, 1.2305, 1.4375, 1.2305}, {1.2305, 1.2305, 1.495, 1.2305}, 1.15,
         {{"puzzle15_plock.mp3", 170, 140, {560, 480}},
          {"puzzle12_snake.mp3", 200, 110, {820, 565}},
          {"puzzle15_bird.mp3", 150, 140, {760, 230}},
          {"puzzle12_snail.mp3", 160, 120, {930, 410}}}},
        {16, "robots", "grey", {1.34, 1.27, 1.27, 1.27}, {1.34, 1.27, 1.27, 1.27},
         {1.34, 1.27, 1.27, 1.27}, 1,
         {{"puzzle16_robot_voice.mp3", 160, 200, {520, 300}},
          {"puzzle16_robot_blirr.mp3", 170, 190, {760, 260}},
          {"puzzle16_robot2.mp3", 160, 200, {610, 540}},
          {"puzzle16_robot1.mp3", 170, 190, {870, 520}}}},
        {17, "building", "lightblue", {1.23}, {1.18}, {1.23}, 1,
         {{"puzzle17_cement.mp3", 230, 170, {500, 480}},
          {"puzzle17_truck.mp3", 230, 150, {720, 605}},
          {"puzzle17_tractor.mp3", 210, 160, {930, 520}}}},
        {18, "night", "darkblue", {1.13}, {1.1}, {1.13}, 1,
         {{"puzzle18_monster.mp3", 180, 190, {520, 300}},
          {"puzzle18_monstergrunt.mp3", 190, 180, {780, 280}},
          {"puzzle18_monster2.mp3", 170, 180, {600, 540}},
          {"puzzle18_monster_sad.mp3", 170, 180, {860, 530}}}},
        {19, "seaside", "turqouise", {1.24}, {1.15}, {1.24}, 1,
         {{"puzzle4_whissle.mp3", 210, 150, {880, 330}},
          {"puzzle11_yoho.mp3", 150, 190, {500, 300}},
          {"puzzle9_juppi.mp3", 150, 180, {530, 560}},
          {"puzzle19_shark.mp3", 220, 130, {860, 590}},
          {"puzzle19_cat.mp3", 150, 140, {700, 400}}}},
    };
    return list;
}

// Origins fixed by hand rather than laid out from the canvas.
struct FixedOrigin {
    int scene;
    // Counted from 1, as on the board, while positions in the table's piece lists count from 0.
    int pieceId;
    Screen screen;
    bool hole;  // the hole's origin, else the loose piece's
    // In points of the given screen, and used as it stands: neither the hole range nor the start
    // range is applied to it.
    ScenePoint origin;
};

const std::vector<FixedOrigin>& fixedOrigins() {
    using enum Screen;
    // Entries may cover just some of the cases. Scene 1 is fixed throughout, scene 8 fixes only
    // the loose piece 2 on the two phones, and scene 14 leaves its piece 1 to be calculated on the
    // 4-inch phone.
    static const std::vector<FixedOrigin> list{
        {1, 1, Phone, false, {20.5, 232}},   {1, 1, Phone, true, {190, 59}},
        {1, 1, Phone4Inch, false, {24.5, 231}}, {1, 1, Phone4Inch, true, {236.5, 58}},
        {1, 1, Tablet, false, {41, 577}},    {1, 1, Tablet, true, {390, 149}},
        {1, 2, Phone, false, {9, 78}},       {1, 2, Phone, true, {177, 173.5}},
        {1, 2, Phone4Inch, false, {13, 81}}, {1, 2, Phone4Inch, true, {208.5, 173.5}},
        {1, 2, Tablet, false, {63, 216}},    {1, 2, Tablet, true, {330, 411}},
        {1, 3, Phone, false, {64, 8.5}},     {1, 3, Phone, true, {267, 171.5}},
        {1, 3, Phone4Inch, false, {73.5, 10}}, {1, 3, Phone4Inch, true, {316.5, 170}},
        {1, 3, Tablet, false, {54, 28}},     {1, 3, Tablet, true, {536, 405}},
        {1, 4, Phone, false, {66.5, 158}},   {1, 4, Phone, true, {366.5, 178.5}},
        {1, 4, Phone4Inch, false, {79.5, 159.5}}, {1, 4, Phone4Inch, true, {435.5, 178}},
        {1, 4, Tablet, false, {54, 410}},    {1, 4, Tablet, true, {773, 423}},
        {8, 2, Phone, false, {-3.5, 67.5}},  {8, 2, Phone4Inch, false, {-9, 59.5}},
        {14, 1, Phone, false, {24.5, 121}},  {14, 1, Phone, true, {251, 29}},
        {14, 1, Tablet, false, {37.5, 315}}, {14, 1, Tablet, true, {511, 124}},
    };
    return list;
}
// clang-format on

constexpr std::array<Screen, 3> kScreens{Screen::Phone, Screen::Phone4Inch, Screen::Tablet};

// Gives a reference to one screen's value, through which buildScenes writes the origins.
template <typename T>
T& at(PerScreen<T>& values, Screen screen) {
    return screen == Screen::Phone        ? values.phone
           : screen == Screen::Phone4Inch ? values.phone4Inch
                                          : values.tablet;
}

// A single value stands for every piece: scene 5 gives 1.15 on the phone whatever the index, while
// scene 4 gives 1.55 for index 1. A longer list must have a value for each piece, or at() throws.
double pick(const std::vector<double>& values, std::size_t index) {
    return values.size() == 1 ? values.front() : values.at(index);
}

double clampTo(double v, double lo, double hi) {
    return std::min(std::max(v, lo), hi);
}

// Screen height in points.
double screenHeight(Screen screen) {
    return screen == Screen::Tablet ? 768 : 320;
}

// Points kept free between a loose piece's frame and the screen's edge, and between two
// loose pieces.
constexpr double kEdgeGap = 6;
constexpr double kPieceGap = 4;

// A loose piece being laid out: its frame in points, and whether its origin is fixed.
struct LooseFrame {
    // Position in the scene's piece list, by which buildScenes writes the finished origin back.
    std::size_t index;
    double width, height;
    bool fixed;
    ScenePoint origin;
};

// Lays the pieces of one column, between `left` and `left + width`, from top to bottom into
// the free stretches of the screen's height that the pieces already laid across that column
// leave, each stretch's slack shared out evenly.
void stackColumn(const std::vector<LooseFrame*>& column, std::vector<const LooseFrame*> laid,
                 double left, double width, Screen screen) {
    struct Stretch {
        double top, bottom;
        std::vector<LooseFrame*> pieces{};
        double used = 0;
        // Height left over once the pieces are taken off, with no gaps counted. It turns negative
        // when a stretch is overfull or when a fixed piece lies close to the top edge.
        double room() const { return bottom - top - used; }
    };
    // Pieces that do not reach into this column cannot block it; frames that merely touch its side
    // count as outside. `laid` is a copy, so the caller's list keeps them.
    std::erase_if(laid, [&](const LooseFrame* f) {
        return f->origin.x >= left + width || f->origin.x + f->width <= left;
    });
    // The walk below finds the free stretches from top to bottom, so it needs the frames in that
    // order.
    std::sort(laid.begin(), laid.end(),
              [](const LooseFrame* a, const LooseFrame* b) { return a->origin.y < b->origin.y; });
    std::vector<Stretch> stretches;
    // With a 50-point-high frame at y = 100 on a phone, the stretches are 6 to 96 and 154 to 314:
    // a 4-point gap on either side of the frame and 6 points at the screen's edges.
    double top = kEdgeGap;
    for (const LooseFrame* f : laid) {
        stretches.push_back({top, f->origin.y - kPieceGap});
        top = f->origin.y + f->height + kPieceGap;
    }
    stretches.push_back({top, screenHeight(screen) - kEdgeGap});
    for (LooseFrame* piece : column) {
        // Takes the first stretch with room for the piece and one gap for each piece already
        // there. A 90-point stretch holding a 50-point piece has 40 left, so a 36-point piece fits
        // (36 + 4) and a 37-point one does not.
        auto chosen = std::find_if(stretches.begin(), stretches.end(), [&](const Stretch& s) {
            return piece->height + kPieceGap * static_cast<double>(s.pieces.size()) <= s.room();
        });
        // Reached when no stretch is long enough. The roomiest one takes the piece, so the overlap
        // is kept as small as this choice allows.
        if (chosen == stretches.end())
            chosen = std::max_element(stretches.begin(), stretches.end(),
                                      [](auto& a, auto& b) { return a.room() < b.room(); });
        chosen->pieces.push_back(piece);
        chosen->used += piece->height;
    }
    for (const Stretch& s : stretches) {
        // One more gap than pieces, so the slack also goes above the first and below the last.
        // Pieces of 100 and 118 points in the stretch 6 to 314 leave 90, so the gap is 30 and they
        // start at 36 and 166. An overfull stretch gives a negative gap, and its pieces overlap.
        const double gap = s.room() / static_cast<double>(s.pieces.size() + 1);
        double y = s.top + gap;
        for (LooseFrame* piece : s.pieces) {
            // Narrower pieces are centred across the column's width.
            piece->origin = {left + (width - piece->width) / 2, y};
            y += piece->height + gap;
        }
    }
}

double widest(const std::vector<LooseFrame*>& column) {
    // An empty column has width 0, which stackColumn accepts for an unused inner column.
    double width = 0;
    for (const LooseFrame* f : column)
        width = std::max(width, f->width);
    return width;
}

// Whether a column of these pieces, with the fixed ones, fits the screen's height.
bool fitsHeight(const std::vector<LooseFrame*>& column, const std::vector<const LooseFrame*>& fixed,
                Screen screen) {
    // Starts one gap below zero because the loops add a gap after each piece, one more than lies
    // between them: 100 and 120 give -4 + 104 + 124 = 224.
    double used = -kPieceGap;
    for (const LooseFrame* f : column)
        used += f->height + kPieceGap;
    // Fixed pieces count in full for either column, even if they lie beside it. Only the total is
    // tested, not the separate stretches, so stackColumn can still meet a piece that fits none of
    // them.
    for (const LooseFrame* f : fixed)
        used += f->height + kPieceGap;
    return used <= screenHeight(screen) - 2 * kEdgeGap;
}

// The free column at the left of the scene, as narrow as the pieces allow so that it keeps
// clear of the holes: one column if they fit its height, else an outer and an inner column
// side by side (the inner one starting no further right than the screen's start range lets
// it). Of every way to share the pieces out between the two, the one whose inner column ends
// furthest left. Pieces whose origin is fixed stay where they are and the others keep clear
// of them.
void layOutLoosePieces(std::vector<LooseFrame>& frames, Screen screen) {
    // These lists point into `frames`, which must not grow or be reordered while they are in use.
    std::vector<const LooseFrame*> laid;
    std::vector<LooseFrame*> free;
    for (LooseFrame& f : frames) {
        if (f.fixed)
            laid.push_back(&f);
        else
            free.push_back(&f);
    }
    // Scene 1 ends here on every screen, as all its origins are fixed.
    if (free.empty()) return;
    const OriginRange range = startRange(screen);
    struct Split {
        std::vector<LooseFrame*> outer, inner;
        double innerLeft = 0, right = 0;
    };
    std::optional<Split> best;
    // Each bit of the mask sends one free piece to the outer column if set, else to the inner one.
    // Six pieces make 64 masks, and the work doubles with each further piece. Counting starts at 1
    // so that the outer column is not empty; the highest mask puts all pieces into it, which is
    // the single column.
    const unsigned ways = 1u << free.size();
    for (unsigned mask = 1; mask < ways; ++mask) {
        Split split;
        for (std::size_t i = 0; i < free.size(); ++i)
            ((mask >> i) & 1u ? split.outer : split.inner).push_back(free[i]);
        // With widest pieces of 80 and 70 points, the outer column ends at 86, the inner one
        // starts at 90 and the split ends at 160.
        const double outerRight = kEdgeGap + widest(split.outer);
        split.innerLeft = outerRight + kPieceGap;
        split.right = split.inner.empty() ? outerRight : split.innerLeft + widest(split.inner);
        // Beyond maxX the clamp at the end would pull the inner pieces back towards the outer
        // column. On a phone the limit is 111.5, so with an inner column the outer one may be at
        // most 101.5 points wide.
        if (split.innerLeft > range.maxX && !split.inner.empty()) continue;
        if (!fitsHeight(split.outer, laid, screen) || !fitsHeight(split.inner, laid, screen))
            continue;
        // A single column that fits wins over any pair, because two widths and a gap always reach
        // further right than the widest piece alone. Of equal splits, the first found stays.
        if (!best || split.right < best->right) best = std::move(split);
    }
    if (!best) best = Split{free, {}, 0, 0};  // overfull: the art check names the overlaps
    stackColumn(best->outer, laid, kEdgeGap, widest(best->outer), screen);
    // Only the fixed pieces are passed as obstacles: the columns lie side by side, so the inner
    // one need not know where the outer pieces went.
    stackColumn(best->inner, laid, best->innerLeft, widest(best->inner), screen);
    // The columns are built from the edge gap alone, so the screen's range still has to be
    // applied. On the tablet the widest outer piece lands at x = 6 and is moved to the minimum of
    // 7. Fixed pieces are left out of this.
    for (LooseFrame* f : free)
        f->origin = {clampTo(f->origin.x, range.minX, range.maxX),
                     clampTo(f->origin.y, range.minY, range.maxY)};
}

// Moves the centre into the screen's window, converts it to points and steps back half the size.
// Scene 5's first piece on a phone is 85 by 90 points, so x = (520 - 88) / 2 - 42.5 = 173.5 and y
// = (470 - 64) / 2 - 45 = 158. The clamp works on the origin, so a hole it moves no longer sits
// exactly over its drawn centre.
ScenePoint holeOrigin(Screen screen, ScenePoint centre, double width, double height) {
    const CanvasWindow window = canvasWindow(screen);
    const double k = canvasPixelsPerPoint(screen);
    const OriginRange range = holeRange(screen);
    return {clampTo((centre.x - window.x) / k - width / 2, range.minX, range.maxX),
            clampTo((centre.y - window.y) / k - height / 2, range.minY, range.maxY)};
}

// A null result means the origin is to be calculated.
const FixedOrigin* fixedOrigin(int scene, int pieceId, Screen screen, bool hole) {
    for (const FixedOrigin& fixed : fixedOrigins())
        if (fixed.scene == scene && fixed.pieceId == pieceId && fixed.screen == screen &&
            fixed.hole == hole)
            return &fixed;
    return nullptr;
}

std::vector<Scene> buildScenes() {
    std::vector<Scene> list;
    for (const SceneSource& source : sources()) {
        Scene scene;
        scene.number = source.number;
        scene.name = source.name;
        scene.backColour = source.backColour;
        // The values run phone, 4-inch phone, tablet. The heights 160 and 384 are the middle of
        // screens 320 and 768 points high. Scenes 5 and 6 replace these defaults just below.
        scene.bigBackButtonCentre = {{81, 160}, {88, 160}, {144, 384}};
        scene.bigBackButtonDivisor = {1.09, 1.04, 1.09};
        if (source.number == 5) {
            scene.bigBackButtonCentre = {{70, 160}, {100, 160}, {144, 384}};
            scene.bigBackButtonDivisor = {1.1, 1.05, 1.1};
        } else if (source.number == 6) {
            scene.bigBackButtonCentre = {{66, 160}, {88, 160}, {144, 384}};
            scene.bigBackButtonDivisor = {1.1, 1.0, 1.09};
        }
        const std::size_t count = source.pieces.size();
        for (std::size_t i = 0; i < count; ++i) {
            const PieceSource& p = source.pieces[i];
            ScenePiece piece;
            piece.sound = p.sound;
            piece.width = p.width;
            piece.height = p.height;
            piece.canvasCentre = p.centre;
            // The order of the three values must match the screens' order, here as in the hole
            // factors.
            piece.looseDivisor = {pick(source.loosePhone, i), pick(source.loosePhone4Inch, i),
                                  pick(source.looseTablet, i)};
            piece.holeSizeFactor = {source.holeSizeFactor, source.holeSizeFactor,
                                    source.holeSizeFactor};
            // The space scene's planet is drawn a little larger on the phones.
            if (source.number == 2 && i == 1) piece.holeSizeFactor = {0.96, 0.94, 1};
            for (Screen screen : kScreens) {
                // Read after the override for scene 2, so that its changed factor reaches the
                // hole's position: 210 pixels at 0.96 on a phone are 109.375 points wide instead
                // of 105.
                const double s = piece.holeSizeFactor[screen] * canvasPixelsPerPoint(screen);
                const FixedOrigin* fixed =
                    fixedOrigin(source.number, static_cast<int>(i + 1), screen, true);
                at(piece.hole, screen) =
                    fixed ? fixed->origin : holeOrigin(screen, p.centre, p.width / s, p.height / s);
            }
            scene.pieces.push_back(piece);
        }
        // A second pass, because the layout weighs all loose pieces of a scene against each other
        // and so needs the finished piece list.
        for (Screen screen : kScreens) {
            std::vector<LooseFrame> frames;
            for (std::size_t i = 0; i < count; ++i) {
                const ScenePiece& piece = scene.pieces[i];
                const double a = piece.looseDivisor[screen] * canvasPixelsPerPoint(screen);
                const FixedOrigin* fixed =
                    fixedOrigin(source.number, static_cast<int>(i + 1), screen, false);
                // Without a fixed origin the point is a placeholder that layOutLoosePieces
                // overwrites.
                frames.push_back({i, piece.looseWidth() / a, piece.looseHeight() / a,
                                  fixed != nullptr, fixed ? fixed->origin : ScenePoint{}});
            }
            layOutLoosePieces(frames, screen);
            for (const LooseFrame& f : frames)
                at(scene.pieces[f.index].start, screen) = f.origin;
        }
        list.push_back(std::move(scene));
    }
    return list;
}

}  // namespace

// The part of the canvas a screen shows, in canvas pixels. All three windows are centred on the
// same point, (568, 384): for the phone 88 + 960 / 2 and 64 + 640 / 2. A drawing near the canvas
// edge can therefore lie outside the smaller windows.
CanvasWindow canvasWindow(Screen screen) {
    switch (screen) {
        case Screen::Phone:
            return {88, 64, 960, 640};
        case Screen::Phone4Inch:
            return {0, 64, 1136, 640};
        case Screen::Tablet:
            break;
    }
    return {56, 0, 1024, 768};
}

// Links window and screen: the phone's 960 by 640 pixels are 480 by 320 points, while the tablet
// shows one pixel per point.
double canvasPixelsPerPoint(Screen screen) {
    return screen == Screen::Tablet ? 1.0 : 2.0;
}

// Limits for a loose piece's origin in points, not for its whole frame, so a piece may reach past
// maxX by its width. The negative minimum on the phones lets a piece begin slightly left of the
// screen.
OriginRange startRange(Screen screen) {
    switch (screen) {
        case Screen::Phone:
            return {-3.5, 111.5, 4, 253};
        case Screen::Phone4Inch:
            return {-9, 123.5, 6.5, 249.5};
        case Screen::Tablet:
            break;
    }
    return {7, 171, 6.5, 638};
}

// Each minimum x lies to the right of the same screen's largest start x, 136.5 against 111.5 on
// the phone, so a calculated hole begins further right than any calculated loose piece.
OriginRange holeRange(Screen screen) {
    switch (screen) {
        case Screen::Phone:
            return {136.5, 402.5, 19, 248};
        case Screen::Phone4Inch:
            return {196.5, 481, 19, 248.5};
        case Screen::Tablet:
            break;
    }
    return {309, 841.5, 44, 604};
}

const std::vector<Scene>& scenes() {
    // Built on the first call and constant afterwards, so pointers and references into the list
    // stay valid while the program runs.
    static const std::vector<Scene> list = buildScenes();
    return list;
}

const Scene* findScene(int number) {
    // Numbers outside the catalogue give null, which callers must check; kSceneCount may not
    // exceed the rows of the table.
    if (number < 1 || number > kSceneCount) return nullptr;
    return &scenes()[static_cast<std::size_t>(number - 1)];
}

std::string backgroundImage(int scene) {
    return "1_puzzle" + std::to_string(scene) + "_background.png";
}

// The file names count pieces from 0. A loose piece has an extra 0 before its number and a placed
// one does not: piece 2 of scene 3 is "1_puzzle3_piece_01.png" when loose and
// "1_puzzle3_piece_1.png" when placed.
std::string loosePieceImage(int scene, int pieceId) {
    return "1_puzzle" + std::to_string(scene) + "_piece_0" + std::to_string(pieceId - 1) + ".png";
}

std::string placedPieceImage(int scene, int pieceId) {
    return "1_puzzle" + std::to_string(scene) + "_piece_" + std::to_string(pieceId - 1) + ".png";
}

// Numbered like the placed pictures, without the extra 0: the hole of piece 2 in scene 3 is
// "1_puzzle3_hole_1.png".
std::string holeImage(int scene, int pieceId) {
    return "1_puzzle" + std::to_string(scene) + "_hole_" + std::to_string(pieceId - 1) + ".png";
}

std::string menuIconImage(int scene) {
    return "1_menuicon_puzzle" + std::to_string(scene) + ".png";
}

}  // namespace jigsy::scene

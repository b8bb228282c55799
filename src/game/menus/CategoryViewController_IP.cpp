/*
 * Runs the category menu: a tap on one of two buttons pushes the selection screen for that puzzle
 * type, and the menu music is started, faded and stopped here. The selection screen holds this
 * controller as its delegate and reports when a puzzle is about to open, which starts the fade.
 * Two players are kept apart, one for the button click, loaded ahead in viewDidLoad, and one for
 * the looping music. Subclasses replace the selection screen and the way it is connected through
 * two virtual methods.
 */
#include "game/menus/CategoryViewController_IP.h"

#include <filesystem>

#include "game/menus/SelectionRows.h"
#include "game/menus/SelectionViewController_IP.h"
#include "game/resources/SharedResources.h"
#include "game/shell/Globals.h"
#include "platform/store/Folders.h"
#include "platform/ui/NavigationController.h"

namespace jigsy {

namespace {

bool resourceExists(const std::string& fileName) {
    std::error_code error;
    // The error_code form reports a failed lookup as false instead of throwing.
    return std::filesystem::is_regular_file(platform::Folders::pathForResource(fileName), error);
}

}  // namespace

// The outlets and actions are bound by name, so these strings have to match the names used in the
// interface file.
CategoryViewController_IP::CategoryViewController_IP(std::string interfaceName)
    : ViewController(std::move(interfaceName)) {
    bindOutlet("piecesButton", piecesButton_);
    bindOutlet("placeButton", placeButton_);
    bindOutlet("backButton", backButton_);
    bindAction("piecesButtonAction", [this] { piecesButtonAction(); });
    bindAction("placeButtonAction", [this] { placeButtonAction(); });
    bindAction("backButtonAction", [this] { backButtonAction(); });
}

CategoryViewController_IP::~CategoryViewController_IP() {
    // The music would otherwise depend on the player's release to fall silent.
    if (musicAudioPlayer_) musicAudioPlayer_->stop();
}

void CategoryViewController_IP::viewDidLoad() {
    ViewController::viewDidLoad();
    // Loaded ahead so that the first tap sounds without delay.
    prepareRequestedSound(res::kButtonClick);
    shouldPlayMenuMusic_ = true;
}

void CategoryViewController_IP::piecesButtonAction() {
    openSelection(kCharacterPuzzleType);
}

void CategoryViewController_IP::placeButtonAction() {
    openSelection(kScenePuzzleType);
}

// Shared by both buttons; only the puzzle type differs. Without a navigation controller the click
// still sounds, but no screen is made.
void CategoryViewController_IP::openSelection(int puzzleType) {
    playRequestedSound(res::kButtonClick);
    auto* navigation = navigationController();
    if (!navigation) return;
    std::shared_ptr<SelectionViewController_IP> selection = makeSelectionScreen();
    // The delegate and the opener are set before the push, so both are in place when the new
    // screen appears.
    becomeDelegateOf(*selection);
    selection->setPuzzleOpener(opener_);
    navigation->pushViewController(selection, true);
    // Builds the row of icons and stores the puzzle type, which the selection screen compares with
    // a pending launch request once it has appeared.
    selection->initWithPuzzleScrollView(puzzleType);
}

void CategoryViewController_IP::backButtonAction() {
    if (auto* navigation = navigationController()) navigation->popViewController(true);
}

std::shared_ptr<SelectionViewController_IP> CategoryViewController_IP::makeSelectionScreen() {
    return std::make_shared<SelectionViewController_IP>(
        Globals::isIphone5() ? "SelectionViewController_iphone5" : "SelectionViewController_IP");
}

void CategoryViewController_IP::becomeDelegateOf(SelectionViewController_IP& selection) {
    // Shares this controller's ownership while pointing at its delegate part; a separate
    // shared_ptr made from `this` would delete the controller a second time.
    selection.setDelegate(std::shared_ptr<SelectionViewControllerDelegate>(
        shared_from_this(), static_cast<SelectionViewControllerDelegate*>(this)));
}

float CategoryViewController_IP::menuMusicVolume() const {
    return Globals::isIphone5() ? 0.69f : 0.68f;
}

// Keeps the earlier player when the file is missing or cannot be opened.
void CategoryViewController_IP::prepareRequestedSound(const std::string& fileName) {
    if (!resourceExists(fileName)) return;
    auto player = platform::AudioPlayer::create(platform::Folders::pathForResource(fileName));
    if (!player) return;
    player->setNumberOfLoops(0);
    player->prepareToPlay();
    theAudioPlayer_ = std::move(player);
}

// Plays the player made by prepareRequestedSound, whatever name is passed; it stays silent when
// none could be loaded.
void CategoryViewController_IP::playRequestedSound(const std::string& /*fileName*/) {
    if (theAudioPlayer_) theAudioPlayer_->play();
}

void CategoryViewController_IP::playMenuMusic() {
    if (musicAudioPlayer_ && musicAudioPlayer_->isPlaying()) {
        musicAudioPlayer_->stop();
        musicAudioPlayer_.reset();
        // A fade step still waiting would otherwise lower the volume of the new music and in the
        // end stop it.
        platform::RunLoop::main().cancelPerformRequests(fadeToken_);
    }
    if (!resourceExists(res::kMenuMusic)) return;
    musicAudioPlayer_ =
        platform::AudioPlayer::create(platform::Folders::pathForResource(res::kMenuMusic));
    if (!musicAudioPlayer_) return;
    musicAudioPlayer_->setKind(platform::SoundKind::Music);
    musicAudioPlayer_->setNumberOfLoops(-1);
    musicAudioPlayer_->setVolume(menuMusicVolume());
    musicAudioPlayer_->play();
}

// Lowers the volume by one step and schedules itself again, so the fade runs without blocking the
// main thread. From 0.68 the first call sets 0.68 minus kFadeStep; the call that finds the volume
// at or below kSilentVolume ends the chain.
void CategoryViewController_IP::doVolumeFadeMenuMusic() {
    if (!musicAudioPlayer_) return;
    const float volume = musicAudioPlayer_->volume();
    if (volume > kSilentVolume) {
        musicAudioPlayer_->setVolume(volume - kFadeStep);
        platform::RunLoop::main().performAfterDelay(
            fadeToken_, [this] { doVolumeFadeMenuMusic(); }, kFadeStepDelay);
        return;
    }
    musicAudioPlayer_->stop();
    // Released as well as stopped, so a later call returns at once and playMenuMusic() starts
    // again with a new player at full volume.
    musicAudioPlayer_.reset();
}

// Called by the selection screen just before it pushes a puzzle. The flag is cleared along with
// the fade, so that it no longer asks for menu music.
void CategoryViewController_IP::puzzleWillLoad() {
    shouldPlayMenuMusic_ = false;
    doVolumeFadeMenuMusic();
}

}  // namespace jigsy

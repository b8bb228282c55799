/*
 * Shows one scrolling row of puzzle icons and opens the puzzle that is tapped. The category screen
 * pushes this controller and then calls initWithPuzzleScrollView(), which fixes the puzzle type
 * and builds the row. A tap makes the puzzle screen, tells the delegate and pushes the screen;
 * once its view has loaded, that screen calls puzzleViewDidLoad(), which hands it the puzzle
 * number and row position. Going back waits for the click sound: the pop happens in the player's
 * finish callback. Subclasses swap the puzzle screens and the delegate through virtual methods.
 */
#include "game/menus/SelectionViewController_IP.h"

#include <filesystem>

#include "game/menus/SelectionRows.h"
#include "game/resources/SharedResources.h"
#include "game/shell/Globals.h"
#include "game/shell/Utils.h"
#include "platform/core/Log.h"
#include "platform/store/Folders.h"
#include "platform/ui/NavigationController.h"

namespace jigsy {

SelectionViewController_IP::SelectionViewController_IP(std::string interfaceName)
    : ViewController(std::move(interfaceName)) {
    bindOutlet("background", background_);
    bindOutlet("backButton", backButton_);
    bindAction("backButtonAction", [this] { backButtonAction(); });
}

SelectionViewController_IP::~SelectionViewController_IP() {
    // The icons are also held by the scroll view, so dropping the array alone would not take them
    // off it.
    for (const auto& icon : puzzleArray_)
        icon->removeFromSuperview();
}

void SelectionViewController_IP::viewDidLoad() {
    ViewController::viewDidLoad();
    // Clicks do not report their end until the back button asks for it.
    shouldUseAudioDelegate_ = false;
}

void SelectionViewController_IP::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    // A puzzle asked for at launch opens as soon as its icon can be tapped.
    auto opener = opener_.lock();
    // A request for the other puzzle type is left pending here, for the screen that shows that
    // type.
    if (!opener || !opener->isPending() || opener->type() != puzzleType_) return;
    // Marked before the icon is looked for, so the request is used up even when no icon carries
    // its number.
    opener->markOpened();
    for (const auto& icon : puzzleArray_) {
        if (icon->tag() != opener->number()) continue;
        // Takes the same path as a finger tap, so the click, the delegate call and the push all
        // happen as usual.
        buttonTapped(icon);
        return;
    }
    platform::Log::format("There is no puzzle %d:%d to open", opener->type(), opener->number());
}

// Has to run before the screen has appeared, because viewDidAppear() relies on the puzzle type and
// the icons set up here.
void SelectionViewController_IP::initWithPuzzleScrollView(int puzzleType) {
    buttonIdToIndexMap_.clear();
    puzzleType_ = puzzleType;
    scrollView_ = CustomScrollView::initWithFrame(
        SelectionRows::scrollFrame(isIpadLayout(), Globals::screenWidth()));
    scrollView_->setPagingEnabled(false);
    scrollView_->setShowsHorizontalScrollIndicator(false);
    scrollView_->setShowsVerticalScrollIndicator(false);
    scrollView_->setScrollsToTop(false);
    view()->addSubview(scrollView_);
    buildRow();
}

// Fills the scroll view from the row table, one button per puzzle. It needs puzzleType_ and
// scrollView_ to be set already.
void SelectionViewController_IP::buildRow() {
    const bool ipad = isIpadLayout();
    // The outlet is empty when the interface has no background view; the row is then built without
    // one.
    if (background_) background_->setImage(Utils::loadDeviceBg(res::menuBackground(puzzleType_)));
    puzzleArray_.clear();
    const std::vector<int>& row = SelectionRows::puzzleNumbers(puzzleType_, ipad);
    const float centreY = view()->center().y;
    const float scale = SelectionRows::iconScale(ipad);
    for (int position = 0; position < static_cast<int>(row.size()); ++position) {
        const int number = row[static_cast<size_t>(position)];
        auto icon = platform::Button::buttonWithType(platform::ButtonType::Custom);
        platform::ImagePtr picture = Utils::load(SelectionRows::iconImage(puzzleType_, number));
        // Measured before the picture is moved into the button. A missing picture gives an icon of
        // size 0 by 0, which keeps its place in the row so that the positions after it do not
        // shift.
        platform::Size size{0, 0};
        if (picture)
            size = {static_cast<float>(picture->width()) * scale,
                    static_cast<float>(picture->height()) * scale};
        icon->setImage(std::move(picture), platform::ControlState::Normal);
        // The tag carries the puzzle number, which viewDidAppear() and puzzleViewDidLoad() read
        // back.
        icon->setTag(number);
        icon->setFrame({SelectionRows::iconX(puzzleType_, ipad, position),
                        SelectionRows::iconY(ipad, centreY, size.height), size.width, size.height});
        // The handler is stored in the button itself, so a strong pointer in it would keep the
        // button alive for good.
        std::weak_ptr<platform::Button> weakIcon = icon;
        icon->addTarget(
            lifetimeTarget(),
            [this, weakIcon] {
                if (auto tapped = weakIcon.lock()) buttonTapped(tapped);
            },
            platform::ControlEventTouchUpInside);
        scrollView_->addSubview(icon);
        puzzleArray_.push_back(icon);
        // Remembers where each number stands: on the phone, scene 6 is at position 3. The puzzle
        // screen is given both values.
        buttonIdToIndexMap_[number] = position;
    }
    // Above the row, so it can still be tapped wherever the row is scrolled.
    if (backButton_) {
        backButton_->removeFromSuperview();
        view()->addSubview(backButton_);
    }
    scrollView_->setContentSize(SelectionRows::contentSize(puzzleType_, ipad));
}

// Remembers the icon first, because puzzleViewDidLoad() later learns from it which puzzle was
// chosen.
void SelectionViewController_IP::buttonTapped(const std::shared_ptr<platform::Button>& button) {
    buttonPressed_ = button;
    playRequestedSound(res::kButtonClick);
    auto* navigation = navigationController();
    if (!navigation) return;
    std::shared_ptr<platform::ViewController> puzzle;
    if (puzzleType_ == kCharacterPuzzleType) {
        gamePlayViewController_ = makeCharacterPuzzleScreen();
        // The delegate shares this controller's ownership and is set before the push, so the
        // puzzle screen can report as soon as its view loads.
        gamePlayViewController_->setDelegate(std::shared_ptr<GamePlayViewControllerDelegate>(
            shared_from_this(), static_cast<GamePlayViewControllerDelegate*>(this)));
        // The member keeps the typed pointer for puzzleViewDidLoad(), while the local one lets
        // both kinds of puzzle share the push below.
        puzzle = gamePlayViewController_;
    } else {
        gamePlayLocationViewController_ = makeScenePuzzleScreen();
        gamePlayLocationViewController_->setDelegate(
            std::shared_ptr<GamePlayLocationViewControllerDelegate>(
                shared_from_this(), static_cast<GamePlayLocationViewControllerDelegate*>(this)));
        puzzle = gamePlayLocationViewController_;
    }
    // Told before the push, so the menu music starts to fade before the puzzle slides in.
    tellPuzzleWillLoad();
    navigation->pushViewController(puzzle, true);
}

std::shared_ptr<GamePlayViewController_IP> SelectionViewController_IP::makeCharacterPuzzleScreen() {
    return std::make_shared<GamePlayViewController_IP>(
        Globals::isIphone5() ? "GamePlayViewController_iphone5" : "GamePlayViewController_IP");
}

std::shared_ptr<GamePlayLocationViewController_IP>
SelectionViewController_IP::makeScenePuzzleScreen() {
    return std::make_shared<GamePlayLocationViewController_IP>(
        Globals::isIphone5() ? "GamePlayLocationViewController_iphone5"
                             : "GamePlayLocationViewController_IP");
}

// Overridden on the iPad, where another delegate is used.
void SelectionViewController_IP::tellPuzzleWillLoad() {
    if (auto delegate = delegate_.lock()) delegate->puzzleWillLoad();
}

// Called by the new puzzle screen once its view exists; only then is it given its picture. Nothing
// happens if the tapped icon is gone or its number is not in the row.
void SelectionViewController_IP::puzzleViewDidLoad() {
    auto button = buttonPressed_.lock();
    if (!button) return;
    const int number = button->tag();
    const auto position = buttonIdToIndexMap_.find(number);
    if (position == buttonIdToIndexMap_.end()) return;
    // The stack owns the screen from here on.
    if (puzzleType_ == kCharacterPuzzleType) {
        // Moving the pointer out leaves the member null, so this controller no longer keeps the
        // puzzle alive and a second call does nothing.
        if (auto puzzle = std::move(gamePlayViewController_))
            puzzle->initWithPuzzleImage(number, position->second);
    } else if (auto scene = std::move(gamePlayLocationViewController_)) {
        scene->initWithPuzzleImage(number, position->second);
    }
}

// Makes a new player for each click, so a quick second tap starts its sound from the beginning.
void SelectionViewController_IP::playRequestedSound(const std::string& fileName) {
    const std::string path = platform::Folders::pathForResource(fileName);
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return;
    auto player = platform::AudioPlayer::create(path);
    if (theAudioPlayer_) {
        // The previous click is cut off, and no longer reports its end here.
        theAudioPlayer_->setDelegate({});
        theAudioPlayer_->stop();
    }
    theAudioPlayer_ = player;
    if (!player) return;
    // Only set for the back button's click; an ordinary icon click ends without a callback.
    if (shouldUseAudioDelegate_)
        player->setDelegate(std::shared_ptr<platform::AudioPlayerDelegate>(
            shared_from_this(), static_cast<platform::AudioPlayerDelegate*>(this)));
    player->setNumberOfLoops(0);
    player->play();
}

void SelectionViewController_IP::audioPlayerDidFinishPlaying(
    const std::shared_ptr<platform::AudioPlayer>& /*player*/, bool /*successfully*/) {
    // Cleared at once, so that later icon clicks do not close the screen when they end.
    shouldUseAudioDelegate_ = false;
    auto* navigation = navigationController();
    if (!navigation) return;
    // An icon tapped while the back click was still sounding has pushed its puzzle meanwhile;
    // popping now would close that puzzle at once instead of this screen.
    if (navigation->topViewController().get() != this) return;
    navigation->popViewController(true);
}

// The flag must be set before the sound starts, since playRequestedSound() reads it to attach the
// delegate. The pop follows when the click ends; a second tap before that replaces the player and
// its callback, so the screen is still popped once.
void SelectionViewController_IP::backButtonAction() {
    shouldUseAudioDelegate_ = true;
    playRequestedSound(res::kButtonClick);
}

}  // namespace jigsy

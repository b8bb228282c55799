#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/board/GamePlayLocationViewControllerDelegate.h"
#include "game/board/GamePlayViewControllerDelegate.h"
#include "game/character/GamePlayViewController_IP.h"
#include "game/menus/MenuDelegates.h"
#include "game/menus/PuzzleOpener.h"
#include "game/scene/GamePlayLocationViewController_IP.h"
#include "game/sprites/CustomScrollView.h"
#include "platform/media/AudioPlayer.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ViewController.h"

namespace jigsy {

// One horizontally scrolling row of puzzle icons for one puzzle type. An icon opens its
// puzzle; the back button returns to the category screen once its click has played.
class SelectionViewController_IP : public platform::ViewController,
                                   public GamePlayViewControllerDelegate,
                                   public GamePlayLocationViewControllerDelegate,
                                   public platform::AudioPlayerDelegate {
public:
    // "SelectionViewController_IP" on a 480-point phone, "SelectionViewController_iphone5"
    // on a 568-point phone.
    explicit SelectionViewController_IP(std::string interfaceName);
    ~SelectionViewController_IP() override;

    std::string className() const override { return "SelectionViewController_IP"; }

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    // Builds the icon row of `puzzleType` (1 character puzzles, else scene puzzles).
    void initWithPuzzleScrollView(int puzzleType);
    // Opens the icon's puzzle.
    void buttonTapped(const std::shared_ptr<platform::Button>& button);
    // The puzzle screen's view has loaded: hand it its puzzle and row position (either kind).
    void puzzleViewDidLoad() override;

    // Plays a one-shot sound of the resource folder; with shouldUseAudioDelegate the
    // player reports its end here.
    void playRequestedSound(const std::string& fileName);
    void audioPlayerDidFinishPlaying(const std::shared_ptr<platform::AudioPlayer>& player,
                                     bool successfully) override;
    // Back to the category screen, once the click has ended.
    void backButtonAction();

    void setDelegate(std::weak_ptr<SelectionViewControllerDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    void setPuzzleOpener(std::weak_ptr<PuzzleOpener> opener) { opener_ = std::move(opener); }

    int puzzleType() const { return puzzleType_; }
    const std::shared_ptr<platform::ImageView>& background() const { return background_; }
    const std::shared_ptr<platform::Button>& backButton() const { return backButton_; }
    const std::shared_ptr<CustomScrollView>& scrollView() const { return scrollView_; }
    const std::vector<std::shared_ptr<platform::Button>>& puzzleArray() const {
        return puzzleArray_;
    }
    const std::map<int, int>& buttonIdToIndexMap() const { return buttonIdToIndexMap_; }
    const std::shared_ptr<platform::AudioPlayer>& theAudioPlayer() const { return theAudioPlayer_; }
    bool shouldUseAudioDelegate() const { return shouldUseAudioDelegate_; }

protected:
    virtual bool isIpadLayout() const { return false; }
    // The character puzzle screen of this device class.
    virtual std::shared_ptr<GamePlayViewController_IP> makeCharacterPuzzleScreen();
    // The scene puzzle screen of this device class.
    virtual std::shared_ptr<GamePlayLocationViewController_IP> makeScenePuzzleScreen();
    // Tells the category screen that a puzzle is about to open.
    virtual void tellPuzzleWillLoad();

private:
    void buildRow();

    std::shared_ptr<platform::ImageView> background_;
    std::shared_ptr<platform::Button> backButton_;
    std::shared_ptr<CustomScrollView> scrollView_;
    std::vector<std::shared_ptr<platform::Button>> puzzleArray_;
    int puzzleType_ = 0;
    std::map<int, int> buttonIdToIndexMap_;
    std::shared_ptr<platform::AudioPlayer> theAudioPlayer_;
    bool shouldUseAudioDelegate_ = false;
    std::weak_ptr<SelectionViewControllerDelegate> delegate_;
    std::weak_ptr<PuzzleOpener> opener_;
    // Held from creation until the puzzle screen reports that its view has loaded.
    std::shared_ptr<GamePlayViewController_IP> gamePlayViewController_;
    std::shared_ptr<GamePlayLocationViewController_IP> gamePlayLocationViewController_;
    std::weak_ptr<platform::Button> buttonPressed_;
};

}  // namespace jigsy

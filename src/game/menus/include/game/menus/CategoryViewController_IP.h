#pragma once

#include <memory>
#include <string>

#include "game/board/MenuMusicPlayer.h"
#include "game/menus/MenuDelegates.h"
#include "game/menus/PuzzleOpener.h"
#include "platform/media/AudioPlayer.h"
#include "platform/ui/Button.h"
#include "platform/ui/ViewController.h"

namespace jigsy {

class SelectionViewController_IP;

// The root of the navigation stack and the home of the menu music: "pieces" opens the
// character puzzles' selection screen, "place" the scene puzzles'. The phone screen takes
// its buttons and background from its interface file.
class CategoryViewController_IP : public platform::ViewController,
                                  public MenuMusicPlayer,
                                  public SelectionViewControllerDelegate {
public:
    // "CategoryViewController_IP" on a 480-point phone, "CategoryViewController_iphone5"
    // on a 568-point phone.
    explicit CategoryViewController_IP(std::string interfaceName);
    ~CategoryViewController_IP() override;

    std::string className() const override { return "CategoryViewController_IP"; }

    void viewDidLoad() override;

    void piecesButtonAction();
    void placeButtonAction();
    // Pops the navigation stack (nothing, while this screen is its root).
    void backButtonAction();

    // Makes a fresh player of `fileName` the one playRequestedSound plays, if the file
    // exists.
    void prepareRequestedSound(const std::string& fileName);
    // Plays what prepareRequestedSound prepared last; the name is not read.
    void playRequestedSound(const std::string& fileName);

    // Starts the menu music from its beginning, cancelling a fade in progress.
    void playMenuMusic() override;
    // One step of the menu music's fade-out.
    void doVolumeFadeMenuMusic();
    // A puzzle is about to open: the menu music fades out.
    void puzzleWillLoad() override;

    bool shouldPlayMenuMusic() const { return shouldPlayMenuMusic_; }
    void setShouldPlayMenuMusic(bool play) { shouldPlayMenuMusic_ = play; }
    const std::shared_ptr<platform::AudioPlayer>& musicAudioPlayer() const {
        return musicAudioPlayer_;
    }
    const std::shared_ptr<platform::AudioPlayer>& theAudioPlayer() const { return theAudioPlayer_; }
    void setDelegate(CategoryViewControllerDelegate* delegate) { delegate_ = delegate; }
    // A puzzle to open at launch (see PuzzleOpener).
    void setPuzzleOpener(std::weak_ptr<PuzzleOpener> opener) { opener_ = std::move(opener); }
    const std::weak_ptr<PuzzleOpener>& puzzleOpener() const { return opener_; }

    const std::shared_ptr<platform::Button>& piecesButton() const { return piecesButton_; }
    const std::shared_ptr<platform::Button>& placeButton() const { return placeButton_; }

    static constexpr double kFadeStepDelay = 0.09;
    static constexpr float kFadeStep = 0.03f;
    static constexpr float kSilentVolume = 0.01f;

protected:
    // The selection screen of this device class.
    virtual std::shared_ptr<SelectionViewController_IP> makeSelectionScreen();
    // Sets this screen as the selection screen's delegate.
    virtual void becomeDelegateOf(SelectionViewController_IP& selection);
    // The menu music's volume on this device.
    virtual float menuMusicVolume() const;

    std::shared_ptr<platform::Button> piecesButton_;
    std::shared_ptr<platform::Button> placeButton_;
    std::shared_ptr<platform::Button> backButton_;

private:
    void openSelection(int puzzleType);

    std::shared_ptr<platform::AudioPlayer> theAudioPlayer_;
    std::shared_ptr<platform::AudioPlayer> musicAudioPlayer_;
    bool shouldPlayMenuMusic_ = false;
    CategoryViewControllerDelegate* delegate_ = nullptr;
    std::weak_ptr<PuzzleOpener> opener_;
    // Fade steps are tied to this, so playMenuMusic can cancel them alone.
    std::shared_ptr<int> fadeToken_ = std::make_shared<int>(0);
};

}  // namespace jigsy

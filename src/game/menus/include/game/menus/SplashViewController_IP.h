#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/menus/CategoryViewController_IP.h"
#include "game/menus/MenuDelegates.h"
#include "game/menus/PuzzleOpener.h"
#include "game/sprites/SpriteImageView.h"
#include "game/sprites/UIAnimatedButton.h"
#include "platform/core/RunLoop.h"
#include "platform/media/AudioPlayer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"

namespace jigsy {

// The first screen and the window's root for the whole run: a two-phase intro animation
// under the title, two jingles and the intro music, and after 3.8 s the play button, which
// fades everything away to reveal the category screen. The category screen is made hidden
// at start-up inside the navigation stack this screen keeps; once the splash has faded
// this screen is only the stack's container. The promotion and rate-us buttons join it
// after 3.6 s and go with the splash.
// Built in code.
class SplashViewController_IP : public platform::ViewController,
                                public CategoryViewControllerDelegate {
public:
    SplashViewController_IP();
    ~SplashViewController_IP() override;

    std::string className() const override { return "SplashViewController_IP"; }

    void loadView() override;

    // A puzzle to open at once through the flow (see PuzzleOpener); set before the view
    // loads.
    void openPuzzleAtLaunch(int puzzleType, int puzzleNumber);
    // The puzzle asked for at launch is on screen, its slide over.
    bool hasOpenedPuzzleAtLaunch() const;

    // One tick of the 1/30 s timer.
    void onTimer();
    void introAnimationPhase1OnTimer();
    void doIntroAnimations();
    void addPlayButton();
    // The rate-us button, when its conditions hold.
    void addReviewButton();
    // The play button's action.
    void fadeScreen();
    void finishedFading();
    // One step of the intro music's fade; starts the menu music once it is quiet enough.
    void doVolumeFade();
    // Stops the intro music if it plays.
    void buttonPushed() override;

    // --- Sounds ---
    void enableSilentModeAudio();
    void prepareToPlayIntroSound();
    void playIntroSound();
    void stopIntroSound();
    void prepareToSuccessSound();
    void playSuccessSound();
    void prepareToSuccessSound2();
    void playSuccessSound2();
    void prepareToPlayClickSound();
    void playClickSound();

    const std::shared_ptr<CategoryViewController_IP>& categoryViewController() const {
        return viewController_;
    }
    const std::shared_ptr<platform::NavigationController>& menuNavigationController() const {
        return navigationController_;
    }
    const std::shared_ptr<SpriteImageView>& splashImageView() const { return splashImageView_; }
    const std::shared_ptr<platform::AudioPlayer>& musicAudioPlayer() const {
        return musicAudioPlayer_;
    }

    static constexpr double kTickInterval = 1.0 / 30.0;
    static constexpr double kPlayButtonDelay = 3.8;
    static constexpr double kReviewButtonDelay = 3.6;
    static constexpr double kPromotionButtonDelay = 3.6;
    static constexpr double kFirstJingleDelay = 0.2;
    static constexpr double kSecondJingleDelay = 0.26;
    static constexpr double kFadeDuration = 1.3;
    static constexpr double kRevealDuration = 0.1;
    static constexpr float kIntroMusicVolume = 0.86f;
    static constexpr float kJingleVolume = 0.65f;
    static constexpr float kClickVolume = 0.98f;
    static constexpr float kMenuMusicTakeOverVolume = 0.12f;
    static constexpr int kPhase1Interval = 13;
    static constexpr int kPhase2Interval = 15;

protected:
    // The device class's differences.
    virtual std::shared_ptr<CategoryViewController_IP> makeCategoryScreen();
    virtual std::shared_ptr<platform::ImageView> makeLogoView(platform::ImagePtr logo);
    virtual int introAnimationImageTag() const { return 0; }

private:
    void buildBackground(platform::View& root);
    void buildIntroAnimation(platform::View& root);
    void buildLogo(platform::View& root);
    void buildNavigationStack(platform::View& root);
    platform::Point screenCentre() const;

    std::shared_ptr<platform::Timer> timer_;
    std::shared_ptr<SpriteImageView> splashImageView_;
    std::shared_ptr<platform::ImageView> logoImageView_;
    std::shared_ptr<platform::ImageView> background_;
    std::weak_ptr<UIAnimatedButton> animatedButton_;
    std::shared_ptr<CategoryViewController_IP> viewController_;
    std::shared_ptr<platform::NavigationController> navigationController_;
    std::shared_ptr<platform::AudioPlayer> musicAudioPlayer_;
    std::shared_ptr<platform::AudioPlayer> audioPlayer_;
    std::shared_ptr<platform::AudioPlayer> audioPlayer2_;
    std::shared_ptr<platform::AudioPlayer> clickAudioPlayer_;
    std::vector<platform::ImagePtr> phase1Animation_;
    std::vector<platform::ImagePtr> phase2Animation_;
    float deviceScaleFactor_ = 1;
    std::shared_ptr<PuzzleOpener> opener_;
    bool fading_ = false;
};

// The iPad splash screen: the logo is a sprite view, and the category screen is the iPad's.
class SplashViewController : public SplashViewController_IP {
public:
    std::string className() const override { return "SplashViewController"; }

    static constexpr int kIntroAnimationImageTag = 10;
    static constexpr int kLogoImageTag = 11;

protected:
    std::shared_ptr<CategoryViewController_IP> makeCategoryScreen() override;
    std::shared_ptr<platform::ImageView> makeLogoView(platform::ImagePtr logo) override;
    int introAnimationImageTag() const override { return kIntroAnimationImageTag; }
};

}  // namespace jigsy

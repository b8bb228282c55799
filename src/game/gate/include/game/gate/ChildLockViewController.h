#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/gate/ChildLockDelegate.h"
#include "game/gate/Question.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"

namespace jigsy {

// The parental gate: a panel over the caller's view asking a multiplication question, with
// an answer field and a keypad. One try per gate: the second digit is judged, a right
// answer reports kidLockCorrectAnswer after 0.4 s, a wrong one shows a cross after 0.5 s
// and reports kidLockWrongAnswerOrCancel 0.8 s later; cancel closes it at once. Every
// ending removes the view and sends didRemoveChildLock, on which the caller lets the gate
// go.
//
// The interface file holds the panel, one heading per language index (tags 100 + index),
// the two signs, the two number views, the answer field with the picture framing it, and
// the keypad: digits with tags 0 to 9, clear with tag 10, cancel with tag 11.
class ChildLockViewController : public platform::ViewController {
public:
    explicit ChildLockViewController(std::string nibName);
    ~ChildLockViewController() override;

    std::string className() const override { return "ChildLockViewController"; }

    // The interface file of the device the game runs on.
    static std::string nibNameForCurrentDevice();

    // Not owned: the caller keeps the gate and outlives it.
    void setDelegate(ChildLockDelegate* delegate) { delegate_ = delegate; }
    ChildLockDelegate* delegate() const { return delegate_; }

    void viewDidLoad() override;

    // The panel and its backdrop keep touches to themselves: nothing behind the gate
    // reacts while it is open.
    void touchesBegan(const platform::TouchSet&, const platform::TouchEvent&) override {}
    void touchesMoved(const platform::TouchSet&, const platform::TouchEvent&) override {}
    void touchesEnded(const platform::TouchSet&, const platform::TouchEvent&) override {}
    void touchesCancelled(const platform::TouchSet&, const platform::TouchEvent&) override {}

    void initValidQuestions();
    // One of the questions, at random.
    const Question& generateQuestion() const;
    // Uniform in 0 .. n - 1.
    static int randomNumber(int n);
    // Places the question row between the heading and the cancel button.
    void initGUIWithQuestion(const Question& question);

    // Keypad: cancel closes, clear empties the field, digits are answer input.
    void buttonPressed(const platform::Button& button);
    void processNumberKeyInput(const platform::Button& key);
    void addTextToTextFieldFromKey(const platform::Button& key);
    void clearInputField();
    void showWrongAnswerSignAndProcess();
    void initAndShowWrongAnswerSign();
    void processCorrectAnswer();
    void processWrongAnswer();
    // Closes the gate: cancels the pending steps, removes the view, tells the delegate.
    void back();

    // The language index of the device's languages (0 English, 12 Danish, ...).
    static int childLockLanguage();
    static int languageIndexFor(const std::string& preferredLanguage,
                                const std::string& localeLanguage);
    // Size factor of the question row's pictures.
    static float sizeFactor(bool isIpad, bool isIphone5, int languageIndex);

    const std::shared_ptr<platform::TextField>& textField() const { return textField_; }
    const std::shared_ptr<platform::ImageView>& number1View() const { return number1View_; }
    const std::shared_ptr<platform::ImageView>& number2View() const { return number2View_; }
    const std::shared_ptr<platform::ImageView>& multiplierView() const { return multiplierView_; }
    const std::shared_ptr<platform::ImageView>& equalsSignView() const { return equalsSignView_; }
    const std::shared_ptr<platform::ImageView>& header() const { return header_; }
    const std::shared_ptr<platform::Button>& cancelButton() const { return cancelButton_; }
    const std::vector<Question>& validQuestions() const { return validQuestions_; }
    const Question& currentQuestion() const { return currentQuestion_; }
    float deviceScaleFactor() const { return deviceScaleFactor_; }
    bool inputEnabled() const { return inputEnabled_; }

    static constexpr int kClearKeyTag = 10;
    static constexpr int kCancelKeyTag = 11;
    static constexpr int kHeaderTagBase = 100;
    static constexpr double kCorrectAnswerDelay = 0.4;
    static constexpr double kWrongSignDelay = 0.5;
    static constexpr double kWrongAnswerCloseDelay = 0.8;
    static constexpr float kIpadScaleFactor = 1.3157895f;
    static constexpr float kPhoneScaleFactor = 2.0f;

private:
    void chooseHeader();
    void connectKeypad();
    void placeAnswerBackground();

    std::shared_ptr<platform::TextField> textField_;
    std::shared_ptr<platform::ImageView> answerBackground_;
    std::shared_ptr<platform::ImageView> number1View_;
    std::shared_ptr<platform::ImageView> number2View_;
    std::shared_ptr<platform::ImageView> multiplierView_;
    std::shared_ptr<platform::ImageView> equalsSignView_;
    std::shared_ptr<platform::ImageView> header_;
    std::shared_ptr<platform::Button> cancelButton_;
    std::vector<Question> validQuestions_;
    float deviceScaleFactor_ = kPhoneScaleFactor;
    Question currentQuestion_{0, 0, 0};
    ChildLockDelegate* delegate_ = nullptr;
    bool inputEnabled_ = false;
    bool closed_ = false;
};

}  // namespace jigsy

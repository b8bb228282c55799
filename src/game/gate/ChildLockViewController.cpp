/*
 * Asks a multiplication question over the caller's view and reports the outcome to a delegate.
 * Loading the view picks the heading, wires the keypad, draws a question and lays its pictures out
 * in a row. A digit key goes through buttonPressed to processNumberKeyInput, which judges the
 * typed text and schedules a delayed step on the main run loop. Once a verdict is due,
 * inputEnabled_ blocks further digits. The right, wrong and cancel paths all end in back(), whose
 * work closed_ limits to one run.
 */
#include "game/gate/ChildLockViewController.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

#include "game/resources/SharedResources.h"
#include "game/shell/Globals.h"
#include "game/shell/Utils.h"
#include "platform/core/Random.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/Device.h"

namespace jigsy {

namespace {

// Gap between the question row's pictures, in points at a scale factor of 1.
constexpr float kRowGap = 24;
// A digit key's tag is also the digit it types, so tags 0 to 9 are appended to the answer as they
// are.
constexpr int kLastDigitTag = 9;

// The index does two jobs: added to kHeaderTagBase it gives the heading's tag, and sizeFactor uses
// it to scale the question row.
struct LanguageRow {
    std::vector<std::string> preferred;
    std::vector<std::string> locale;
    int index;
};

// Tried in order; the first row where either language matches wins.
const std::vector<LanguageRow>& languageTable() {
    // Order settles mixed settings, because either column is enough for a match: preferred "en"
    // with locale "da" gives 12, since the Danish row is reached before the English one.
    static const std::vector<LanguageRow> table{
        {{"da"}, {"da"}, 12},         {{"nb", "nn", "nn-NO"}, {"nb", "nn", "nn-NO"}, 13},
        {{"it"}, {"it"}, 1},          {{"ko"}, {"ko"}, 4},
        {{"ru"}, {"ru"}, 3},          {{"ja"}, {"ja"}, 2},
        {{"sv"}, {"sv"}, 5},          {{"de"}, {"de"}, 6},
        {{"fr"}, {"fr"}, 7},          {{"nl"}, {"nl"}, 8},
        {{"pt", "pt-PT"}, {"pt"}, 9}, {{"tr"}, {"tr"}, 10},
        {{"en"}, {"en"}, 0},          {{"es"}, {"es"}, 11},
    };
    return table;
}

// Serves both as the answer when no row matches and as the heading to fall back on.
constexpr int kDefaultLanguageIndex = 0;

bool contains(const std::vector<std::string>& values, const std::string& value) {
    return std::find(values.begin(), values.end(), value) != values.end();
}

// Counts by dividing by ten: 21 becomes 2 after one step, giving 2 digits. Zero counts as one
// digit.
int decimalDigits(int value) {
    int digits = 1;
    for (value = std::abs(value); value >= 10; value /= 10)
        ++digits;
    return digits;
}

// A picture's size in points at the row's size factor; nothing for no picture.
platform::Size rowSize(const platform::ImagePtr& image, float k, float s) {
    // Dividing by s turns pixels into points: 100 pixels at k = 0.9 and s = 2 come out as 45
    // points.
    if (!image) return {0, 0};
    return {static_cast<float>(image->width()) * k / s,
            static_cast<float>(image->height()) * k / s};
}

void setCenterX(platform::View& view, float x) {
    view.setCenter({x, view.center().y});
}

}  // namespace

ChildLockViewController::ChildLockViewController(std::string nibName)
    : ViewController(std::move(nibName)) {
    // header_ is not bound here; chooseHeader finds it by tag. Outlets may stay null: without
    // textField_ digit keys do nothing, and initGUIWithQuestion leaves the row as it is if one of
    // its views is absent.
    bindOutlet("textField", textField_);
    bindOutlet("answerBackground", answerBackground_);
    bindOutlet("number1View", number1View_);
    bindOutlet("number2View", number2View_);
    bindOutlet("multiplierView", multiplierView_);
    bindOutlet("equalsSignView", equalsSignView_);
    bindOutlet("cancelButton", cancelButton_);
}

// Pending steps die with the controller's lifetime target.
ChildLockViewController::~ChildLockViewController() = default;

std::string ChildLockViewController::nibNameForCurrentDevice() {
    if (Globals::isIpad()) return "ChildLockViewController_iPad";
    if (Globals::isIphone5()) return "ChildLockViewController_iPhone5";
    return "ChildLockViewController";
}

// The order matters. The layout needs the scale factor and header_, and generateQuestion needs the
// list that initValidQuestions fills. Input opens last, when currentQuestion_ holds the question
// to judge against.
void ChildLockViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    deviceScaleFactor_ = Globals::isIpad() ? kIpadScaleFactor : kPhoneScaleFactor;
    chooseHeader();
    connectKeypad();
    if (textField_) textField_->setBold(true);
    initValidQuestions();
    currentQuestion_ = generateQuestion();
    initGUIWithQuestion(currentQuestion_);
    inputEnabled_ = true;
}

void ChildLockViewController::chooseHeader() {
    // Keeps the heading of the device's language (English where the file has none for it)
    // and drops the others.
    const int wanted = kHeaderTagBase + childLockLanguage();
    // Headings are gathered first and removed afterwards, so the walk does not go over subview
    // lists while they are being changed.
    std::vector<std::shared_ptr<platform::ImageView>> headings;
    std::function<void(const platform::View&)> collect = [&](const platform::View& view) {
        for (const auto& subview : view.subviews()) {
            const int tag = subview->tag();
            auto image = std::dynamic_pointer_cast<platform::ImageView>(subview);
            if (image && tag >= kHeaderTagBase && tag < kHeaderTagBase + 100)
                headings.push_back(image);
            collect(*subview);
        }
    };
    collect(*view());
    auto pick = [&](int tag) {
        for (const auto& heading : headings)
            if (heading->tag() == tag) return heading;
        return std::shared_ptr<platform::ImageView>();
    };
    header_ = pick(wanted);
    // If the fallback heading is absent too, header_ stays null: every heading is then removed and
    // initGUIWithQuestion returns early.
    if (!header_) header_ = pick(kHeaderTagBase + kDefaultLanguageIndex);
    for (const auto& heading : headings) {
        if (heading == header_)
            heading->setHidden(false);
        else
            heading->removeFromSuperview();
    }
}

void ChildLockViewController::connectKeypad() {
    std::function<void(platform::View&)> visit = [&](platform::View& view) {
        for (const auto& subview : view.subviews()) {
            auto* key = dynamic_cast<platform::Button*>(subview.get());
            // The whole view tree is searched, so a button meant for something else needs a tag
            // outside 0 to 11, or it becomes a key.
            if (key && key->tag() >= 0 && key->tag() <= kCancelKeyTag) {
                // The key owns its action, so it is alive whenever the action runs.
                key->addTarget(
                    lifetimeTarget(), [this, key] { buttonPressed(*key); },
                    platform::ControlEventTouchUpInside);
            }
            visit(*subview);
        }
    };
    visit(*view());
}

void ChildLockViewController::initValidQuestions() {
    // Single-digit factors, so the numbers read at a glance; two-digit answers.
    validQuestions_ = {Question(3, 7, 21), Question(4, 6, 24), Question(5, 3, 15),
                       Question(2, 9, 18), Question(8, 4, 32)};
}

const Question& ChildLockViewController::generateQuestion() const {
    // at() throws on an empty list, for which randomNumber returns 0. The result refers into
    // validQuestions_; viewDidLoad copies it into currentQuestion_.
    return validQuestions_.at(
        static_cast<size_t>(randomNumber(static_cast<int>(validQuestions_.size()))));
}

int ChildLockViewController::randomNumber(int n) {
    // A negative n would turn into a huge unsigned bound in the cast below.
    if (n <= 0) return 0;
    return static_cast<int>(platform::Random::uniform(static_cast<uint32_t>(n)));
}

// Builds the row from left to right, each view starting one gap after the maxX of the one before
// it, so the steps cannot be reordered. Only then is the finished row shifted as a whole.
void ChildLockViewController::initGUIWithQuestion(const Question& question) {
    if (!textField_ || !number1View_ || !number2View_ || !multiplierView_ || !equalsSignView_ ||
        !header_ || !cancelButton_)
        return;
    const float s = deviceScaleFactor_;
    const float g = kRowGap / s;
    const float k = sizeFactor(Globals::isIpad(), Globals::isIphone5(), childLockLanguage());

    clearInputField();
    number1View_->setImage(Utils::load(res::kidlockNumber(question.number1())));
    number2View_->setImage(Utils::load(res::kidlockNumber(question.number2())));

    const platform::Rect head = header_->frame();
    number1View_->setFrame(
        {{head.minX(), number1View_->frame().minY()}, rowSize(number1View_->image(), k, s)});

    const platform::Size times = rowSize(multiplierView_->image(), k, s);
    // The signs are sized through their bounds and placed by their centre. With number1View_
    // ending at 60, a gap of 12 and a sign 20 wide, the centre goes to 82 and the left edge to 72.
    multiplierView_->setBounds({{0, 0}, times});
    setCenterX(*multiplierView_, number1View_->frame().maxX() + g + times.width / 2);

    number2View_->setFrame({{multiplierView_->frame().maxX() + g, number2View_->frame().minY()},
                            rowSize(number2View_->image(), k, s)});

    const platform::Size equals = rowSize(equalsSignView_->image(), k, s);
    equalsSignView_->setBounds({{0, 0}, equals});
    setCenterX(*equalsSignView_, number2View_->frame().maxX() + g + equals.width / 2);

    const float fieldWidth = textField_->frame().size.width;
    setCenterX(*textField_, equalsSignView_->frame().maxX() + g + fieldWidth / 2);

    // Centre the row under the heading, then between the heading and the cancel button.
    const std::vector<platform::View*> row{number1View_.get(), multiplierView_.get(),
                                           number2View_.get(), equalsSignView_.get(),
                                           textField_.get()};
    const float rightEdge = textField_->frame().maxX();
    // Half the difference between row and heading width. For a heading at x 40, 200 wide, and a
    // row ending at 280, the shift is 20: the row then spans 20 to 260 around a heading spanning
    // 40 to 240. A row narrower than the heading gives a negative shift and moves right.
    const float shift = ((rightEdge - head.minX()) - head.size.width) / 2;
    const float middle = (head.maxY() + cancelButton_->frame().minY()) / 2;
    for (platform::View* view : row)
        view->setCenter({view->center().x - shift, middle});
    setCenterX(*cancelButton_, head.midX());
    // Must come last, as it copies the field's final centre.
    placeAnswerBackground();
}

void ChildLockViewController::placeAnswerBackground() {
    // The field's frame picture moves with the field.
    if (answerBackground_ && textField_) answerBackground_->setCenter(textField_->center());
}

// Cancel and clear work even while inputEnabled_ is false. Clearing then only empties the field;
// the verdict already scheduled stands.
void ChildLockViewController::buttonPressed(const platform::Button& button) {
    if (button.tag() == kCancelKeyTag) {
        back();
    } else if (button.tag() == kClearKeyTag) {
        clearInputField();
    } else {
        processNumberKeyInput(button);
    }
}

void ChildLockViewController::processNumberKeyInput(const platform::Button& key) {
    if (!inputEnabled_ || !textField_) return;
    if (key.tag() < 0 || key.tag() > kLastDigitTag) return;
    addTextToTextFieldFromKey(key);
    const std::string& typed = textField_->text();
    auto& loop = platform::RunLoop::main();
    // The value is tested before the length. For the answer 21, typing 2 matches neither test and
    // waits for more; a following 1 is right, while a following 4 fills both digits and is wrong.
    // A leading zero uses up a digit, so 0 then 2 is wrong as well.
    if (std::atoi(typed.c_str()) == currentQuestion_.answer()) {
        inputEnabled_ = false;
        loop.performAfterDelay(
            lifetimeTarget(), [this] { processCorrectAnswer(); }, kCorrectAnswerDelay);
    } else if (static_cast<int>(typed.size()) == decimalDigits(currentQuestion_.answer())) {
        inputEnabled_ = false;
        loop.performAfterDelay(
            lifetimeTarget(), [this] { showWrongAnswerSignAndProcess(); }, kWrongSignDelay);
    }
}

void ChildLockViewController::addTextToTextFieldFromKey(const platform::Button& key) {
    textField_->setText(textField_->text() + std::to_string(key.tag()));
}

void ChildLockViewController::clearInputField() {
    if (textField_) textField_->setText("");
}

void ChildLockViewController::showWrongAnswerSignAndProcess() {
    initAndShowWrongAnswerSign();
    platform::RunLoop::main().performAfterDelay(
        lifetimeTarget(), [this] { processWrongAnswer(); }, kWrongAnswerCloseDelay);
}

void ChildLockViewController::initAndShowWrongAnswerSign() {
    platform::ImagePtr cross = Utils::load(res::kKidlockWrong);
    auto sign = std::make_shared<platform::ImageView>(cross);
    // The cross is drawn at factor 1, so unlike the question row it does not vary with the
    // language.
    sign->setFrame({{0, 0}, rowSize(cross, 1, deviceScaleFactor_)});
    if (textField_) sign->setCenter(textField_->center());
    view()->addSubview(sign);
}

void ChildLockViewController::processCorrectAnswer() {
    // The result goes out before back(), because didRemoveChildLock is the caller's cue to let go
    // of the gate.
    if (delegate_) delegate_->kidLockCorrectAnswer();
    back();
}

void ChildLockViewController::processWrongAnswer() {
    if (delegate_) delegate_->kidLockWrongAnswerOrCancel();
    back();
}

void ChildLockViewController::back() {
    // A repeated call does nothing, so the delegate is told of the removal at most once.
    if (closed_) return;
    closed_ = true;
    inputEnabled_ = false;
    // The delegate usually lets go of the gate now: stay alive until this call returns.
    std::shared_ptr<ViewController> keepAlive = weak_from_this().lock();
    // Drops a verdict still waiting: cancelling within 0.4 s of a right answer closes the gate
    // without reporting that answer.
    platform::RunLoop::main().cancelPerformRequests(lifetimeTarget());
    view()->removeFromSuperview();
    if (delegate_) delegate_->didRemoveChildLock();
}

int ChildLockViewController::childLockLanguage() {
    const auto& preferred = platform::Device::preferredLanguages();
    // Only the first preferred language takes part; later ones in the list are ignored.
    return languageIndexFor(preferred.empty() ? "" : preferred.front(),
                            platform::Device::localeLanguage());
}

int ChildLockViewController::languageIndexFor(const std::string& preferredLanguage,
                                              const std::string& localeLanguage) {
    // Whole strings are compared, without trimming a region. Preferred "pt-BR" is in no row, but
    // with locale "pt" it still gives 9 through the locale column.
    for (const LanguageRow& row : languageTable()) {
        if (contains(row.preferred, preferredLanguage) || contains(row.locale, localeLanguage))
            return row.index;
    }
    return kDefaultLanguageIndex;
}

float ChildLockViewController::sizeFactor(bool isIpad, bool isIphone5, int languageIndex) {
    if (isIpad) return 1.0f;
    if (isIphone5) return languageIndex == 0 ? 0.87f : 0.86f;
    // Indices not listed, English among them, take 0.9, and so does a newly added language until
    // it gets its own case.
    switch (languageIndex) {
        case 1:
            return 0.85f;
        case 2:
            return 0.86f;
        case 3:
        case 6:
        case 7:
        case 8:
            return 0.84f;
        default:
            return 0.9f;
    }
}

}  // namespace jigsy

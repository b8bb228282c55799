#pragma once

#include <string>

#include "platform/ui/View.h"

namespace platform {

enum class TextAlignment { Left = 0, Center = 1, Right = 2 };

// A line of text shown in the view's bounds, vertically centred (display only: the game
// fills it in). The renderer draws it; this class keeps only what to draw.
class TextField : public View {
public:
    TextField();
    explicit TextField(const Rect& frame);

    std::string className() const override { return "TextField"; }
    void describe(PropertyList& out) const override;

    const std::string& text() const { return text_; }
    void setText(std::string text);
    // Point size of the font.
    float fontSize() const { return fontSize_; }
    void setFontSize(float size);
    bool isBold() const { return bold_; }
    void setBold(bool bold);
    Color textColor() const { return textColor_; }
    void setTextColor(Color color);
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment alignment);

private:
    std::string text_;
    float fontSize_ = 17;
    bool bold_ = false;
    Color textColor_ = Color::black();
    TextAlignment alignment_ = TextAlignment::Left;
};

using TextFieldPtr = std::shared_ptr<TextField>;

}  // namespace platform

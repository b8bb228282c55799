/*
 * Stores a text and its style, and calls noteVisibleChange() only when a setter receives a value
 * that differs from the current one.
 */
#include "platform/ui/TextField.h"

namespace platform {

TextField::TextField() = default;

TextField::TextField(const Rect& frame) : View(frame) {}

void TextField::describe(PropertyList& out) const {
    View::describe(out);
    // Added after the base view's properties, so the text follows them in the list.
    out.emplace_back("text", text_);
}

void TextField::setText(std::string text) {
    // Comparing first keeps repeated calls with the same text from reporting a change.
    if (text == text_) return;
    text_ = std::move(text);
    noteVisibleChange();
}

void TextField::setFontSize(float size) {
    if (size == fontSize_) return;
    fontSize_ = size;
    noteVisibleChange();
}

void TextField::setBold(bool bold) {
    if (bold == bold_) return;
    bold_ = bold;
    noteVisibleChange();
}

void TextField::setTextColor(Color color) {
    if (color == textColor_) return;
    textColor_ = color;
    noteVisibleChange();
}

void TextField::setTextAlignment(TextAlignment alignment) {
    if (alignment == alignment_) return;
    alignment_ = alignment;
    noteVisibleChange();
}

}  // namespace platform

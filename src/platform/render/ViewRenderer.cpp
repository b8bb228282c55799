/*
 * Paints a view tree onto a Canvas in one depth-first pass, each view's background first, then its
 * picture or text, then its subviews on top. Transform, alpha and clip are handed down the
 * recursion as arguments, while the clip in force is also state of the canvas, so the two must
 * stay in step. A single time value is used for the whole pass, so all views are sampled at the
 * same moment.
 */
#include "platform/render/ViewRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/ImageView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"

namespace platform {

namespace {

// Alpha below this draws nothing visible in 8-bit colour.
constexpr float kInvisibleAlpha = 0.5f / 255.0f;

// The pixel-aligned box around `rect` (own units) once mapped by `toPixels`.
Rect enclosingPixelBox(const Rect& rect, const AffineTransform& toPixels) {
    const Rect box = boundingBox(rect, toPixels);
    // Rounds the edges, not the width: edges at 10.4 and 20.6 become 10 and 21, so boxes that
    // share an edge still meet without a gap.
    return Rect(std::round(box.minX()), std::round(box.minY()),
                std::round(box.maxX()) - std::round(box.minX()),
                std::round(box.maxY()) - std::round(box.minY()));
}

Rect intersection(const Rect& a, const Rect& b) {
    float left = std::max(a.minX(), b.minX());
    float top = std::max(a.minY(), b.minY());
    float right = std::min(a.maxX(), b.maxX());
    float bottom = std::min(a.maxY(), b.maxY());
    // Rectangles that don't meet give size zero, never a negative one: spans 0..10 and 20..30 give
    // 10 - 20, raised to 0.
    return Rect(left, top, std::max(0.0f, right - left), std::max(0.0f, bottom - top));
}

class TreeWalk {
public:
    TreeWalk(Canvas& canvas, double time) : canvas_(canvas), time_(time) {}

    // Expects the canvas clip to equal `clip` on entry and leaves it so on return, which siblings
    // drawn next rely on.
    void draw(const View& view, const AffineTransform& superviewToPixels, float superviewAlpha,
              const std::optional<Rect>& clip) {
        if (view.isHidden()) return;
        float alpha = superviewAlpha * std::clamp(view.presentationAlpha(time_), 0.0f, 1.0f);
        // Skips the subviews too: their alpha is this one times at most 1, so none could be more
        // visible.
        if (alpha < kInvisibleAlpha) return;
        AffineTransform toPixels =
            view.presentationTransformToSuperview(time_).concat(superviewToPixels);
        Rect bounds = view.presentationBounds(time_);
        // The canvas draws from (0, 0), so the bounds origin is added here; subviews are placed in
        // bounds coordinates and take `toPixels` without it.
        AffineTransform boundsToPixels =
            AffineTransform::makeTranslation(bounds.minX(), bounds.minY()).concat(toPixels);

        Color background = view.backgroundColor();
        if (!background.isClear()) {
            Color fill = background;
            fill.a *= alpha;
            canvas_.fillRect(bounds.size, boundsToPixels, fill);
        }
        drawContent(view, bounds.size, boundsToPixels, alpha);

        std::optional<Rect> subviewClip = clip;
        if (view.clipsToBounds()) {
            Rect box = enclosingPixelBox(bounds, toPixels);
            subviewClip = clip ? intersection(*clip, box) : box;
            // Returning here needs no restore, as the canvas clip has not been changed yet.
            if (subviewClip->isEmpty()) return;
            canvas_.setClip(subviewClip);
        }
        for (const auto& subview : view.presentationSubviews(time_))
            draw(*subview, toPixels, alpha, subviewClip);
        if (view.clipsToBounds()) canvas_.setClip(clip);
    }

private:
    void drawContent(const View& view, Size size, const AffineTransform& toPixels, float alpha) {
        if (auto* imageView = dynamic_cast<const ImageView*>(&view)) {
            ImagePtr image = imageView->displayedImage(time_);
            // Has no upper limit, so values above 1 reach the canvas.
            float brightness = std::max(0.0f, imageView->brightness());
            if (image)
                canvas_.drawImage(image, size, toPixels,
                                  {brightness, brightness, brightness, alpha});
        } else if (auto* field = dynamic_cast<const TextField*>(&view)) {
            TextStyle style{field->fontSize(), field->isBold(), field->textColor(),
                            field->textAlignment()};
            canvas_.drawText(field->text(), style, size, toPixels, alpha);
        }
    }

    Canvas& canvas_;
    double time_;
};

}  // namespace

void ViewRenderer::render(View& root, Canvas& canvas, const AffineTransform& windowToPixels,
                          double time, std::optional<Rect> clip) {
    // The walk sets a clip only at clipping views, so the starting one must be set here.
    canvas.setClip(clip);
    TreeWalk(canvas, time).draw(root, windowToPixels, 1, clip);
    canvas.setClip(std::nullopt);
    canvas.finishFrame();
}

}  // namespace platform

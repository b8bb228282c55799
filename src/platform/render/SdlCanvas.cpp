/*
 * Draws rectangles, pictures and text in output pixels through an SDL renderer that it does not
 * own. Pictures and text become textures at first use, are stamped with the current frame number
 * whenever they are used, and are released by finishFrame() when they grow stale. Both kinds end
 * in drawTexture(), which chooses between a plain copy and two triangles. The canvas must be
 * destroyed before the renderer, because its destructor still releases textures. finishFrame()
 * belongs after the drawing of each frame, since it alone advances the frame number.
 */
#include "SdlCanvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"

namespace platform {

namespace {

constexpr const char* kRegularFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kBoldFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
// Frames a texture may go unused before it is released (it is rebuilt when needed again).
constexpr uint64_t kImageTextureFrames = 600;
// The pixel size is part of a text's key, so text that changes scale leaves one texture behind for
// each size until this many frames have passed.
constexpr uint64_t kTextTextureFrames = 120;
// Transparent pixels kept around the visible part of a picture: smooth scaling mixes each
// pixel with its neighbours, so the edge of the drawn part must be transparent too.
constexpr int kVisibleMargin = 2;
// How far from a whole number a placement may be and still count as whole pixels.
constexpr float kPixelTolerance = 1e-4f;

Uint8 toByte(float channel) {
    return static_cast<Uint8>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
}

// Opacity scales alpha alone: alpha 0.5 at opacity 0.5 gives 63.75, stored as 64.
SDL_Color modulationOf(Color color, float opacity) {
    return {toByte(color.r), toByte(color.g), toByte(color.b), toByte(color.a * opacity)};
}

// Mirroring passes this test, since a or d may be negative; callers have to handle the swapped
// corners. A quarter turn does not pass.
bool isAxisAligned(const AffineTransform& t) {
    return t.b == 0 && t.c == 0;
}

// One scale for both directions, the square root of the area's growth: 2 across and 8 down give 4.
// The absolute value keeps mirrored transforms valid.
float areaScale(const AffineTransform& t) {
    return std::sqrt(std::fabs(t.a * t.d - t.b * t.c));
}

bool isWhole(float value) {
    return std::fabs(value - std::round(value)) < kPixelTolerance;
}

// The picture's visible pixels grown by the margin, kept inside the picture; empty when no
// pixel shows.
SDL_Rect visibleArea(const Image& image) {
    const Image::PixelBox& box = image.visibleBox();
    if (box.isEmpty()) return {0, 0, 0, 0};
    // Near an edge the margin shrinks: a box from 1 to 6 in a picture 20 pixels wide grows to 0 to
    // 8, not -1 to 8.
    const int left = std::max(0, box.x - kVisibleMargin);
    const int top = std::max(0, box.y - kVisibleMargin);
    const int right = std::min(image.width(), box.x + box.width + kVisibleMargin);
    const int bottom = std::min(image.height(), box.y + box.height + kVisibleMargin);
    return {left, top, right - left, bottom - top};
}

}  // namespace

SdlCanvas::SdlCanvas(SDL_Renderer* renderer) : renderer_(renderer) {
    SDL_RendererInfo info;
    // Decides in mayCropTo() how freely pictures may be cropped; a failed query counts as
    // software.
    accelerated_ =
        SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_ACCELERATED);
    // Not fatal: fontFor() then gives no font and text is left out, while everything else still
    // draws.
    if (TTF_Init() != 0) Log::format("Text rendering unavailable: %s", TTF_GetError());
    // Applies to fillRect(), whose colours may be translucent. Textures carry their own blend
    // mode.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

SdlCanvas::~SdlCanvas() {
    for (auto& [id, entry] : imageTextures_)
        SDL_DestroyTexture(entry.texture);
    for (auto& [key, entry] : textTextures_)
        SDL_DestroyTexture(entry.texture);
    // Fonts must be closed while the font library is still running, so this comes before
    // TTF_Quit().
    for (auto& [size, font] : fonts_)
        TTF_CloseFont(font);
    if (TTF_WasInit()) TTF_Quit();
}

int SdlCanvas::pixelWidth() const {
    int width = 0;
    SDL_GetRendererOutputSize(renderer_, &width, nullptr);
    return width;
}

int SdlCanvas::pixelHeight() const {
    int height = 0;
    SDL_GetRendererOutputSize(renderer_, nullptr, &height);
    return height;
}

void SdlCanvas::clear(Color color) {
    SDL_Color c = modulationOf(color, 1);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderClear(renderer_);
}

void SdlCanvas::setClip(std::optional<Rect> pixels) {
    // Reset first, so that a usable clip, or none, ends the effect of an earlier empty one. While
    // the flag is set, the drawing methods return at once and the renderer keeps its previous
    // clip.
    clipIsEmpty_ = false;
    if (!pixels) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    int left = static_cast<int>(std::lround(pixels->minX()));
    int top = static_cast<int>(std::lround(pixels->minY()));
    int right = static_cast<int>(std::lround(pixels->maxX()));
    int bottom = static_cast<int>(std::lround(pixels->maxY()));
    if (right <= left || bottom <= top) {
        clipIsEmpty_ = true;  // SDL treats an empty clip rectangle as no clip at all
        return;
    }
    SDL_Rect rect{left, top, right - left, bottom - top};
    SDL_RenderSetClipRect(renderer_, &rect);
}

void SdlCanvas::fillRect(Size size, const AffineTransform& toPixels, Color color) {
    SDL_Color c = modulationOf(color, 1);
    if (clipIsEmpty_ || c.a == 0 || size.width <= 0 || size.height <= 0) return;
    if (isAxisAligned(toPixels)) {
        Point origin = toPixels.apply({0, 0});
        Point corner = toPixels.apply({size.width, size.height});
        // Mirroring swaps the corners, so the smaller one is taken as the origin. With a of -1, tx
        // of 50 and a width of 10, they lie at 50 and 40, giving x 40 and width 10.
        SDL_FRect rect{std::min(origin.x, corner.x), std::min(origin.y, corner.y),
                       std::fabs(corner.x - origin.x), std::fabs(corner.y - origin.y)};
        SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
        SDL_RenderFillRectF(renderer_, &rect);
        return;
    }
    Point corners[4] = {toPixels.apply({0, 0}), toPixels.apply({size.width, 0}),
                        toPixels.apply({0, size.height}),
                        toPixels.apply({size.width, size.height})};
    SDL_Vertex vertices[4];
    for (int i = 0; i < 4; ++i)
        vertices[i] = SDL_Vertex{{corners[i].x, corners[i].y}, c, {0, 0}};
    // Two triangles sharing the diagonal from corner 1 to corner 2. The corners run top left, top
    // right, bottom left, bottom right, so the order differs from a walk around the outline.
    const int indices[6] = {0, 1, 2, 1, 3, 2};
    SDL_RenderGeometry(renderer_, nullptr, vertices, 4, indices, 6);
}

void SdlCanvas::drawImage(const std::shared_ptr<const Image>& image, Size size,
                          const AffineTransform& toPixels, Color modulation) {
    if (!image || clipIsEmpty_ || modulation.a <= 0 || size.width <= 0 || size.height <= 0) return;
    const ImageTexture* entry = textureFor(image);
    if (!entry || entry->visible.w == 0) return;  // a wholly transparent picture leaves no mark
    SDL_Color tint = modulationOf(modulation, 1);
    // Opaque pictures drawn at full alpha need no blending, which is much faster in software.
    SDL_SetTextureBlendMode(
        entry->texture, entry->opaque && tint.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    if (!mayCropTo(*entry, size, toPixels)) {
        drawTexture(entry->texture, size, toPixels, tint, {});
        return;
    }
    // Only the visible part, placed where it lies in the whole picture: the transparent rest
    // would blend to the pixels already there, at the cost of rasterising all of it.
    const SDL_Rect& part = entry->visible;
    const float width = static_cast<float>(image->width());
    const float height = static_cast<float>(image->height());
    // Fractions of the whole picture. If pixels 20 to 50 of 100 are visible and the picture is
    // drawn 50 units wide, the area runs from 0.2 to 0.5: the part is moved by 10 units and drawn
    // 15 wide.
    SourceArea area{part.x / width, part.y / height, (part.x + part.w) / width,
                    (part.y + part.h) / height};
    // The shift is made in the caller's units before the transform, so that it is scaled and
    // rotated along with the picture.
    AffineTransform placed =
        AffineTransform::makeTranslation(area.u0 * size.width, area.v0 * size.height)
            .concat(toPixels);
    drawTexture(entry->texture,
                {(area.u1 - area.u0) * size.width, (area.v1 - area.v0) * size.height}, placed, tint,
                area);
}

// Tells whether drawing only the visible part may replace drawing the whole picture.
bool SdlCanvas::mayCropTo(const ImageTexture& entry, Size size,
                          const AffineTransform& toPixels) const {
    int width = 0, height = 0;
    SDL_QueryTexture(entry.texture, nullptr, nullptr, &width, &height);
    if (entry.visible.w == width && entry.visible.h == height) return false;  // nothing to gain
    // The software test below allows an error that grows with the picture: one 200 pixels wide
    // must land on a width within 0.02 of 200. Its position must be whole as well.
    if (accelerated_) return true;
    // In software, only where every picture pixel lands on one whole output pixel.
    return isAxisAligned(toPixels) &&
           std::fabs(std::fabs(toPixels.a * size.width) - width) < kPixelTolerance * width &&
           std::fabs(std::fabs(toPixels.d * size.height) - height) < kPixelTolerance * height &&
           isWhole(toPixels.tx) && isWhole(toPixels.ty);
}

// Renders the text at its final pixel size, so that it need not be stretched, then converts the
// measurements back to the caller's units to align and cut it within the rectangle.
void SdlCanvas::drawText(const std::string& text, const TextStyle& style, Size size,
                         const AffineTransform& toPixels, float opacity) {
    if (text.empty() || clipIsEmpty_ || opacity <= 0 || size.width <= 0 || size.height <= 0) return;
    float scale = areaScale(toPixels);
    int pixelSize = static_cast<int>(std::lround(style.pointSize * scale));
    // Also guards the divisions by scale below: a scale of 0 gives a pixel size of 0 and ends
    // here.
    if (pixelSize <= 0) return;
    const TextTexture* rendered = textTextureFor(text, pixelSize, style.bold);
    if (!rendered) return;

    // Text size in the caller's units, then the part of it that fits the rectangle.
    float width = rendered->width / scale;
    float height = rendered->height / scale;
    float left = 0;
    // Text wider than its rectangle gets a negative left edge and loses both ends: 120 units
    // centred in 100 start at -10, so the part from 10/120 to 110/120 is shown.
    if (style.alignment == TextAlignment::Center) left = (size.width - width) / 2;
    if (style.alignment == TextAlignment::Right) left = size.width - width;
    float top = (size.height - height) / 2;
    float visibleLeft = std::max(left, 0.0f);
    float visibleTop = std::max(top, 0.0f);
    float visibleRight = std::min(left + width, size.width);
    float visibleBottom = std::min(top + height, size.height);
    if (visibleRight <= visibleLeft || visibleBottom <= visibleTop) return;
    SourceArea area{(visibleLeft - left) / width, (visibleTop - top) / height,
                    (visibleRight - left) / width, (visibleBottom - top) / height};
    AffineTransform placed =
        AffineTransform::makeTranslation(visibleLeft, visibleTop).concat(toPixels);
    drawTexture(rendered->texture, {visibleRight - visibleLeft, visibleBottom - visibleTop}, placed,
                modulationOf(style.color, opacity), area);
}

void SdlCanvas::finishFrame() {
    for (auto it = imageTextures_.begin(); it != imageTextures_.end();) {
        // A picture that no longer exists loses its texture at once, however recently it was
        // drawn. Otherwise age decides, as for text below: a text last used in frame 100 stays
        // through frame 220 and goes in frame 221.
        if (it->second.image.expired() || it->second.lastFrame + kImageTextureFrames < frame_) {
            SDL_DestroyTexture(it->second.texture);
            // Erasing invalidates the iterator, so the loop goes on from the one returned.
            it = imageTextures_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = textTextures_.begin(); it != textTextures_.end();) {
        if (it->second.lastFrame + kTextTextureFrames < frame_) {
            SDL_DestroyTexture(it->second.texture);
            it = textTextures_.erase(it);
        } else {
            ++it;
        }
    }
    ++frame_;
}

// The result points into the cache and may be gone after finishFrame(), so it must not be kept
// between frames. Pixels are uploaded once per picture id; a later call with the same id reuses
// them.
const SdlCanvas::ImageTexture* SdlCanvas::textureFor(const std::shared_ptr<const Image>& image) {
    auto found = imageTextures_.find(image->id());
    if (found != imageTextures_.end()) {
        found->second.lastFrame = frame_;
        return &found->second;
    }
    SDL_Texture* texture =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                          image->width(), image->height());
    if (!texture) {
        Log::format("Cannot make a texture of %dx%d pixels: %s", image->width(), image->height(),
                    SDL_GetError());
        // Nothing is stored on failure, so the next draw of this picture tries again.
        return nullptr;
    }
    SDL_UpdateTexture(texture, nullptr, image->pixels().data(), image->width() * 4);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    // An opaque picture is visible all over, which saves looking for its visible box.
    const bool opaque = image->isOpaque();
    return &(imageTextures_[image->id()] = ImageTexture{
                 texture, image, frame_, opaque,
                 opaque ? SDL_Rect{0, 0, image->width(), image->height()} : visibleArea(*image)});
}

const SdlCanvas::TextTexture* SdlCanvas::textTextureFor(const std::string& text, int pixelSize,
                                                        bool bold) {
    // Colour and opacity are not in the key: one white texture serves every tint.
    TextKey key{text, pixelSize, bold};
    auto found = textTextures_.find(key);
    if (found != textTextures_.end()) {
        found->second.lastFrame = frame_;
        return &found->second;
    }
    TTF_Font* font = fontFor(pixelSize, bold);
    if (!font) return nullptr;
    // Rendered white; the colour comes from the texture modulation.
    SDL_Surface* surface =
        TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!surface) return nullptr;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
    // The size is read before the surface is freed, and the texture is checked only afterwards, so
    // the surface is released on failure too.
    TextTexture entry{texture, surface->w, surface->h, frame_};
    SDL_FreeSurface(surface);
    if (!texture) return nullptr;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    return &(textTextures_[key] = entry);
}

// Opens each size and weight once and keeps it until the canvas is destroyed.
TTF_Font* SdlCanvas::fontFor(int pixelSize, bool bold) {
    auto found = fonts_.find({pixelSize, bold});
    if (found != fonts_.end()) return found->second;
    const char* path = bold ? kBoldFontPath : kRegularFontPath;
    TTF_Font* font = TTF_WasInit() ? TTF_OpenFont(path, pixelSize) : nullptr;
    if (!font) {
        // Logged once per canvas, whatever the size or weight, because a failed font is not
        // remembered and is tried again at each request.
        if (!fontMissingReported_) Log::format("Cannot open the font %s: %s", path, TTF_GetError());
        fontMissingReported_ = true;
        return nullptr;
    }
    fonts_[{pixelSize, bold}] = font;
    return font;
}

// Here size is that of the drawn part, not of the whole texture, and area says which fraction of
// the texture fills it.
void SdlCanvas::drawTexture(SDL_Texture* texture, Size size, const AffineTransform& toPixels,
                            SDL_Color modulation, const SourceArea& area) {
    if (modulation.a == 0) return;
    int textureWidth = 0, textureHeight = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &textureWidth, &textureHeight);
    if (isAxisAligned(toPixels) && toPixels.a != 0 && toPixels.d != 0) {
        // Plain scaling and translation: the renderer's copy is faster and smoother.
        SDL_Rect source{static_cast<int>(std::lround(area.u0 * textureWidth)),
                        static_cast<int>(std::lround(area.v0 * textureHeight)), 0, 0};
        // Rounding both edges and subtracting keeps the part within its bounds: 10/120 to 110/120
        // of a texture 120 pixels wide gives x 10 and width 100.
        source.w = static_cast<int>(std::lround(area.u1 * textureWidth)) - source.x;
        source.h = static_cast<int>(std::lround(area.v1 * textureHeight)) - source.y;
        if (source.w <= 0 || source.h <= 0) return;
        Point origin = toPixels.apply({0, 0});
        Point corner = toPixels.apply({size.width, size.height});
        SDL_FRect target{std::min(origin.x, corner.x), std::min(origin.y, corner.y),
                         std::fabs(corner.x - origin.x), std::fabs(corner.y - origin.y)};
        int flip = SDL_FLIP_NONE;
        // The target rectangle has no direction, so a mirrored transform must be passed on as a
        // flip.
        if (toPixels.a < 0) flip |= SDL_FLIP_HORIZONTAL;
        if (toPixels.d < 0) flip |= SDL_FLIP_VERTICAL;
        // Set before every copy, because a cached texture keeps the tint of its previous use.
        SDL_SetTextureColorMod(texture, modulation.r, modulation.g, modulation.b);
        SDL_SetTextureAlphaMod(texture, modulation.a);
        SDL_RenderCopyExF(renderer_, texture, &source, &target, 0, nullptr,
                          static_cast<SDL_RendererFlip>(flip));
        return;
    }
    // A transform that flattens the picture to a line leaves nothing to draw. Unrotated ones with
    // a zero scale arrive here too.
    if (toPixels.a * toPixels.d - toPixels.b * toPixels.c == 0) return;
    // On this path the vertices carry the tint, so what an earlier copy left on the texture is set
    // back to neutral.
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
    const Point corners[4] = {{0, 0}, {size.width, 0}, {0, size.height}, {size.width, size.height}};
    const SDL_FPoint coordinates[4] = {
        {area.u0, area.v0}, {area.u1, area.v0}, {area.u0, area.v1}, {area.u1, area.v1}};
    SDL_Vertex vertices[4];
    for (int i = 0; i < 4; ++i) {
        Point p = toPixels.apply(corners[i]);
        vertices[i] = SDL_Vertex{{p.x, p.y}, modulation, coordinates[i]};
    }
    const int indices[6] = {0, 1, 2, 1, 3, 2};
    SDL_RenderGeometry(renderer_, texture, vertices, 4, indices, 6);
}

}  // namespace platform

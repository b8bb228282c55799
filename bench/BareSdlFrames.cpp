/*
 * Turns canvas drawing into lists of ready-made SDL calls, then replays a list without going back
 * to the code that drew it. `record` hands its callback a `Recorder`, which works out placement,
 * colours and blending once and appends a `Call` per operation to the newest frame. Pictures
 * become textures through `textureOf`, and the calls keep raw pointers into that cache, so its
 * entries stay until the destructor. `draw` only walks a frame recorded earlier and issues its
 * calls in order.
 */
#include "BareSdlFrames.h"

#include <algorithm>
#include <cmath>

namespace {

// Clamping first keeps the cast within 0 to 255 for channels outside 0 to 1; 0.5 gives 127.5,
// which rounds to 128.
Uint8 toByte(float channel) {
    return static_cast<Uint8>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
}

SDL_Color colourOf(platform::Color color) {
    return {toByte(color.r), toByte(color.g), toByte(color.b), toByte(color.a)};
}

// The rectangle (0, 0, size) placed by `toPixels`: as a rectangle and flips when it stays
// upright, else as its four corners.
void place(platform::Size size, const platform::AffineTransform& toPixels, SDL_Color color,
           bool& axisAligned, SDL_FRect& target, int& flip, SDL_Vertex (&corners)[4]) {
    // The test is exact, so a quarter turn, with its scale in b and c, goes by the corners too.
    axisAligned = toPixels.b == 0 && toPixels.c == 0;
    const platform::Point origin = toPixels.apply({0, 0});
    const platform::Point corner = toPixels.apply({size.width, size.height});
    // A negative scale puts the far corner before the origin, hence the minimum and absolute size.
    // With a = -1, width 100 and the origin landing at x 300, the far corner is at 200: the target
    // starts at 200, is 100 wide and is flipped horizontally.
    target = {std::min(origin.x, corner.x), std::min(origin.y, corner.y),
              std::fabs(corner.x - origin.x), std::fabs(corner.y - origin.y)};
    flip = (toPixels.a < 0 ? SDL_FLIP_HORIZONTAL : 0) | (toPixels.d < 0 ? SDL_FLIP_VERTICAL : 0);
    // `kQuad` in `draw` relies on this order: top left, top right, bottom left, bottom right.
    const platform::Point points[4] = {
        {0, 0}, {size.width, 0}, {0, size.height}, {size.width, size.height}};
    const SDL_FPoint uv[4] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (int i = 0; i < 4; ++i) {
        const platform::Point p = toPixels.apply(points[i]);
        corners[i] = SDL_Vertex{{p.x, p.y}, color, uv[i]};
    }
}

}  // namespace

class BareSdlFrames::Recorder final : public platform::Canvas {
public:
    Recorder(BareSdlFrames& frames, std::vector<Call>& calls, int width, int height)
        : frames_(frames), calls_(calls), width_(width), height_(height) {}

    int pixelWidth() const override { return width_; }
    int pixelHeight() const override { return height_; }
    void clear(platform::Color color) override {
        Call call;
        call.kind = Call::Kind::Clear;
        call.color = colourOf(color);
        calls_.push_back(call);
    }
    void setClip(std::optional<platform::Rect> pixels) override {
        Call call;
        call.kind = Call::Kind::Clip;
        if (pixels) {
            call.clipped = true;
            const int left = static_cast<int>(std::lround(pixels->minX()));
            const int top = static_cast<int>(std::lround(pixels->minY()));
            // Edges are rounded, not the size, so clips that share an edge still meet. From 10.4
            // to 20.6 becomes 10 to 21, a width of 11, where rounding 10.2 would give 10.
            call.clip = {left, top, static_cast<int>(std::lround(pixels->maxX())) - left,
                         static_cast<int>(std::lround(pixels->maxY())) - top};
        }
        calls_.push_back(call);
    }
    void fillRect(platform::Size size, const platform::AffineTransform& toPixels,
                  platform::Color color) override {
        Call call;
        call.kind = Call::Kind::Fill;
        call.color = colourOf(color);
        place(size, toPixels, call.color, call.axisAligned, call.target, call.flip, call.corners);
        calls_.push_back(call);
    }
    void drawImage(const std::shared_ptr<const platform::Image>& image, platform::Size size,
                   const platform::AffineTransform& toPixels, platform::Color modulation) override {
        if (!image) return;
        Call call;
        call.kind = Call::Kind::Picture;
        bool opaque = false;
        call.texture = frames_.textureOf(image, opaque);
        call.color = colourOf(modulation);
        // Blending is skipped only when neither the pixels nor the modulation let anything
        // through; an opaque picture at alpha 0.5 (128) still blends.
        call.blend = opaque && call.color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
        place(size, toPixels, call.color, call.axisAligned, call.target, call.flip, call.corners);
        calls_.push_back(call);
    }
    // Neither screen measured shows text.
    void drawText(const std::string&, const platform::TextStyle&, platform::Size,
                  const platform::AffineTransform&, float) override {}
    void finishFrame() override {}

private:
    BareSdlFrames& frames_;
    std::vector<Call>& calls_;
    int width_, height_;
};

BareSdlFrames::BareSdlFrames(int pixelWidth, int pixelHeight) {
    surface_ =
        SDL_CreateRGBSurfaceWithFormat(0, pixelWidth, pixelHeight, 32, SDL_PIXELFORMAT_RGB888);
    if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
    // Set once for all fills, upright or turned; pictures use the blend mode of their texture
    // instead.
    if (renderer_) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

BareSdlFrames::~BareSdlFrames() {
    // Textures go before the renderer, which would otherwise free them itself, and the surface
    // goes last because the renderer draws into it.
    for (auto& [id, texture] : textures_)
        SDL_DestroyTexture(texture.texture);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

SDL_Texture* BareSdlFrames::textureOf(const std::shared_ptr<const platform::Image>& image,
                                      bool& opaque) {
    auto found = textures_.find(image->id());
    if (found != textures_.end()) {
        opaque = found->second.opaque;
        return found->second.texture;
    }
    SDL_Texture* texture =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                          image->width(), image->height());
    // A failure isn't cached, so the next use of the image tries again; `draw` skips the call that
    // holds the null texture.
    if (!texture) return nullptr;
    SDL_UpdateTexture(texture, nullptr, image->pixels().data(), image->width() * 4);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    const auto pixels = image->pixels();
    opaque = true;
    // Looks at every fourth byte, the alpha, and stops at the first that isn't 255.
    for (size_t i = 3; i < pixels.size() && opaque; i += 4)
        opaque = pixels[i] == 255;
    textures_[image->id()] = Texture{image, texture, opaque};
    return texture;
}

void BareSdlFrames::record(const std::function<void(platform::Canvas&)>& drawFrame) {
    frames_.emplace_back();
    // The recorder holds a reference into `frames_`, which another `emplace_back` could move, so
    // it lives no longer than this call.
    Recorder recorder(*this, frames_.back(), surface_->w, surface_->h);
    drawFrame(recorder);
}

void BareSdlFrames::draw(size_t index) {
    static const int kQuad[6] = {0, 1, 2, 1, 3, 2};
    for (const Call& call : frames_.at(index)) {
        switch (call.kind) {
            case Call::Kind::Clear:
                SDL_SetRenderDrawColor(renderer_, call.color.r, call.color.g, call.color.b, 255);
                SDL_RenderClear(renderer_);
                break;
            case Call::Kind::Clip:
                // The clip stays on the renderer until the next Clip call, even into the next
                // frame drawn.
                SDL_RenderSetClipRect(renderer_, call.clipped ? &call.clip : nullptr);
                break;
            case Call::Kind::Fill:
                SDL_SetRenderDrawColor(renderer_, call.color.r, call.color.g, call.color.b,
                                       call.color.a);
                if (call.axisAligned)
                    SDL_RenderFillRectF(renderer_, &call.target);
                else
                    SDL_RenderGeometry(renderer_, nullptr, call.corners, 4, kQuad, 6);
                break;
            case Call::Kind::Picture:
                if (!call.texture) break;
                // Set at each use, since calls sharing a texture can differ in blend and tint.
                SDL_SetTextureBlendMode(call.texture, call.blend);
                if (call.axisAligned) {
                    SDL_SetTextureColorMod(call.texture, call.color.r, call.color.g, call.color.b);
                    SDL_SetTextureAlphaMod(call.texture, call.color.a);
                    SDL_RenderCopyExF(renderer_, call.texture, nullptr, &call.target, 0, nullptr,
                                      static_cast<SDL_RendererFlip>(call.flip));
                } else {
                    // The corners already carry the tint, so this clears what an upright draw of
                    // the same texture left behind.
                    SDL_SetTextureColorMod(call.texture, 255, 255, 255);
                    SDL_SetTextureAlphaMod(call.texture, 255);
                    SDL_RenderGeometry(renderer_, call.texture, call.corners, 4, kQuad, 6);
                }
                break;
        }
    }
}

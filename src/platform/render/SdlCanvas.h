#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>

#include "platform/render/Canvas.h"

namespace platform {

// Canvas on an SDL_Renderer (window or software surface). Image textures are cached by
// Image::id() and text textures by their text and look; both are dropped when unused.
class SdlCanvas final : public Canvas {
public:
    // The renderer must outlive the canvas.
    explicit SdlCanvas(SDL_Renderer* renderer);
    ~SdlCanvas() override;
    SdlCanvas(const SdlCanvas&) = delete;
    SdlCanvas& operator=(const SdlCanvas&) = delete;

    int pixelWidth() const override;
    int pixelHeight() const override;
    void clear(Color color) override;
    void setClip(std::optional<Rect> pixels) override;
    void fillRect(Size size, const AffineTransform& toPixels, Color color) override;
    void drawImage(const std::shared_ptr<const Image>& image, Size size,
                   const AffineTransform& toPixels, Color modulation) override;
    void drawText(const std::string& text, const TextStyle& style, Size size,
                  const AffineTransform& toPixels, float opacity) override;
    void finishFrame() override;

    size_t cachedImageTextureCount() const { return imageTextures_.size(); }

private:
    struct ImageTexture {
        SDL_Texture* texture = nullptr;
        std::weak_ptr<const Image> image;
        uint64_t lastFrame = 0;
        bool opaque = false;  // every pixel has full alpha
        // The pixels that can show (alpha above zero) with a margin that keeps smooth
        // scaling at its edges unchanged; empty when the whole picture is transparent.
        SDL_Rect visible{0, 0, 0, 0};
    };
    struct TextTexture {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
        uint64_t lastFrame = 0;
    };
    using TextKey = std::tuple<std::string, int, bool>;  // text, pixel size, bold
    // The part of a texture that is drawn, in texture coordinates 0..1.
    struct SourceArea {
        float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    };

    const ImageTexture* textureFor(const std::shared_ptr<const Image>& image);
    const TextTexture* textTextureFor(const std::string& text, int pixelSize, bool bold);
    TTF_Font* fontFor(int pixelSize, bool bold);
    // Whether drawing only the visible part of `entry` gives exactly the pixels of drawing
    // all of it at this placement.
    bool mayCropTo(const ImageTexture& entry, Size size, const AffineTransform& toPixels) const;
    void drawTexture(SDL_Texture* texture, Size size, const AffineTransform& toPixels,
                     SDL_Color modulation, const SourceArea& area);

    SDL_Renderer* renderer_;
    // A GPU renderer samples a sub-rectangle exactly as the whole texture at the same
    // place; the software one rounds each rectangle's corners on its own.
    bool accelerated_ = false;
    std::unordered_map<uint64_t, ImageTexture> imageTextures_;
    std::map<TextKey, TextTexture> textTextures_;
    std::map<std::pair<int, bool>, TTF_Font*> fonts_;
    bool fontMissingReported_ = false;
    bool clipIsEmpty_ = false;
    uint64_t frame_ = 1;
};

}  // namespace platform

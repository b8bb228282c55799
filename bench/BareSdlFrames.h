#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/render/Canvas.h"

// Frames of the game recorded as plain SDL2 calls and drawn again the way a bare SDL2
// program draws: one clear, then per picture the whole texture copied to its place (turned
// ones as two triangles), fills and clips as they came, on the software renderer over a
// surface in memory, as the game's offscreen canvas draws.
class BareSdlFrames {
public:
    BareSdlFrames(int pixelWidth, int pixelHeight);
    ~BareSdlFrames();
    BareSdlFrames(const BareSdlFrames&) = delete;
    BareSdlFrames& operator=(const BareSdlFrames&) = delete;

    // Records the frame that `drawFrame` draws on the canvas it is given.
    void record(const std::function<void(platform::Canvas&)>& drawFrame);
    // Draws recorded frame `index`.
    void draw(size_t index);

private:
    struct Call {
        enum class Kind { Clear, Clip, Fill, Picture } kind = Kind::Clear;
        SDL_Texture* texture = nullptr;
        SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
        SDL_Color color{255, 255, 255, 255};
        bool axisAligned = true;
        SDL_FRect target{};
        int flip = SDL_FLIP_NONE;
        SDL_Vertex corners[4]{};
        bool clipped = false;
        SDL_Rect clip{};
    };
    class Recorder;

    SDL_Texture* textureOf(const std::shared_ptr<const platform::Image>& image, bool& opaque);

    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    struct Texture {
        std::shared_ptr<const platform::Image> image;
        SDL_Texture* texture = nullptr;
        bool opaque = false;
    };
    std::unordered_map<uint64_t, Texture> textures_;
    std::vector<std::vector<Call>> frames_;
};

/*
 * Holds a picture's size and its RGBA bytes, which are either given at construction or arrive
 * through a shared future. The factories check their input and return null rather than build a
 * picture with a zero or negative side. Asking a picture that is still being decoded for its
 * pixels or its coverage blocks until the future is ready. Coverage is settled on the first
 * request and then kept.
 */
#include "platform/media/Image.h"

#include <algorithm>
#include <atomic>

namespace platform {

namespace {

std::atomic<uint64_t> nextImageId{1};

size_t byteCount(int width, int height) {
    return static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
}

const uint8_t* bytesOf(const Image::Storage& storage) {
    if (const auto* vector = std::get_if<std::vector<uint8_t>>(&storage)) return vector->data();
    return std::get<std::unique_ptr<uint8_t[]>>(storage).get();
}

}  // namespace

// The view is taken from storage_ after the move, so storage_ must be declared before pixels_ in
// the class.
Image::Image(int width, int height, Storage rgba, std::string name)
    : width_(width),
      height_(height),
      storage_(std::move(rgba)),
      pixels_(bytesOf(storage_), byteCount(width, height)),
      name_(std::move(name)),
      id_(nextImageId++) {}

Image::Image(int width, int height, std::shared_future<LaterPixels> rgba, std::string name)
    : width_(width),
      height_(height),
      pending_(std::move(rgba)),
      name_(std::move(name)),
      id_(nextImageId++) {}

std::span<const uint8_t> Image::pixels() const {
    // get() returns a reference into the future's shared state, so the span stays good while
    // pending_ is held.
    if (pending_.valid()) return {bytesOf(pending_.get().rgba), byteCount(width_, height_)};
    return pixels_;
}

std::shared_ptr<Image> Image::fromPixels(int width, int height, std::vector<uint8_t> rgba,
                                         std::string name) {
    if (width <= 0 || height <= 0) return nullptr;
    if (rgba.size() != byteCount(width, height)) return nullptr;
    return std::make_shared<Image>(width, height, std::move(rgba), std::move(name));
}

std::shared_ptr<Image> Image::fromDecodedPixels(int width, int height,
                                                std::unique_ptr<uint8_t[]> rgba, std::string name) {
    // A bare array carries no length, so the caller must supply width * height * 4 bytes.
    if (width <= 0 || height <= 0 || !rgba) return nullptr;
    return std::make_shared<Image>(width, height, std::move(rgba), std::move(name));
}

std::shared_ptr<Image> Image::pixelsLater(int width, int height,
                                          std::shared_future<LaterPixels> pixels,
                                          std::string name) {
    if (width <= 0 || height <= 0 || !pixels.valid()) return nullptr;
    return std::make_shared<Image>(width, height, std::move(pixels), std::move(name));
}

const Image::PixelBox& Image::visibleBox() const {
    // Shares its flag with isOpaque(), so one scan answers both, even when threads ask at once.
    std::call_once(alphaScanned_, [this] { scanAlpha(); });
    return coverage_.visibleBox;
}

bool Image::isOpaque() const {
    std::call_once(alphaScanned_, [this] { scanAlpha(); });
    return coverage_.opaque;
}

void Image::scanAlpha() const {
    // Pixels decoded on another thread come with their coverage (waited for).
    if (pending_.valid())
        coverage_ = pending_.get().coverage;
    else
        coverage_ = coverageOf(pixels_.data(), width_, height_);
}

// In a 4x3 picture where only (1,1) and (2,1) have alpha, the box becomes {1, 1, 2, 1} and opaque
// is false.
Image::Coverage Image::coverageOf(const uint8_t* pixels, int width, int height) {
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    int left = width, right = -1, top = height, bottom = -1;
    bool opaque = true;
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = pixels + static_cast<size_t>(y) * rowBytes;
        int first = 0;
        while (first < width && row[first * 4 + 3] == 0)
            ++first;
        if (first == width) {
            opaque = false;
            continue;
        }
        int last = width - 1;
        // Needs no bounds check: the pixel at `first` has alpha and stops it.
        while (row[last * 4 + 3] == 0)
            --last;
        if (opaque) {
            for (int x = 0; x < width && opaque; ++x)
                opaque = row[x * 4 + 3] == 255;
        }
        left = std::min(left, first);
        right = std::max(right, last);
        top = std::min(top, y);
        bottom = y;
    }
    Coverage coverage;
    coverage.opaque = opaque;
    // right is still -1 if every row was blank, and the box then keeps its default.
    if (right >= 0) coverage.visibleBox = {left, top, right - left + 1, bottom - top + 1};
    return coverage;
}

}  // namespace platform

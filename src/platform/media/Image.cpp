/*
 * Wraps RGBA pixels, four bytes each, in an image with its own id. The factories return null for
 * sizes that are not positive, then move the buffer in without copying it.
 */
#include "platform/media/Image.h"

#include <atomic>

namespace platform {

namespace {

std::atomic<uint64_t> nextImageId{1};

size_t byteCount(int width, int height) {
    // Widened before multiplying: 30000 x 30000 x 4 is 3.6 billion, too much for a 32-bit int.
    return static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
}

const uint8_t* bytesOf(const Image::Storage& storage) {
    if (const auto* vector = std::get_if<std::vector<uint8_t>>(&storage)) return vector->data();
    return std::get<std::unique_ptr<uint8_t[]>>(storage).get();
}

}  // namespace

Image::Image(int width, int height, Storage rgba, std::string name)
    : width_(width),
      height_(height),
      storage_(std::move(rgba)),
      pixels_(bytesOf(storage_), byteCount(width, height)),
      name_(std::move(name)),
      id_(nextImageId++) {}

std::shared_ptr<Image> Image::fromPixels(int width, int height, std::vector<uint8_t> rgba,
                                         std::string name) {
    if (width <= 0 || height <= 0) return nullptr;
    // A 2x3 picture needs exactly 24 bytes.
    if (rgba.size() != byteCount(width, height)) return nullptr;
    return std::make_shared<Image>(width, height, std::move(rgba), std::move(name));
}

std::shared_ptr<Image> Image::fromDecodedPixels(int width, int height,
                                                std::unique_ptr<uint8_t[]> rgba, std::string name) {
    // The array carries no length, so the caller must supply width x height x 4 bytes.
    if (width <= 0 || height <= 0 || !rgba) return nullptr;
    return std::make_shared<Image>(width, height, std::move(rgba), std::move(name));
}

}  // namespace platform

#include "platform/media/Image.h"

#include <atomic>

namespace platform {

namespace {
std::atomic<uint64_t> nextImageId{1};
}

Image::Image(int width, int height, std::vector<uint8_t> rgba, std::string name)
    : width_(width),
      height_(height),
      pixels_(std::move(rgba)),
      name_(std::move(name)),
      id_(nextImageId++) {}

std::shared_ptr<Image> Image::fromPixels(int width, int height, std::vector<uint8_t> rgba,
                                         std::string name) {
    if (width <= 0 || height <= 0) return nullptr;
    if (rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) return nullptr;
    return std::make_shared<Image>(width, height, std::move(rgba), std::move(name));
}

}  // namespace platform

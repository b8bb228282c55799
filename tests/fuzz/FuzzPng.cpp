// Downloaded picture bytes: any bytes decode to a picture of the stated size or to none.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/media/Image.h"
#include "platform/media/ImageLoading.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto image = platform::imageWithData(std::vector<uint8_t>(data, data + size), "download");
    if (image && image->pixels().size() !=
                     static_cast<size_t>(image->width()) * static_cast<size_t>(image->height()) * 4)
        std::abort();
    return 0;
}

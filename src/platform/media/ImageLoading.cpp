#include "platform/media/ImageLoading.h"

#include <png.h>

#include <sys/resource.h>
#include <unistd.h>
#include <algorithm>

#include <csetjmp>
#include <cstring>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <new>
#include <string_view>
#include <system_error>
#include <thread>
#include <unordered_map>

#include "JobQueueThread.h"
#include "platform/core/Log.h"
#include "platform/store/FileAccess.h"
#include "platform/store/Folders.h"
#include "platform/store/Paths.h"

namespace platform {

namespace {

// Larger pictures are refused before any pixel memory is allocated.
constexpr uint64_t kMaxPixels = 64ull * 1000 * 1000;
// PNG files are never near this; reading stops here so a stray huge file cannot exhaust memory.
constexpr size_t kMaxFileBytes = 512u << 20;

// PNG bytes read straight from memory by libpng's full reader.
struct MemoryReader {
    const uint8_t* bytes;
    size_t size;
    size_t offset;
};

void readFromMemory(png_structp png, png_bytep out, png_size_t length) {
    auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
    if (reader->size - reader->offset < length) png_error(png, "the file ends early");
    std::memcpy(out, reader->bytes + reader->offset, length);
    reader->offset += length;
}

void silentWarning(png_structp, png_const_charp) {}
void errorToJump(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

uint32_t bigEndian32(const uint8_t* bytes) {
    return static_cast<uint32_t>(bytes[0]) << 24 | static_cast<uint32_t>(bytes[1]) << 16 |
           static_cast<uint32_t>(bytes[2]) << 8 | bytes[3];
}

// Whether the file is 8-bit RGBA without interlacing and without any chunk before its pixels
// that changes their colours (gamma, colour space, profile, significant bits): then its rows
// are the picture's pixels as they stand, exactly what the simplified reader would make of
// them. Every picture the game is built with is such a file.
bool isPlainRGBA(const uint8_t* bytes, size_t size) {
    constexpr size_t kSignature = 8, kChunkFrame = 12, kHeaderLength = 13;
    if (size < kSignature + kChunkFrame + kHeaderLength || png_sig_cmp(bytes, 0, kSignature) != 0)
        return false;
    const uint8_t* header = bytes + kSignature;
    if (bigEndian32(header) != kHeaderLength || std::memcmp(header + 4, "IHDR", 4) != 0)
        return false;
    const uint8_t* fields = header + 8;
    constexpr uint8_t kRGBA = 6;
    if (fields[8] != 8 || fields[9] != kRGBA || fields[12] != 0) return false;
    for (size_t at = kSignature + kChunkFrame + kHeaderLength; at + kChunkFrame <= size;) {
        const uint32_t length = bigEndian32(bytes + at);
        const char* type = reinterpret_cast<const char*>(bytes + at + 4);
        if (std::memcmp(type, "IDAT", 4) == 0) return true;
        for (const char* colourChunk : {"gAMA", "cHRM", "sRGB", "iCCP", "sBIT", "PLTE", "tRNS"})
            if (std::memcmp(type, colourChunk, 4) == 0) return false;
        if (length > size - at - kChunkFrame) return false;
        at += kChunkFrame + length;
    }
    return false;
}

// Only trivially destructible locals between setjmp and the libpng calls, so that the jump
// skips no destructor.
bool readPlainRows(png_structp png, png_infop info, MemoryReader* reader, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_read_fn(png, reader, readFromMemory);
    // Each chunk's CRC still guards the compressed data; zlib's second checksum over the
    // inflated bytes only costs time.
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
    png_read_info(png, info);
    png_read_image(png, rows);
    return true;
}

// The rows of a plain RGBA file straight into `pixels`; false if libpng reports a fault.
bool decodePlainRGBA(const uint8_t* bytes, size_t size, uint32_t width, uint32_t height,
                     uint8_t* pixels) {
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, errorToJump, silentWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    std::vector<png_bytep> rows(height);
    for (uint32_t y = 0; y < height; ++y)
        rows[y] = pixels + static_cast<size_t>(y) * width * 4;
    MemoryReader reader{bytes, size, 0};
    const bool ok = readPlainRows(png, info, &reader, rows.data());
    png_destroy_read_struct(&png, &info, nullptr);
    return ok;
}

// Reads the header of PNG bytes into `png`; false (with the reason in `why`, `png` freed)
// when the header is damaged or the size is beyond what a picture may have.
bool beginRead(png_image& png, const uint8_t* bytes, size_t size, std::string* why) {
    if (size == 0) {
        *why = "the file is empty";
        return false;
    }
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, bytes, size)) {
        *why = png.message;
        png_image_free(&png);
        return false;
    }
    uint64_t pixelCount = static_cast<uint64_t>(png.width) * png.height;
    if (png.width == 0 || png.height == 0 || pixelCount > kMaxPixels) {
        *why = "its size " + std::to_string(png.width) + "x" + std::to_string(png.height) +
               " is beyond what a picture may have";
        png_image_free(&png);
        return false;
    }
    return true;
}

struct PixelSize {
    int width;
    int height;
};

// The size PNG bytes declare in their header; null as beginRead() says.
std::optional<PixelSize> declaredSize(const uint8_t* bytes, size_t size, std::string* why) {
    png_image png;
    if (!beginRead(png, bytes, size, why)) return std::nullopt;
    png_image_free(&png);
    return PixelSize{static_cast<int>(png.width), static_cast<int>(png.height)};
}

struct DecodedPixels {
    int width;
    int height;
    std::unique_ptr<uint8_t[]> rgba;
};

// Decodes PNG bytes to RGBA; on failure null, with the reason in `why`.
std::optional<DecodedPixels> decodePixels(const uint8_t* bytes, size_t size, std::string* why) {
    png_image png;
    if (!beginRead(png, bytes, size, why)) return std::nullopt;
    png.format = PNG_FORMAT_RGBA;
    // Not cleared first: the decoder writes every byte.
    std::unique_ptr<uint8_t[]> pixels(new (std::nothrow) uint8_t[PNG_IMAGE_SIZE(png)]);
    if (!pixels) {
        png_image_free(&png);
        *why = "there is no memory for its pixels";
        return std::nullopt;
    }
    DecodedPixels decoded{static_cast<int>(png.width), static_cast<int>(png.height), nullptr};
    // The faster reader where it makes the same pixels; should it fail, the simplified one
    // decides (and gives the reason).
    if (isPlainRGBA(bytes, size) &&
        decodePlainRGBA(bytes, size, png.width, png.height, pixels.get())) {
        png_image_free(&png);
        decoded.rgba = std::move(pixels);
        return decoded;
    }
    if (!png_image_finish_read(&png, nullptr, pixels.get(), 0, nullptr)) {
        *why = png.message;
        png_image_free(&png);
        return std::nullopt;
    }
    decoded.rgba = std::move(pixels);
    return decoded;
}

// Decodes PNG bytes; on failure null, with the reason in `why` when asked for.
ImagePtr decodePNG(const uint8_t* bytes, size_t size, std::string name,
                   std::string* why = nullptr) {
    std::string reason;
    auto decoded = decodePixels(bytes, size, &reason);
    if (!decoded) {
        if (why) *why = std::move(reason);
        return nullptr;
    }
    return Image::fromDecodedPixels(decoded->width, decoded->height, std::move(decoded->rgba),
                                    std::move(name));
}

// The thread that decodes the pictures wanted later, one after the other in the order asked.
// Its priority is lowered (a higher nice value), so that it takes no processor time from the
// frames being drawn meanwhile.
JobQueueThread& laterDecodes() {
    static JobQueueThread* decodes = new JobQueueThread([] {
        constexpr int kNiceness = 10;
        // Only this thread: on Linux a nice value is per thread. Left as it is if refused.
        ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), kNiceness);
    });
    return *decodes;
}

// Runs `decode` on a new thread; here and now should no thread be had (the system's limit).
void decodeOnAThreadOfItsOwn(std::packaged_task<Image::LaterPixels()> decode) {
    auto task = std::make_shared<std::packaged_task<Image::LaterPixels()>>(std::move(decode));
    try {
        std::thread([task] { (*task)(); }).detach();
    } catch (const std::system_error&) {
        (*task)();
    }
}

// The pixels of a file whose header was read, decoded on this (background) thread, with
// their coverage. Should they turn out damaged after all, the picture stays transparent, and
// the log says why.
Image::LaterPixels decodeLater(const std::vector<uint8_t>& bytes, const std::string& path,
                               int width, int height) {
    std::string why;
    auto decoded = decodePixels(bytes.data(), bytes.size(), &why);
    if (decoded && decoded->width == width && decoded->height == height) {
        const Image::Coverage coverage = Image::coverageOf(decoded->rgba.get(), width, height);
        return {std::move(decoded->rgba), coverage};
    }
    Log::format("Cannot load picture %s: %s", path.c_str(), why.c_str());
    return {std::vector<uint8_t>(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0),
            Image::Coverage{}};
}

// libpng reports errors by longjmp: the functions below keep only trivially destructible
// locals between setjmp and the libpng calls so that the jump skips no destructor.
void appendToVector(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void noFlush(png_structp) {}

bool writePNGRows(png_structp png, png_infop info, const Image& image, png_bytep* rows,
                  std::vector<uint8_t>* out) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, out, appendToVector, noFlush);
    // Speed over size: level 1 without row filters is several times faster than the
    // defaults, which matters for screenshots taken while the game runs.
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width()),
                 static_cast<png_uint_32>(image.height()), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_set_rows(png, info, rows);
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    return true;
}

struct NamedImageCache {
    std::mutex mutex;
    std::unordered_map<std::string, ImagePtr> images;
};

NamedImageCache& namedImageCache() {
    static NamedImageCache cache;
    return cache;
}

// Pictures decoded from files that someone still holds, by path and file contents: a screen
// that shows one picture in several places (or two screens alive at once) shares one decode
// and one texture. Only weak references: nothing stays in memory for this table's sake.
class PicturesInUse {
public:
    static PicturesInUse& instance() {
        static PicturesInUse table;
        return table;
    }

    ImagePtr find(const std::string& path, size_t contents) {
        std::lock_guard lock(mutex_);
        auto found = pictures_.find(path);
        if (found == pictures_.end() || found->second.contents != contents) return nullptr;
        return found->second.image.lock();
    }

    void add(const std::string& path, size_t contents, const ImagePtr& image) {
        std::lock_guard lock(mutex_);
        // Entries of released pictures go once the table has doubled since the last sweep.
        if (pictures_.size() >= 2 * sizeAfterSweep_) {
            std::erase_if(pictures_,
                          [](const auto& entry) { return entry.second.image.expired(); });
            sizeAfterSweep_ = std::max<size_t>(pictures_.size(), kFirstSweepSize);
        }
        pictures_[path] = Entry{contents, image};
    }

private:
    static constexpr size_t kFirstSweepSize = 64;
    struct Entry {
        size_t contents = 0;
        std::weak_ptr<Image> image;
    };
    std::mutex mutex_;
    std::unordered_map<std::string, Entry> pictures_;
    size_t sizeAfterSweep_ = kFirstSweepSize;
};

size_t contentsHash(const std::vector<uint8_t>& bytes) {
    return std::hash<std::string_view>{}(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace

namespace {

// The bytes of a picture file, or null for a missing file (nothing logged) or one that cannot
// be read (logged).
std::optional<std::vector<uint8_t>> pictureFileBytes(const std::string& path) {
    // A missing file is an expected answer (nil, nothing shown); a file that is there but
    // cannot be read or decoded is a fault worth a line in the log.
    if (!fileExists(path)) return std::nullopt;
    auto bytes = readWholeFile(path, kMaxFileBytes);
    if (!bytes)
        Log::format("Cannot load picture %s: it cannot be read or is too large", path.c_str());
    return bytes;
}

// The picture of a file: shared when one decoded from the same contents is still held, else
// made from the file's bytes by `make` (null with the reason in its second argument, which
// is then logged) and shared from then on.
ImagePtr sharedPicture(const std::string& path,
                       const std::function<ImagePtr(std::vector<uint8_t>, std::string&)>& make) {
    auto bytes = pictureFileBytes(path);
    if (!bytes) return nullptr;
    const size_t contents = contentsHash(*bytes);
    auto& inUse = PicturesInUse::instance();
    if (ImagePtr shared = inUse.find(path, contents)) return shared;
    std::string why;
    ImagePtr image = make(std::move(*bytes), why);
    if (!image) {
        Log::format("Cannot load picture %s: %s", path.c_str(), why.c_str());
        return nullptr;
    }
    inUse.add(path, contents, image);
    return image;
}

}  // namespace

ImagePtr imageWithContentsOfFile(const std::string& path) {
    return sharedPicture(path, [&](std::vector<uint8_t> bytes, std::string& why) {
        return decodePNG(bytes.data(), bytes.size(), baseName(path), &why);
    });
}

ImagePtr imageDecodedInBackground(const std::string& path, BackgroundDecode when) {
    return sharedPicture(path, [&](std::vector<uint8_t> bytes, std::string& why) -> ImagePtr {
        std::optional<PixelSize> size = declaredSize(bytes.data(), bytes.size(), &why);
        if (!size) return nullptr;
        const int width = size->width, height = size->height;
        std::packaged_task<Image::LaterPixels()> decode(
            [bytes = std::move(bytes), path, width, height] {
                return decodeLater(bytes, path, width, height);
            });
        std::shared_future<Image::LaterPixels> pixels = decode.get_future().share();
        if (when == BackgroundDecode::now)
            decodeOnAThreadOfItsOwn(std::move(decode));
        else
            laterDecodes().post([task = std::make_shared<std::packaged_task<Image::LaterPixels()>>(
                                     std::move(decode))] { (*task)(); });
        return Image::pixelsLater(width, height, std::move(pixels), baseName(path));
    });
}

ImagePtr imageNamed(const std::string& name) {
    auto& cache = namedImageCache();
    {
        std::lock_guard lock(cache.mutex);
        auto found = cache.images.find(name);
        if (found != cache.images.end()) return found->second;
    }
    // Decoded without the lock so that other threads are not held up; if two threads load
    // the same picture at once, the first one stored wins and both get that one.
    ImagePtr image = imageWithContentsOfFile(Folders::pathForResource(name));
    if (!image) return nullptr;
    std::lock_guard lock(cache.mutex);
    return cache.images.emplace(name, std::move(image)).first->second;
}

ImagePtr imageWithData(const std::vector<uint8_t>& bytes, std::string name) {
    return decodePNG(bytes.data(), bytes.size(), std::move(name));
}

std::vector<uint8_t> encodePNG(const Image& image) {
    if (image.width() <= 0 || image.height() <= 0) return {};
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, errorToJump, silentWarning);
    if (!png) return {};
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return {};
    }
    std::vector<png_bytep> rows(static_cast<size_t>(image.height()));
    const size_t stride = static_cast<size_t>(image.width()) * 4;
    // libpng takes non-const row pointers but only reads them when writing.
    auto* base = const_cast<uint8_t*>(image.pixels().data());
    for (size_t y = 0; y < rows.size(); ++y)
        rows[y] = base + y * stride;
    std::vector<uint8_t> out;
    out.reserve(stride * rows.size() / 2 + 1024);
    bool ok = writePNGRows(png, info, image, rows.data(), &out);
    png_destroy_write_struct(&png, &info);
    if (!ok) return {};
    return out;
}

}  // namespace platform

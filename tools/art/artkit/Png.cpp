/*
 * Converts between rasters, whose pixels are premultiplied, and PNG data, which stores straight
 * alpha. On the way out each pixel is made straight, the clear pixels near visible ones are given
 * colour, and libpng streams the rows into a byte vector. Those bytes reach the disk through a
 * temporary file and a rename. On the way in libpng's simplified API decodes to RGBA and the
 * pixels are premultiplied again, which drops the colour of clear pixels.
 */
#include "artkit/Png.h"

#include <png.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

namespace artkit {

namespace {

// libpng hands over its output in many pieces and in order, so each one is appended to the vector
// that encodePng registered as the io pointer.
void appendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void flushNothing(png_structp) {}

// libpng requires that an error callback does not return. Throwing leaves the library call, and
// the catch block in encodePng then releases the structs.
[[noreturn]] void raisePngError(png_structp, png_const_charp message) {
    throw std::runtime_error(std::string("PNG: ") + message);
}

void ignorePngWarning(png_structp, png_const_charp) {}

// Clear pixels next to visible ones take the colour of their visible neighbours (still fully
// transparent), out to `reach` pixels. A picture drawn scaled blends each edge pixel with
// the clear pixels beside it; were those black, every edge, and every seam where pieces lie
// over each other, would show a dark hairline.
void bleedIntoClearPixels(std::vector<uint8_t>& rgba, int width, int height, int reach) {
    // The mask is kept apart from the alpha bytes because filled pixels keep alpha 0, so alpha
    // alone could not tell the next ring which pixels already carry a colour.
    std::vector<bool> coloured(static_cast<std::size_t>(width) * height);
    for (std::size_t i = 0; i < coloured.size(); ++i)
        coloured[i] = rgba[i * 4 + 3] != 0;
    for (int ring = 0; ring < reach; ++ring) {
        std::vector<std::size_t> filled;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const std::size_t i = static_cast<std::size_t>(y) * width + x;
                if (coloured[i]) continue;
                int sum[3] = {0, 0, 0}, count = 0;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= width || ny >= height) continue;
                        const std::size_t n = static_cast<std::size_t>(ny) * width + nx;
                        if (!coloured[n]) continue;
                        for (int c = 0; c < 3; ++c)
                            sum[c] += rgba[n * 4 + c];
                        ++count;
                    }
                }
                if (count == 0) continue;
                // The average is rounded to nearest: two neighbours summing to 301 give (301 + 1)
                // / 2 = 151. The alpha byte is left at 0.
                for (int c = 0; c < 3; ++c)
                    rgba[i * 4 + c] = static_cast<uint8_t>((sum[c] + count / 2) / count);
                filled.push_back(i);
            }
        }
        if (filled.empty()) break;
        // Pixels are marked after the whole ring is scanned. Marking them at once would let a new
        // colour feed the next pixel of the same scan and smear right and down, far past `reach`.
        for (const std::size_t i : filled)
            coloured[i] = true;
    }
}

}  // namespace

std::vector<uint8_t> encodePng(const Raster& picture) {
    // Checked before any libpng struct exists, so there is nothing to release on this path.
    if (picture.empty()) throw std::invalid_argument("cannot encode an empty picture");
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, raisePngError, ignorePngWarning);
    png_infop info = png_create_info_struct(png);
    std::vector<uint8_t> out;
    const std::size_t rowBytes = static_cast<std::size_t>(picture.width()) * 4;
    std::vector<uint8_t> rgba(rowBytes * static_cast<std::size_t>(picture.height()));
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const Colour c = straight(picture.pixel(x, y));
            uint8_t* p =
                &rgba[static_cast<std::size_t>(y) * rowBytes + static_cast<std::size_t>(x) * 4];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    }
    // Has to run on the straight bytes: a premultiplied pixel with alpha 0 has no room for a
    // colour.
    bleedIntoClearPixels(rgba, picture.width(), picture.height(), 2);
    try {
        png_set_write_fn(png, &out, appendBytes, flushNothing);
        // Fast settings: the lowest real compression level and no row filtering, which costs some
        // file size and leaves the pixels unchanged.
        png_set_compression_level(png, 1);
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
        png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width()),
                     static_cast<png_uint_32>(picture.height()), 8, PNG_COLOR_TYPE_RGB_ALPHA,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
        png_write_info(png, info);
        for (int y = 0; y < picture.height(); ++y)
            png_write_row(png, &rgba[static_cast<std::size_t>(y) * rowBytes]);
        png_write_end(png, nullptr);
    } catch (...) {
        png_destroy_write_struct(&png, &info);
        throw;
    }
    png_destroy_write_struct(&png, &info);
    return out;
}

void writeFileAtomically(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    // Lies beside the target, "a.png" becoming "a.png.part", so the rename stays within one
    // directory. A failed write throws before the rename and leaves an existing target as it was.
    const std::filesystem::path temporary = path.string() + ".part";
    {
        // The inner scope closes the stream, and so flushes its buffer, before the file is
        // renamed.
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        if (!file) throw std::runtime_error("cannot write " + temporary.string());
    }
    std::filesystem::rename(temporary, path);
}

void writePng(const Raster& picture, const std::filesystem::path& path) {
    // Encoding finishes before the file is opened, so a picture that cannot be encoded leaves the
    // disk untouched.
    writeFileAtomically(path, encodePng(picture));
}

Raster readPng(const std::filesystem::path& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        throw std::runtime_error("not a readable PNG: " + path.string() + " (" + image.message +
                                 ")");
    }
    // Has to be set before PNG_IMAGE_SIZE, which computes the buffer size from it. libpng converts
    // grey, palette and 16-bit files to these four bytes per pixel.
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means tightly packed rows, which the index computation below relies on.
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
        png_image_free(&image);
        throw std::runtime_error("cannot decode " + path.string() + " (" + image.message + ")");
    }
    Raster picture(static_cast<int>(image.width), static_cast<int>(image.height));
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const uint8_t* p = &rgba[(static_cast<std::size_t>(y) * image.width + x) * 4];
            picture.setPixel(x, y, premultiplied({p[0], p[1], p[2], p[3]}));
        }
    }
    return picture;
}

}  // namespace artkit

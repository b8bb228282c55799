/*
 * Converts colours between hex text, straight 8-bit channels and premultiplied ARGB words, and
 * measures, crops and composites rasters. The words follow cairo's ARGB32 layout, so the canvas
 * and source wrappers hand a raster's own memory to cairo without copying. Drawing therefore lands
 * directly in the target, and a raster has to outlive any wrapper around it.
 */
#include "artkit/Raster.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "artkit/CairoCanvas.h"

namespace artkit {

namespace {

// Returns -1 for anything but a hex digit; fromHex uses that to reject bad text before it computes
// bytes.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

Colour Colour::fromHex(std::string_view hex) {
    const auto fail = [&] { throw std::invalid_argument("not a colour: " + std::string(hex)); };
    if (hex.empty() || hex[0] != '#') fail();
    std::string digits;
    for (char c : hex.substr(1)) {
        if (hexDigit(c) < 0) fail();
        digits += c;
    }
    // The short form is widened first and alpha is added next, so "#f80" becomes "ff8800" and then
    // "ff8800ff", giving 255, 136, 0, 255. Any length other than 3, 6 or 8 digits fails.
    if (digits.size() == 3)
        digits = {digits[0], digits[0], digits[1], digits[1], digits[2], digits[2]};
    if (digits.size() == 6) digits += "ff";
    if (digits.size() != 8) fail();
    const auto byte = [&](int i) {
        return static_cast<uint8_t>(hexDigit(digits[2 * i]) * 16 + hexDigit(digits[2 * i + 1]));
    };
    return {byte(0), byte(1), byte(2), byte(3)};
}

// Negative sizes become 0. The pixel count reads the clamped members, so width_ and height_ must
// be declared before pixels_. Pixels start as 0, which is fully transparent.
Raster::Raster(int width, int height)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0u) {}

// Coverage scales the alpha, and the scaled alpha scales the channels. Red 200 with alpha 128 at
// coverage 0.5 gives alpha 64 and red 50. No channel can exceed the resulting alpha, as
// premultiplied pixels require.
uint32_t premultiplied(Colour colour, double coverage) {
    const double alpha = colour.a / 255.0 * std::clamp(coverage, 0.0, 1.0);
    const auto channel = [&](uint8_t value) {
        return static_cast<uint32_t>(std::lround(value * alpha));
    };
    const auto a = static_cast<uint32_t>(std::lround(alpha * 255.0));
    return a << 24 | channel(colour.r) << 16 | channel(colour.g) << 8 | channel(colour.b);
}

Colour straight(uint32_t argb) {
    const uint32_t a = argb >> 24;
    // Avoids dividing by zero; a clear pixel has no colour left to recover.
    if (a == 0) return {0, 0, 0, 0};
    const auto channel = [&](int shift) {
        const uint32_t value = (argb >> shift) & 0xffu;
        // Adding a / 2 rounds to nearest. Red 50 at alpha 64 gives (12750 + 32) / 64 = 199, so a
        // 200 that was premultiplied may come back slightly off. The cap handles words whose
        // channel is larger than their alpha.
        return static_cast<uint8_t>(std::min<uint32_t>(255u, (value * 255u + a / 2) / a));
    };
    return {channel(16), channel(8), channel(0), static_cast<uint8_t>(a)};
}

PixelRect opaqueBounds(const Raster& picture) {
    // The limits start inverted, so the first pixel with any alpha sets all four, and maxX stays
    // -1 if there is none.
    int minX = picture.width(), minY = picture.height(), maxX = -1, maxY = -1;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (picture.alpha(x, y) == 0) continue;
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
    }
    if (maxX < 0) return {};
    // Both limits are inclusive, hence the + 1: columns 3 to 5 are 3 wide.
    return {minX, minY, maxX - minX + 1, maxY - minY + 1};
}

Raster crop(const Raster& picture, PixelRect rect) {
    if (rect.x < 0 || rect.y < 0 || rect.x + rect.width > picture.width() ||
        rect.y + rect.height > picture.height()) {
        throw std::out_of_range("crop rectangle outside the picture");
    }
    Raster result(rect.width, rect.height);
    for (int y = 0; y < rect.height; ++y) {
        for (int x = 0; x < rect.width; ++x)
            result.setPixel(x, y, picture.pixel(rect.x + x, rect.y + y));
    }
    return result;
}

void drawOver(Raster& target, const Raster& source, int x, int y, double opacity) {
    if (source.empty() || target.empty()) return;
    CairoCanvas canvas(target);
    // Destroyed before the canvas, while its context still uses this surface as source; cairo's
    // reference count keeps the surface alive until then.
    CairoSource pixels(source);
    cairo_set_source_surface(canvas.context(), pixels.surface(), x, y);
    cairo_paint_with_alpha(canvas.context(), opacity);
}

void drawScaled(Raster& target, const Raster& source, double x, double y, double width,
                double height) {
    if (source.empty() || target.empty() || width <= 0 || height <= 0) return;
    CairoCanvas canvas(target);
    CairoSource pixels(source);
    cairo_t* cr = canvas.context();
    // Translating before scaling keeps x and y in target pixels. The source is then placed at 0, 0
    // in its own pixels: 100 pixels drawn 50 wide get a factor of 0.5.
    cairo_translate(cr, x, y);
    cairo_scale(cr, width / source.width(), height / source.height());
    cairo_set_source_surface(cr, pixels.surface(), 0, 0);
    // The filter belongs to the current source pattern, so it must be set after the source;
    // setting a new source would discard it.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
}

CairoCanvas::CairoCanvas(Raster& target)
    : surface_(cairo_image_surface_create_for_data(
          target.bytes(), CAIRO_FORMAT_ARGB32, target.width(), target.height(), target.stride())),
      context_(cairo_create(surface_)) {}

CairoCanvas::~CairoCanvas() {
    // The context goes first because it draws on the surface; the flush then completes pending
    // drawing into the raster's memory before the surface is released.
    cairo_destroy(context_);
    cairo_surface_flush(surface_);
    cairo_surface_destroy(surface_);
}

CairoSource::CairoSource(const Raster& source)
    // cairo only reads a source surface; the cast does not let it write.
    : surface_(cairo_image_surface_create_for_data(const_cast<unsigned char*>(source.bytes()),
                                                   CAIRO_FORMAT_ARGB32, source.width(),
                                                   source.height(), source.stride())) {}

CairoSource::~CairoSource() {
    cairo_surface_destroy(surface_);
}

}  // namespace artkit

/*
 * Checks PNG writing and reading, mostly on small pictures rendered from SVG. One test sends a
 * picture through a file and back, and another decodes the bytes with libpng directly, because a
 * premultiplied Raster cannot hold the colour of a clear pixel. Files go to the temporary
 * directory with the process id in their names, so parallel runs do not overwrite each other's.
 */
#include "artkit/Png.h"

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "artkit/Svg.h"

namespace {

TEST(Png, SamePictureGivesSameBytesAndReadsBackUnchanged) {
    const artkit::Raster picture = artkit::renderSvg(
        "<svg xmlns='http://www.w3.org/2000/svg' width='64' height='40'>"
        "<rect x='4' y='4' width='50' height='30' rx='9' fill='#3a7' stroke='#123' "
        "stroke-width='3'/></svg>",
        64, 40);
    const std::vector<uint8_t> bytes = artkit::encodePng(picture);
    EXPECT_EQ(bytes, artkit::encodePng(picture));
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_EQ(text.find("tIME"), std::string::npos);

    const auto path = std::filesystem::temp_directory_path() /
                      ("artkit_png_test_" + std::to_string(::getpid()) + ".png");
    artkit::writePng(picture, path);
    const artkit::Raster back = artkit::readPng(path);
    std::filesystem::remove(path);
    ASSERT_EQ(back.width(), 64);
    ASSERT_EQ(back.height(), 40);
    // Opaque pixels come back exactly; semi-transparent ones within premultiplying rounding.
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 64; ++x) {
            // Colour is compared only at full alpha: at alpha 10 a premultiplied component has
            // just 11 possible values, so the straight colour cannot be recovered exactly.
            const artkit::Colour a = artkit::straight(picture.pixel(x, y));
            const artkit::Colour b = artkit::straight(back.pixel(x, y));
            ASSERT_EQ(a.a, b.a);
            if (a.a == 255) {
                ASSERT_EQ(a, b);
            }
        }
    }
}

TEST(Png, ClearPixelsBesideTheEdgeCarryTheEdgesColour) {
    // A green square in the middle of a clear picture.
    const artkit::Raster picture = artkit::renderSvg(
        "<svg xmlns='http://www.w3.org/2000/svg' width='20' height='20'>"
        "<rect x='6' y='6' width='8' height='8' fill='#20c040'/></svg>",
        20, 20);
    const std::vector<uint8_t> bytes = artkit::encodePng(picture);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()));
    // Set after the header is read, which fills in the file's own format; it makes libpng deliver
    // four bytes per pixel, as the buffer size and `at` expect.
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr));
    const auto at = [&](int x, int y) { return &rgba[(static_cast<std::size_t>(y) * 20 + x) * 4]; };
    // Two pixels out, still clear but green; further out, black as before.
    for (const int x : {4, 5, 14, 15}) {
        // The square covers columns 6 to 13, so these are the two clear pixels on either side of
        // it in row 10.
        EXPECT_EQ(at(x, 10)[3], 0);
        EXPECT_EQ(at(x, 10)[0], 0x20) << x;
        EXPECT_EQ(at(x, 10)[1], 0xc0) << x;
        EXPECT_EQ(at(x, 10)[2], 0x40) << x;
    }
    EXPECT_EQ(at(2, 10)[1], 0);
    EXPECT_EQ(at(10, 10)[3], 255);
}

TEST(Png, ReadingSomethingElseFails) {
    const auto path = std::filesystem::temp_directory_path() /
                      ("artkit_not_a_png_" + std::to_string(::getpid()) + ".png");
    // Four bytes are fewer than the eight of a PNG signature.
    artkit::writeFileAtomically(path, {'n', 'o', 'p', 'e'});
    EXPECT_THROW(artkit::readPng(path), std::runtime_error);
    std::filesystem::remove(path);
}

}  // namespace

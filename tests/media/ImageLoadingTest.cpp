/*
 * Checks PNG loading and encoding by round trips: small pictures are made in memory, encoded,
 * written to a folder of the test's own and loaded again, and their bytes are compared with the
 * originals. Files that an encoder would not readily give, such as huge, annotated or damaged
 * ones, are built by hand or by altering encoded bytes. Later tests ask for pictures decoded in
 * the background and compare them with the same expected pixels. Where the log itself is checked,
 * an observer collects its lines and the echo to standard error is off meanwhile.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <zlib.h>

#include "platform/core/Log.h"
#include "platform/media/ImageLoading.h"
#include "platform/store/FileAccess.h"
#include "platform/store/Folders.h"

using namespace platform;

namespace {

// Copies the pixels so that == compares whole buffers. The background tests call it on pictures
// that may still be decoding, so they rely on pixels() to give finished bytes.
std::vector<uint8_t> bytesOf(const Image& image) {
    return {image.pixels().begin(), image.pixels().end()};
}

// Gives neighbouring pixels different bytes, so that an exchanged axis, row or channel shows in a
// comparison. Values wrap to a byte: x = 13 gives red 260 - 256 = 4. Alpha is 255 along the top
// row and left column and falls to 255 - 15 * 15 = 30 at the far corner of a 16x16 picture, so
// partial transparency is covered too.
ImagePtr gradient(int width, int height) {
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
            p[0] = static_cast<uint8_t>(x * 20);
            p[1] = static_cast<uint8_t>(y * 30);
            p[2] = static_cast<uint8_t>(x + y);
            p[3] = static_cast<uint8_t>(255 - x * y);
        }
    return Image::fromPixels(width, height, std::move(rgba));
}

// Gives each test a folder named by process id and test name, so that tests run side by side do
// not meet, and deletes it with its contents afterwards.
class ImageFiles : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() /
                  ("jigsy-images-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::string write(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::string path = (folder_ / name).string();
        // EXPECT and not ASSERT: a fatal check returns without a value, which does not compile in
        // a function that returns the path.
        EXPECT_TRUE(writeFileAtomically(path, bytes));
        return path;
    }

    std::filesystem::path folder_;
};

// A complete, valid all-black PNG of any size, one bit a pixel, built by streaming blank
// rows through zlib: small and quick to make even when its pixels would fill gigabytes.
std::vector<uint8_t> blankPNG(uint32_t width, uint32_t height) {
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // Appends one chunk: big-endian length, four-letter type, data, then a CRC over type and data
    // but not the length. typeAt is an index because the insertions may move the vector's storage.
    auto chunk = [&](const char* type, const std::vector<uint8_t>& data) {
        auto put32 = [&](uint32_t v) {
            for (int shift = 24; shift >= 0; shift -= 8)
                out.push_back(static_cast<uint8_t>(v >> shift));
        };
        put32(static_cast<uint32_t>(data.size()));
        size_t typeAt = out.size();
        out.insert(out.end(), type, type + 4);
        out.insert(out.end(), data.begin(), data.end());
        put32(static_cast<uint32_t>(
            crc32(0, out.data() + typeAt, static_cast<uInt>(data.size() + 4))));
    };
    // Width and height go in most significant byte first: 20000 is 0x4E20, stored as 00 00 4E 20.
    // The last three of the 13 bytes stay 0: standard compression and filtering, no interlacing.
    std::vector<uint8_t> header(13, 0);
    for (int i = 0; i < 4; ++i) {
        header[i] = static_cast<uint8_t>(width >> (24 - 8 * i));
        header[4 + i] = static_cast<uint8_t>(height >> (24 - 8 * i));
    }
    header[8] = 1;  // bits per pixel
    header[9] = 0;  // greyscale
    chunk("IHDR", header);

    z_stream z{};
    // Run-length matching is quick and enough for rows of zeros. A positive window size of 15
    // gives the zlib wrapper that PNG requires.
    deflateInit2(&z, 9, Z_DEFLATED, 15, 9, Z_RLE);
    // Eight pixels a byte, rounded up, plus the filter byte: 3000 wide gives 375 + 1 bytes, 8001
    // wide gives 1001 + 1.
    std::vector<uint8_t> row((width + 7) / 8 + 1, 0);  // filter byte 0, then black
    std::vector<uint8_t> compressed;
    std::vector<uint8_t> buffer(1 << 16);
    // One pass more than there are rows: the extra one has no input and finishes the stream. The
    // same row is fed each time, so memory grows only with the compressed output.
    for (uint32_t y = 0; y <= height; ++y) {
        bool last = y == height;
        z.next_in = last ? nullptr : row.data();
        z.avail_in = last ? 0 : static_cast<uInt>(row.size());
        // A completely filled buffer may mean that more output is waiting, so deflate runs again
        // until it leaves room.
        do {
            z.next_out = buffer.data();
            z.avail_out = static_cast<uInt>(buffer.size());
            deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
            compressed.insert(compressed.end(), buffer.data(),
                              buffer.data() + (buffer.size() - z.avail_out));
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    chunk("IDAT", compressed);
    chunk("IEND", {});
    return out;
}

}  // namespace

TEST_F(ImageFiles, EncodedPictureDecodesToTheSamePixelsSizeAndFileName) {
    // Not square, so exchanged width and height would be noticed.
    ImagePtr original = gradient(7, 5);
    std::vector<uint8_t> png = encodePNG(*original);
    ASSERT_FALSE(png.empty());
    std::string path = write("piece_3.png", png);

    ImagePtr loaded = imageWithContentsOfFile(path);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->width(), 7);
    EXPECT_EQ(loaded->height(), 5);
    EXPECT_EQ(loaded->name(), "piece_3.png");
    EXPECT_EQ(bytesOf(*loaded), bytesOf(*original));

    ImagePtr fromBytes = imageWithData(png, "download");
    ASSERT_TRUE(fromBytes);
    EXPECT_EQ(bytesOf(*fromBytes), bytesOf(*original));
    EXPECT_EQ(fromBytes->name(), "download");
}

TEST_F(ImageFiles, ContentsOfFileReadsTheFileAgainOnEveryCall) {
    std::string path = write("bg.png", encodePNG(*gradient(2, 2)));
    ImagePtr first = imageWithContentsOfFile(path);
    // The first picture is still held when the file is replaced, so the next load must notice the
    // new contents and not share the old picture.
    write("bg.png", encodePNG(*gradient(3, 1)));
    ImagePtr second = imageWithContentsOfFile(path);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->width(), 2);
    EXPECT_EQ(second->width(), 3);
}

// A chunk inserted right after the header of PNG bytes, with its CRC.
std::vector<uint8_t> withChunkAfterHeader(std::vector<uint8_t> png, const char* type,
                                          const std::vector<uint8_t>& data) {
    std::vector<uint8_t> chunk;
    for (int shift = 24; shift >= 0; shift -= 8)
        chunk.push_back(static_cast<uint8_t>(data.size() >> shift));
    chunk.insert(chunk.end(), type, type + 4);
    chunk.insert(chunk.end(), data.begin(), data.end());
    // Starts at offset 4 to leave out the length, which the CRC does not cover.
    const uint32_t crc =
        static_cast<uint32_t>(crc32(0, chunk.data() + 4, static_cast<uInt>(data.size() + 4)));
    for (int shift = 24; shift >= 0; shift -= 8)
        chunk.push_back(static_cast<uint8_t>(crc >> shift));
    // 8 bytes of signature, then the header chunk: 12 of length, type and CRC around 13 of data.
    // The new chunk lands at offset 33, ahead of the pixel data, where a gAMA chunk has to be.
    constexpr size_t kAfterHeader = 8 + 12 + 13;
    png.insert(png.begin() + kAfterHeader, chunk.begin(), chunk.end());
    return png;
}

TEST_F(ImageFiles, ColourChunksAreHonouredAndDamagedPixelDataIsRefused) {
    ImagePtr original = gradient(16, 16);
    const std::vector<uint8_t> plain = encodePNG(*original);

    // Gamma 1.0: the pixels are linear and come out converted to the screen's sRGB.
    const std::vector<uint8_t> linear =
        withChunkAfterHeader(plain, "gAMA", {0x00, 0x01, 0x86, 0xA0});
    // The chunk's bytes are 0x000186A0 = 100000, and PNG stores gamma times 100000. Only a
    // difference from the original is checked, not the converted values.
    ImagePtr converted = imageWithContentsOfFile(write("linear.png", linear));
    ASSERT_TRUE(converted);
    EXPECT_NE(bytesOf(*converted), bytesOf(*original));
    // An unknown chunk changes nothing.
    ImagePtr annotated =
        imageWithContentsOfFile(write("note.png", withChunkAfterHeader(plain, "teXt", {'h', 'i'})));
    ASSERT_TRUE(annotated);
    EXPECT_EQ(bytesOf(*annotated), bytesOf(*original));

    // One byte of the compressed rows changed: the chunk's CRC no longer holds.
    std::vector<uint8_t> damaged = plain;
    // Offset 33 is the chunk after the header; 8 bytes pass its length and type, and 4 more reach
    // index 45, inside its data. XOR with a non-zero value is sure to change the byte.
    damaged[8 + 12 + 13 + 8 + 4] ^= 0x5A;
    Log::setEchoToStderr(false);
    EXPECT_FALSE(imageWithContentsOfFile(write("damaged.png", damaged)));
    Log::setEchoToStderr(true);
}

TEST_F(ImageFiles, AFileIsDecodedOnceWhileItsPictureIsHeldAndAgainOnceReleased) {
    std::string path = write("bg.png", encodePNG(*gradient(4, 3)));
    ImagePtr first = imageWithContentsOfFile(path);
    ImagePtr again = imageWithContentsOfFile(path);
    ASSERT_TRUE(first && again);
    EXPECT_EQ(again, first);  // one decode, one texture

    // The id is compared, not the address, since a new picture may be allocated where the freed
    // one was. Both references are dropped first, as either would keep the picture alive.
    const uint64_t firstId = first->id();
    first.reset();
    again.reset();
    ImagePtr fresh = imageWithContentsOfFile(path);
    ASSERT_TRUE(fresh);
    EXPECT_NE(fresh->id(), firstId);  // nothing was kept for it
    EXPECT_EQ(bytesOf(*fresh), bytesOf(*gradient(4, 3)));
}

TEST_F(ImageFiles, MissingFileFolderOrUndecodableFileGivesNullAndOnlyABrokenFileIsLogged) {
    std::vector<std::string> lines;
    Log::setEchoToStderr(false);
    // The observer writes to a local vector, so it has to be removed before the test returns.
    int observer = Log::addObserver([&](const std::string& line) { lines.push_back(line); });

    EXPECT_FALSE(imageWithContentsOfFile((folder_ / "absent.png").string()));
    EXPECT_FALSE(imageWithContentsOfFile(folder_.string()));
    EXPECT_TRUE(lines.empty());  // nothing there is not a fault

    std::vector<uint8_t> good = encodePNG(*gradient(16, 16));
    struct Case {
        const char* file;
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    // These files exist but cannot be loaded. The 20000x20000 picture is complete and valid, so
    // its size, 1.6 GB once decoded to RGBA, is what must get it refused.
    const Case cases[] = {
        {"empty.png", {}, "empty"},
        {"text.png", {'h', 'e', 'l', 'l', 'o'}, ""},
        {"truncated.png", std::vector<uint8_t>(good.begin(), good.begin() + good.size() / 2), ""},
        {"huge.png", blankPNG(20000, 20000), "20000x20000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        lines.clear();
        EXPECT_FALSE(imageWithContentsOfFile(write(c.file, c.bytes)));
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].rfind("Cannot load picture ", 0), 0u) << lines[0];
        EXPECT_NE(lines[0].find(c.file), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(c.reason), std::string::npos) << lines[0];
        // Longer than the prefix, path and colon together, so some explanation must follow the
        // path.
        EXPECT_GT(lines[0].size(), std::string("Cannot load picture : ").size() +
                                       (folder_ / c.file).string().size());
    }
    Log::removeObserver(observer);
    Log::setEchoToStderr(true);
}

TEST_F(ImageFiles, NamedPicturesComeFromTheResourceFolderAndAreCached) {
    Folders::setResourceFolder(folder_.string());
    write("start_text.png", encodePNG(*gradient(4, 3)));
    ImagePtr first = imageNamed("start_text.png");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->name(), "start_text.png");
    // With the file gone, the second lookup can only be answered from memory, and must give the
    // same object.
    std::filesystem::remove(folder_ / "start_text.png");
    EXPECT_EQ(imageNamed("start_text.png"), first);
    EXPECT_FALSE(imageNamed("never_there.png"));
    // The setting is static and outlives the test, while the folder is deleted in TearDown.
    Folders::setResourceFolder("");
}

TEST(ImageData, DamagedOrOversizedBytesGiveNull) {
    std::vector<uint8_t> good = encodePNG(*gradient(16, 16));
    ASSERT_TRUE(imageWithData(good));

    std::vector<uint8_t> truncated(good.begin(), good.begin() + good.size() / 2);
    std::vector<uint8_t> corrupt = good;
    // Begins past the 33 bytes of signature and header chunk and stops short of the 12-byte end
    // chunk, so the damage falls on what lies between and the declared size stays readable.
    for (size_t i = 40; i < corrupt.size() - 12; i += 7)
        corrupt[i] ^= 0x5a;
    std::vector<uint8_t> signatureOnly(good.begin(), good.begin() + 8);

    EXPECT_FALSE(imageWithData({}));
    EXPECT_FALSE(imageWithData(signatureOnly));
    EXPECT_FALSE(imageWithData(truncated));
    EXPECT_FALSE(imageWithData(corrupt));
}

TEST(ImageData, PicturesOverSixtyFourMegapixelsAreRefusedEvenWhenComplete) {
    ImagePtr blank = imageWithData(blankPNG(3000, 2000));
    ASSERT_TRUE(blank);
    EXPECT_EQ(blank->width(), 3000);
    // Blue and alpha of the very last pixel: one-bit grey has to come out as RGBA, black and
    // opaque down to the final row.
    EXPECT_EQ(blank->pixels()[4 * 3000 * 2000 - 2], 0);
    EXPECT_EQ(blank->pixels()[4 * 3000 * 2000 - 1], 255);

    // A few kilobytes that would decode to 256 megabytes.
    std::vector<uint8_t> overLimit = blankPNG(8001, 8000);
    // 8001 * 8000 = 64,008,000 pixels, a single column beyond 64 million, in a file whose length
    // gives no hint of it.
    EXPECT_LT(overLimit.size(), 1u << 20);
    EXPECT_FALSE(imageWithData(overLimit));
}

TEST(ImageData, EncodingKeepsTransparencyExactly) {
    // Colour under little or no alpha is what premultiplying would lose: 10, 20, 30 at alpha 1
    // would round to 0 or 1 and could not be restored.
    std::vector<uint8_t> rgba = {255, 0, 0, 0, 0, 255, 0, 128, 0, 0, 255, 255, 10, 20, 30, 1};
    ImagePtr image = Image::fromPixels(2, 2, rgba);
    ImagePtr back = imageWithData(encodePNG(*image));
    ASSERT_TRUE(back);
    EXPECT_EQ(bytesOf(*back), rgba);
}

TEST_F(ImageFiles, PicturesDecodedInTheBackgroundHaveTheSamePixelsAsThoseDecodedAtOnce) {
    // Sizes run from 9x4 to 14x14, so pictures handed back for the wrong path would be caught.
    std::vector<std::string> paths;
    for (int i = 0; i < 6; ++i)
        paths.push_back(
            write("frame_" + std::to_string(i) + ".png", encodePNG(*gradient(9 + i, 4 + 2 * i))));
    // Asked for in one go, as a screen does: some at once, others in turn after them.
    std::vector<ImagePtr> pictures;
    for (size_t i = 0; i < paths.size(); ++i)
        pictures.push_back(imageDecodedInBackground(
            paths[i], i % 2 == 0 ? BackgroundDecode::now : BackgroundDecode::later));
    for (size_t i = 0; i < paths.size(); ++i) {
        SCOPED_TRACE(paths[i]);
        const ImagePtr& picture = pictures[i];
        ASSERT_TRUE(picture);
        const int n = static_cast<int>(i);
        // The size and name are there before any pixel is.
        EXPECT_EQ(picture->width(), 9 + n);
        EXPECT_EQ(picture->height(), 4 + 2 * n);
        EXPECT_EQ(picture->name(), "frame_" + std::to_string(i) + ".png");
        // There is no explicit wait: reading the pixels has to block until this picture is
        // decoded, whichever mode it was given.
        EXPECT_EQ(bytesOf(*picture), bytesOf(*gradient(9 + n, 4 + 2 * n)));
    }
}

TEST_F(ImageFiles, PicturesDecodedInTheBackgroundShowWhereTheirPixelsDo) {
    // Opaque all over; opaque inside a clear border; one pixel half seen; nothing seen.
    auto picture = [](int width, int height, auto alphaAt) {
        // Colour bytes are 90 throughout and only alpha, byte 3 of each pixel, varies, so the box
        // and opacity must follow from alpha.
        std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4, 90);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                rgba[(static_cast<size_t>(y) * width + x) * 4 + 3] =
                    static_cast<uint8_t>(alphaAt(x, y));
        return Image::fromPixels(width, height, std::move(rgba));
    };
    const ImagePtr cases[] = {
        picture(6, 4, [](int, int) { return 255; }),
        picture(9, 7, [](int x, int y) { return x >= 2 && x < 6 && y >= 1 && y < 5 ? 255 : 0; }),
        picture(5, 5, [](int x, int y) { return x == 3 && y == 1 ? 128 : 0; }),
        picture(3, 3, [](int, int) { return 0; }),
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        const std::string path = write("cover_" + std::to_string(i) + ".png", encodePNG(*cases[i]));
        ImagePtr later = imageDecodedInBackground(path, BackgroundDecode::later);
        ASSERT_TRUE(later);
        // Asked before the pixels are, so these answers too must wait for the decoding or be known
        // without it.
        EXPECT_EQ(later->visibleBox(), cases[i]->visibleBox());
        EXPECT_EQ(later->isOpaque(), cases[i]->isOpaque());
    }
    // The comparison above would pass if both ways were wrong alike, so the direct pictures are
    // also held to known results. For the second, x from 2 to 5 and y from 1 to 4 give corner 2, 1
    // and size 4x4; in the third, alpha 128 counts as visible.
    EXPECT_TRUE(cases[0]->isOpaque());
    EXPECT_EQ(cases[1]->visibleBox(), (Image::PixelBox{2, 1, 4, 4}));
    EXPECT_EQ(cases[2]->visibleBox(), (Image::PixelBox{3, 1, 1, 1}));
    EXPECT_TRUE(cases[3]->visibleBox().isEmpty());
}

TEST_F(ImageFiles, APictureDecodedInTheBackgroundIsSharedWithLoadsOfTheSameFile) {
    std::string path = write("bg.png", encodePNG(*gradient(5, 5)));
    ImagePtr background = imageDecodedInBackground(path, BackgroundDecode::now);
    ASSERT_TRUE(background);
    // Pointer equality: a direct load joins the picture already asked for, and so does a
    // background request in the other mode.
    EXPECT_EQ(imageWithContentsOfFile(path), background);
    EXPECT_EQ(imageDecodedInBackground(path, BackgroundDecode::later), background);

    // Once the file changes, its new contents are decoded.
    write("bg.png", encodePNG(*gradient(2, 7)));
    ImagePtr changed = imageDecodedInBackground(path, BackgroundDecode::later);
    ASSERT_TRUE(changed);
    EXPECT_NE(changed, background);
    EXPECT_EQ(bytesOf(*changed), bytesOf(*gradient(2, 7)));
}

TEST_F(ImageFiles, BackgroundDecodingRefusesADamagedHeaderAtOnceAndShowsDamagedPixelsClear) {
    std::vector<std::string> lines;
    std::mutex linesMutex;
    Log::setEchoToStderr(false);
    // Decoding may log from another thread, so the observer and the test share a mutex.
    int observer = Log::addObserver([&](const std::string& line) {
        std::lock_guard lock(linesMutex);
        lines.push_back(line);
    });
    // Returns a copy made under the lock, so the checks read a fixed list and do not hold the
    // mutex.
    auto logged = [&] {
        std::lock_guard lock(linesMutex);
        return lines;
    };

    EXPECT_FALSE(
        imageDecodedInBackground((folder_ / "absent.png").string(), BackgroundDecode::now));
    EXPECT_TRUE(logged().empty());
    // A header that cannot be read, or declares too large a size: null, and said at once.
    EXPECT_FALSE(imageDecodedInBackground(write("text.png", {'h', 'i'}), BackgroundDecode::now));
    EXPECT_FALSE(imageDecodedInBackground(write("huge.png", blankPNG(20000, 20000)),
                                          BackgroundDecode::later));
    ASSERT_EQ(logged().size(), 2u);
    EXPECT_NE(logged()[1].find("20000x20000"), std::string::npos) << logged()[1];

    // A sound header over pixel data that does not decode: a clear picture of the declared
    // size, and the reason in the log once the decoding has found it.
    const std::vector<uint8_t> good = encodePNG(*gradient(16, 16));
    std::vector<uint8_t> damaged = good;
    damaged[8 + 12 + 13 + 8 + 4] ^= 0x5A;
    const std::vector<uint8_t> truncated(good.begin(), good.begin() + good.size() / 2);
    for (const auto& [name, bytes] : {std::pair{"damaged.png", damaged}, {"cut.png", truncated}}) {
        SCOPED_TRACE(name);
        {
            std::lock_guard lock(linesMutex);
            lines.clear();
        }
        // The file is written again for each mode, and the previous picture is released at the end
        // of its pass, so each mode decodes for itself and logs its own line: two per file.
        for (BackgroundDecode when : {BackgroundDecode::now, BackgroundDecode::later}) {
            write(name, bytes);
            ImagePtr picture = imageDecodedInBackground((folder_ / name).string(), when);
            ASSERT_TRUE(picture);
            EXPECT_EQ(picture->width(), 16);
            EXPECT_EQ(picture->height(), 16);
            // The picture was handed out before its fault was found, so null is no longer
            // possible; 16 * 16 * 4 = 1024 zero bytes take its place.
            EXPECT_EQ(bytesOf(*picture), std::vector<uint8_t>(16 * 16 * 4, 0));
        }
        // Counted without further waiting, so the reason must be logged before the pixels can be
        // read.
        ASSERT_EQ(logged().size(), 2u);
        for (const std::string& line : logged()) {
            EXPECT_EQ(line.rfind("Cannot load picture ", 0), 0u) << line;
            EXPECT_NE(line.find(name), std::string::npos) << line;
        }
    }
    Log::removeObserver(observer);
    Log::setEchoToStderr(true);
}

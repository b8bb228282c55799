#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/media/Image.h"

namespace platform {

// Reads a PNG file on every call and decodes it, unless a picture decoded from the same file
// with the same contents is still held somewhere: that one is shared (nothing is kept once
// released). Null for a missing or undecodable file, never an exception.
ImagePtr imageWithContentsOfFile(const std::string& path);

// When a picture's pixels are decoded in the background.
enum class BackgroundDecode {
    // At once, on a thread of its own, side by side with the others: a picture shown first.
    now,
    // In turn, after every picture asked for so before it, on one thread that yields the
    // processor to the rest of the game: a picture shown only later.
    later,
};

// The same picture, but only the file's header is decoded now: its pixels are decoded on
// another thread, and reading them waits until they are ready. For the few pictures a screen
// shows first or soon after. A file whose pixels then turn out damaged, though its header is
// sound, gives a picture of that size that stays transparent (logged).
ImagePtr imageDecodedInBackground(const std::string& path, BackgroundDecode when);

// Loads a picture of the resource folder by file name, cached for the run.
ImagePtr imageNamed(const std::string& name);

// Decodes PNG bytes (downloaded data). Untrusted input: corrupt, truncated or oversized
// images (more than 64 megapixels) give null.
ImagePtr imageWithData(const std::vector<uint8_t>& bytes, std::string name = {});

// PNG encoding of an image; empty on failure.
std::vector<uint8_t> encodePNG(const Image& image);

}  // namespace platform

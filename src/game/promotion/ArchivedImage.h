#pragma once

#include <optional>
#include <string>

#include "platform/media/Image.h"
#include "platform/store/KeyedArchive.h"

namespace jigsy {

// A picture inside the catalogue archive: its PNG data under "PNGRepresentation", so icons
// and titles are kept losslessly. Decoding gives the picture made from that data.
class ArchivedImage : public platform::Archivable {
public:
    static constexpr const char* kArchiveClassName = "UIImage";
    static constexpr const char* kPNGKey = "PNGRepresentation";

    ArchivedImage() = default;
    explicit ArchivedImage(platform::ImagePtr image) : image_(std::move(image)) {}

    const platform::ImagePtr& image() const { return image_; }

    std::string archiveClassName() const override { return kArchiveClassName; }
    void encodeWithCoder(platform::KeyedArchiver& coder) const override;
    bool initWithCoder(platform::KeyedUnarchiver& coder) override;

    // Stores the picture under the key, or the null reference when there is none.
    static void encodeImage(platform::KeyedArchiver& coder, const platform::ImagePtr& image,
                            const std::string& key);
    // The picture stored under the key; null for the null reference.
    static platform::ImagePtr decodeImage(platform::KeyedUnarchiver& coder, const std::string& key);

private:
    platform::ImagePtr image_;
};

// Stores the string under the key, or the null reference when it is absent.
void encodeOptionalString(platform::KeyedArchiver& coder, const std::optional<std::string>& value,
                          const std::string& key);

}  // namespace jigsy

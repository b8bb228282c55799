/*
 * Wraps a picture as an archivable object that carries PNG data, and offers static helpers that
 * AppInfo and AppInfoCollection use for their pictures.
 */
#include "ArchivedImage.h"

#include <memory>

#include "platform/media/ImageLoading.h"

namespace jigsy {

void ArchivedImage::encodeWithCoder(platform::KeyedArchiver& coder) const {
    if (image_)
        coder.encodeData(platform::encodePNG(*image_), kPNGKey);
    else
        coder.encodeNull(kPNGKey);
}

bool ArchivedImage::initWithCoder(platform::KeyedUnarchiver& coder) {
    // Absent data and undecodable data both end as a null picture, and loading still succeeds, so
    // one bad picture does not cost the rest of the catalogue.
    auto png = coder.decodeDataForKey(kPNGKey);
    // Data that no longer decodes leaves the picture out, as a missing file would.
    image_ = png ? platform::imageWithData(*png) : nullptr;
    return true;
}

void ArchivedImage::encodeImage(platform::KeyedArchiver& coder, const platform::ImagePtr& image,
                                const std::string& key) {
    if (!image) {
        coder.encodeNull(key);
        return;
    }
    ArchivedImage archived(image);
    coder.encodeObject(&archived, key);
}

platform::ImagePtr ArchivedImage::decodeImage(platform::KeyedUnarchiver& coder,
                                              const std::string& key) {
    // Null can mean two things here: no wrapper under the key, or a wrapper whose own data gave no
    // picture.
    auto archived = coder.decodeObjectOfClass<ArchivedImage>(key);
    return archived ? archived->image() : nullptr;
}

void encodeOptionalString(platform::KeyedArchiver& coder, const std::optional<std::string>& value,
                          const std::string& key) {
    if (value)
        coder.encodeString(*value, key);
    else
        coder.encodeNull(key);
}

}  // namespace jigsy

#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "game/promotion/AppInfoCollection.h"
#include "platform/net/JsonValue.h"

namespace jigsy {

// A value of a kind the promotion document must not hold where it stands.
class UnexpectedDocumentValue : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The promotion document the server answers with: its version, and the catalogue it
// describes. Reading it has no side effects, so any text can be read safely.
class PromotionDocument {
public:
    // Anything but a JSON object reads as an empty document of version 0.
    static PromotionDocument parse(const std::string& text);

    int32_t version() const;
    // The catalogue of the document, for the language code; throws UnexpectedDocumentValue
    // when a value has a kind that cannot be read as the catalogue's field.
    AppInfoCollectionPtr catalogue(const std::string& language) const;

private:
    platform::JsonValue document_;
};

}  // namespace jigsy

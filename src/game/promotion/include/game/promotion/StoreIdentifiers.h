#pragma once

#include <cstdint>
#include <string>

namespace jigsy {

// The store identifier of a promoted app, by app id, language code and device code
// (0 iPad, 1 iPhone); -1 for an app without a store listing.
int64_t storeIdentifierFor(int32_t appId, const std::string& language, int device);

// The store's page of an identifier: "http://<store host>/app/id<identifier>".
std::string storePageAddress(int64_t identifier);

}  // namespace jigsy

/*
 * Writes sample values under fixed keys and requests the same keys back, discarding what the reads
 * return.
 */
#include "EveryKind.h"

namespace fuzz {

void EveryKind::encodeWithCoder(platform::KeyedArchiver& coder) const {
    coder.encodeInt32(7, "int");
    coder.encodeBool(true, "bool");
    coder.encodeString("text", "string");
    coder.encodeInt32Array({1, 2, 3}, "ints");
    coder.encodeData({0, 1, 255}, "data");
    coder.encodeNull("none");
    // Depths 0 and 1 nest a child; depth 2 writes only the plain values, which ends the recursion.
    if (depth_ < 2) {
        EveryKind child(depth_ + 1);
        coder.encodeObject(&child, "object");
        coder.encodeDictionary({{3, &child}, {9, nullptr}}, "dictionary");
    }
}

bool EveryKind::initWithCoder(platform::KeyedUnarchiver& coder) {
    coder.containsValueForKey("int");
    coder.decodeInt32ForKey("int");
    coder.decodeBoolForKey("bool");
    coder.decodeStringForKey("string");
    coder.decodeInt32ArrayForKey("ints");
    coder.decodeDataForKey("data");
    coder.decodeObjectOfClass<EveryKind>("object");
    coder.decodeDictionaryOfClass<EveryKind>("dictionary");
    // Asks for a string where encodeWithCoder wrote a null.
    coder.decodeStringForKey("none");
    // Accepts the object whatever the reads returned; depth_ is not restored.
    return true;
}

}  // namespace fuzz

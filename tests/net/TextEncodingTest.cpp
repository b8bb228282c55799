/*
 * Checks the two steps that turn a response body into text: finding the charset in a Content-Type
 * value, and converting bytes in that charset to UTF-8. Neither step reports an error; unknown or
 * broken input falls back to a defined result.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/net/TextEncoding.h"

using namespace platform;

namespace {

std::string decode(const std::string& bytes, const std::string& charset) {
    std::vector<uint8_t> data(bytes.begin(), bytes.end());
    return decodeToUtf8(data, charset);
}

}  // namespace

// The parameter name matches in any case but only as a whole, so "charsetx" does not count. Quotes
// and surrounding spaces are removed, and the charset keeps its spelling.
TEST(TextEncoding, FindsTheCharsetParameter) {
    struct Case {
        const char* contentType;
        const char* charset;
    } cases[] = {
        {"text/html; charset=UTF-8", "UTF-8"},
        {"application/json;charset=\"iso-8859-1\"", "iso-8859-1"},
        {"text/plain; format=flowed; CharSet = windows-1252 ", "windows-1252"},
        {"text/plain", ""},
        {"text/plain; charsetx=utf-8", ""},
        {"", ""},
    };
    for (auto& c : cases)
        EXPECT_EQ(charsetOfContentType(c.contentType), c.charset) << c.contentType;
}

// An invalid byte becomes U+FFFD (EF BF BD), also when the text ends in the middle of a character,
// as with the final C3. An unknown charset name is read as ISO-8859-1, so E9 gives C3 A9.
TEST(TextEncoding, ConvertsToUtf8) {
    struct Case {
        const char* bytes;
        const char* charset;
        const char* utf8;
    } cases[] = {
        {"h\xC3\xA9llo", "utf-8", "h\xC3\xA9llo"},
        {"h\xC3\xA9llo", "UTF8", "h\xC3\xA9llo"},
        {"\xEF\xBB\xBF{}", "utf-8", "{}"},  // byte-order mark dropped
        {"a\xFF"
         "b\xC3",
         "utf-8",
         "a\xEF\xBF\xBD"
         "b\xEF\xBF\xBD"},  // invalid bytes replaced
        {"caf\xE9", "ISO-8859-1", "caf\xC3\xA9"},
        {"caf\xE9", "latin1", "caf\xC3\xA9"},
        {"\x80\x93q\x94", "windows-1252", "\xE2\x82\xAC\xE2\x80\x9Cq\xE2\x80\x9D"},
        {"plain", "us-ascii", "plain"},
        {"a\xE9", "US-ASCII", "a\xEF\xBF\xBD"},
        {"\xE9t\xE9", "", "\xC3\xA9t\xC3\xA9"},  // none declared: ISO-8859-1
        {"\xE9t\xE9", "x-unknown-charset", "\xC3\xA9t\xC3\xA9"},
        {"\xE9t\xE9", "utf-8//IGNORE", "\xC3\xA9t\xC3\xA9"},  // options are not passed on
    };
    for (auto& c : cases)
        EXPECT_EQ(decode(c.bytes, c.charset), c.utf8) << c.charset << " " << c.bytes;
}

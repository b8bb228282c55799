/*
 * Finds the charset named in a Content-Type value and turns a body's bytes into UTF-8 text. A
 * caller passes the result of the header parser to the decoder, which picks one of two routes:
 * iconv for a name it accepts and can open, or a built-in Latin-1 conversion for everything else.
 * Either route ends by dropping a leading byte-order mark. No state is kept between calls.
 */
#include "platform/net/TextEncoding.h"

#include <iconv.h>

#include <cerrno>

namespace platform {

namespace {

char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

// Charset names are letters, digits and a little punctuation. Anything else (iconv's
// "//IGNORE" style suffixes among it) is not passed on from a server's header.
bool isPlainCharsetName(std::string_view name) {
    // An empty name is refused here, which is how a missing charset reaches the Latin-1 route.
    if (name.empty() || name.size() > 40) return false;
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                  c == '-' || c == '_' || c == '.' || c == ':';
        if (!ok) return false;
    }
    return true;
}

void appendReplacementCharacter(std::string& out) {
    out += "\xEF\xBF\xBD";
}

std::string latin1ToUtf8(std::span<const uint8_t> bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 4);
    for (uint8_t b : bytes) {
        if (b < 0x80) {
            out += static_cast<char>(b);
        } else {
            // Values from 0x80 to 0xFF need two UTF-8 bytes: 0xE9 becomes 0xC3 0xA9.
            out += static_cast<char>(0xC0 | (b >> 6));
            out += static_cast<char>(0x80 | (b & 0x3F));
        }
    }
    return out;
}

// Converts with iconv, replacing each byte it cannot read with U+FFFD.
std::string convertWith(iconv_t converter, std::span<const uint8_t> bytes) {
    std::string out;
    // The extra 16 bytes leave room for a whole character even when the input is a single byte.
    std::string buffer(bytes.size() * 2 + 16, '\0');
    // iconv's interface takes non-const input; it does not write through it.
    char* in = const_cast<char*>(reinterpret_cast<const char*>(bytes.data()));
    size_t inLeft = bytes.size();
    while (inLeft > 0) {
        char* outStart = buffer.data();
        char* outPos = outStart;
        size_t outLeft = buffer.size();
        size_t status = iconv(converter, &in, &inLeft, &outPos, &outLeft);
        // Output written before an error is kept, so this must come before the status is examined.
        out.append(outStart, static_cast<size_t>(outPos - outStart));
        if (status != static_cast<size_t>(-1)) break;
        // A full buffer loses nothing: iconv has advanced `in` and `inLeft`, and the next round
        // reuses the buffer from its start.
        if (errno == E2BIG) continue;
        appendReplacementCharacter(out);
        if (errno == EINVAL) break;  // truncated sequence at the end
        ++in;                        // EILSEQ: skip the byte that cannot be read
        --inLeft;
        // Returns the converter to its initial shift state before reading on after the skipped
        // byte.
        iconv(converter, nullptr, nullptr, nullptr, nullptr);
    }
    return out;
}

void dropByteOrderMark(std::string& text) {
    if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
}

}  // namespace

std::string charsetOfContentType(std::string_view contentType) {
    size_t semicolon = contentType.find(';');
    while (semicolon != std::string_view::npos) {
        std::string_view rest = contentType.substr(semicolon + 1);
        size_t next = rest.find(';');
        std::string_view parameter = trim(rest.substr(0, next));
        size_t equals = parameter.find('=');
        if (equals != std::string_view::npos &&
            equalsIgnoringCase(trim(parameter.substr(0, equals)), "charset")) {
            std::string_view value = trim(parameter.substr(equals + 1));
            if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
                value = value.substr(1, value.size() - 2);
            return std::string(value);
        }
        // `next` counts from the character after the current semicolon, hence the + 1. In "a/b;
        // x=1; charset=UTF-8" the first is at 3 and `next` is 4, giving 8.
        semicolon = next == std::string_view::npos ? next : semicolon + 1 + next;
    }
    return {};
}

std::string decodeToUtf8(std::span<const uint8_t> bytes, std::string_view charset) {
    std::string text;
    // iconv_open's failure value doubles as the "use Latin-1" mark, so refused names, Latin-1
    // itself and charsets iconv does not know all take the same branch.
    iconv_t converter = reinterpret_cast<iconv_t>(-1);
    if (isPlainCharsetName(charset) && !equalsIgnoringCase(charset, "iso-8859-1") &&
        !equalsIgnoringCase(charset, "latin1")) {
        converter = iconv_open("UTF-8", std::string(charset).c_str());
    }
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        text = latin1ToUtf8(bytes);
    } else {
        text = convertWith(converter, bytes);
        iconv_close(converter);
    }
    dropByteOrderMark(text);
    return text;
}

}  // namespace platform

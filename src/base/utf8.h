// The one reader of UTF-8 text: every split of a text into characters goes through it, so that
// the screens, the launch text and the surface agree on what a malformed byte is.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace hoshi {

struct Utf8Char {
    char32_t code;       // U+FFFD when not valid
    std::size_t length;  // bytes taken, 1 to 4
    bool valid;
};

// The character that starts at byte `at` (< text.size()). A malformed, truncated or overlong
// sequence, a surrogate or a value above U+10FFFF is one invalid byte, so that the next
// character starts right after it and no input can run past the end.
inline Utf8Char utf8At(std::string_view text, std::size_t at) {
    constexpr Utf8Char kInvalid{0xFFFD, 1, false};
    const auto byte = [text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    std::size_t extra = 0;
    char32_t code = 0;
    if (lead < 0x80) return {lead, 1, true};
    if ((lead & 0xE0) == 0xC0) {
        code = lead & 0x1Fu;
        extra = 1;
    } else if ((lead & 0xF0) == 0xE0) {
        code = lead & 0x0Fu;
        extra = 2;
    } else if ((lead & 0xF8) == 0xF0) {
        code = lead & 0x07u;
        extra = 3;
    } else {
        return kInvalid;
    }
    if (text.size() - at <= extra) return kInvalid;
    for (std::size_t i = 1; i <= extra; ++i) {
        const unsigned char b = byte(at + i);
        if ((b & 0xC0) != 0x80) return kInvalid;
        code = (code << 6) | (b & 0x3Fu);
    }
    constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
    if (code < kLeast[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return kInvalid;
    return {code, extra + 1, true};
}

// The bytes of each character in order; an invalid byte is a character of its own.
inline std::vector<std::string_view> utf8Characters(std::string_view text) {
    std::vector<std::string_view> out;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = utf8At(text, at).length;
        out.push_back(text.substr(at, length));
        at += length;
    }
    return out;
}

}  // namespace hoshi

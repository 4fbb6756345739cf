// The one UTF-8 reader against well-formed text and the malformed forms that outside input brings.
#include "base/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace hoshi {
namespace {

struct Row {
    const char* name;
    std::string text;
    std::vector<char32_t> codes;  // U+FFFD where a byte is invalid
    std::vector<std::size_t> lengths;
};

TEST(Utf8, EveryInputSplitsIntoCharactersThatCoverItExactly) {
    const std::vector<Row> rows = {
        {"empty", "", {}, {}},
        {"ascii", "/c", {'/', 'c'}, {1, 1}},
        {"two, three and four bytes",
         "\xC3\xA9\xE6\x99\x82\xF0\x9F\x95\x90",
         {0xE9, 0x6642, 0x1F550},
         {2, 3, 4}},
        {"highest code point", "\xF4\x8F\xBF\xBF", {0x10FFFF}, {4}},
        {"above U+10FFFF", "\xF4\x90\x80\x80", {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}, {1, 1, 1, 1}},
        {"stray continuation byte",
         "a\x80"
         "b",
         {'a', 0xFFFD, 'b'},
         {1, 1, 1}},
        {"lead byte cut off at the end", "a\xE6\x99", {'a', 0xFFFD, 0xFFFD}, {1, 1, 1}},
        {"lead byte followed by ascii",
         "\xE6"
         "ab",
         {0xFFFD, 'a', 'b'},
         {1, 1, 1}},
        {"overlong slash", "\xC0\xAF", {0xFFFD, 0xFFFD}, {1, 1}},
        {"overlong three bytes", "\xE0\x80\xAF", {0xFFFD, 0xFFFD, 0xFFFD}, {1, 1, 1}},
        {"surrogate", "\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}, {1, 1, 1}},
        {"bytes that never start a character", "\xF8\xFF", {0xFFFD, 0xFFFD}, {1, 1}},
        {"nul inside", std::string("a\0b", 3), {'a', 0, 'b'}, {1, 1, 1}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<char32_t> codes;
        std::vector<std::size_t> lengths;
        for (std::size_t at = 0; at < row.text.size();) {
            const Utf8Char c = utf8At(row.text, at);
            EXPECT_EQ(c.valid, c.code != 0xFFFD);
            codes.push_back(c.code);
            lengths.push_back(c.length);
            at += c.length;
        }
        EXPECT_EQ(codes, row.codes);
        EXPECT_EQ(lengths, row.lengths);

        std::string joined;
        for (std::string_view piece : utf8Characters(row.text)) joined += piece;
        EXPECT_EQ(joined, row.text);
        EXPECT_EQ(utf8Characters(row.text).size(), row.codes.size());
    }
}

}  // namespace
}  // namespace hoshi

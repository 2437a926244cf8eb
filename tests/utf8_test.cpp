#include <gtest/gtest.h>

#include <string>

#include "hosts/base/utf8.h"

namespace {

// Each length of the encoding, both ways, at its edges.
TEST(Utf8, EncodesAndDecodesEveryLength) {
    const struct {
        uint32_t codePoint;
        std::string bytes;
    } cases[] = {
        {0x41, "A"},
        {0x7F, "\x7F"},
        {0x80, "\xC2\x80"},
        {0x7FF, "\xDF\xBF"},
        {0x2502, "\xE2\x94\x82"},
        {0xFFFD, "\xEF\xBF\xBD"},
        {0x10000, "\xF0\x90\x80\x80"},
        {0x10FFFF, "\xF4\x8F\xBF\xBF"},
    };
    for (const auto& c : cases) {
        char out[UTF8_MAX_BYTES];
        int length = utf8Encode(c.codePoint, out);
        EXPECT_EQ(std::string(out, (size_t)length), c.bytes) << std::hex << c.codePoint;
        uint32_t decoded = 0;
        EXPECT_EQ(utf8Decode(c.bytes.data(), c.bytes.size(), decoded), length);
        EXPECT_EQ(decoded, c.codePoint);
    }
}

TEST(Utf8, RefusesWhatIsNotWellFormed) {
    const std::string bad[] = {
        "\x80",             // a continuation with no lead
        "\xC2",             // cut off
        "\xE2\x94",         // cut off
        "\xC0\x80",         // overlong
        "\xE0\x9F\xBF",     // overlong
        "\xF0\x8F\xBF\xBF", // overlong
        "\xED\xA0\x80",     // a surrogate
        "\xF4\x90\x80\x80", // above 0x10FFFF
        "\xFF",             // no lead byte at all
        "\xC2\x41",         // a lead followed by no continuation
    };
    for (const std::string& bytes : bad) {
        uint32_t decoded;
        EXPECT_EQ(utf8Decode(bytes.data(), bytes.size(), decoded), 0) << bytes.size();
    }
}

} // namespace

/*
 * Tests the framework's text helpers. Val reads a leading number from text as a double, and
 * ToInt32 narrows a double to a 32-bit integer, truncating and saturating. Str and Hex write
 * integers as text, while ChrB, Asc and Len work on bytes and UTF-8 characters. Variant and
 * MemoryBlock hold text or integers. Val and ToInt32 are meant to be chained, and one test checks
 * that whatever Str writes comes back through them unchanged. Most tests run a table of cases,
 * with SCOPED_TRACE naming the input of any case that fails.
 */
#include "framework/text/text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace {

using Int32 = std::numeric_limits<std::int32_t>;

// Val skips leading spaces and tabs, takes one optional sign directly followed by digits, and
// stops at the first other character. So "3.9" gives 3, because no fraction is read, and "- 5"
// gives 0, because the blank after the sign ends the number before any digit. Text with no leading
// digits gives 0, and eleven-digit values come back whole, so the result is not cut to 32 bits.
TEST(Val, ReadsBlanksSignAndDigitsUpToTheFirstOtherCharacter) {
    const struct {
        std::string text;
        double value;
    } cases[] = {
        {"42", 42},
        {" 42", 42},
        {"\t  42", 42},
        {"-7x", -7},
        {"+3", 3},
        {"007", 7},
        {"12 34", 12},
        {"3.9", 3},
        {"", 0},
        {"   ", 0},
        {"abc", 0},
        {"-", 0},
        {"- 5", 0},
        {"x42", 0},
        {"99999999999", 99999999999.0},
        {"-99999999999", -99999999999.0},
        {std::string("5\0"
                     "6",
                     3),
         5},
    };
    // The last case is built with an explicit length of three so the NUL stays inside the string.
    // Val treats the NUL like any other non-digit, giving 5 rather than 56.
    for (const auto& c : cases) {
        SCOPED_TRACE("Val(\"" + c.text + "\")");
        EXPECT_EQ(fw::Val(c.text), c.value);
    }
}

// Four hundred nines lie far beyond the range of a double. Whatever Val returns for them, ToInt32
// must clamp it to the int32 limit of the same sign.
TEST(Val, ADigitRunTooLongForARealSaturatesTheInteger) {
    const std::string digits(400, '9');
    EXPECT_EQ(fw::ToInt32(fw::Val(digits)), Int32::max());
    EXPECT_EQ(fw::ToInt32(fw::Val("-" + digits)), Int32::min());
}

TEST(ToInt32, TruncatesTowardZeroAndSaturatesAtTheLimits) {
    const struct {
        double real;
        std::int32_t integer;
    } cases[] = {
        {0, 0},
        {2.9, 2},
        {-2.9, -2},
        {-0.5, 0},
        {2147483647, Int32::max()},
        {2147483647.9, Int32::max()},
        {-2147483648.0, Int32::min()},
        {-2147483648.9, Int32::min()},
        {99999999999.0, Int32::max()},
        {-99999999999.0, Int32::min()},
        {std::numeric_limits<double>::infinity(), Int32::max()},
        {-std::numeric_limits<double>::infinity(), Int32::min()},
        {std::nan(""), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.real);
        EXPECT_EQ(fw::ToInt32(c.real), c.integer);
    }
}

// The loop value is 64-bit because Str takes one. Both int32 limits are included, so the round
// trip Str, then Val, then ToInt32 is checked at its edges.
TEST(ValToInt32, GivesBackEveryDecimalTextThatStrWrites) {
    for (const std::int64_t value : {0LL, 1LL, -1LL, 42LL, -7LL, 2147483647LL, -2147483648LL}) {
        EXPECT_EQ(fw::ToInt32(fw::Val(fw::Str(value))), value);
    }
}

// Str writes no plus sign or padding. The int64 minimum, whose magnitude no positive int64 can
// hold, still comes out in full.
TEST(Str, WritesPlainDecimalText) {
    const struct {
        std::int64_t value;
        std::string text;
    } cases[] = {
        {0, "0"},
        {7, "7"},
        {-7, "-7"},
        {2147483647, "2147483647"},
        {-2147483648LL, "-2147483648"},
        {std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fw::Str(c.value), c.text);
    }
}

// Hex writes no prefix and uses upper-case letters, and zero is a single "0".
TEST(Hex, UpperCaseDigitsWithoutLeadingZeros) {
    const struct {
        std::uint32_t value;
        std::string text;
    } cases[] = {
        {0, "0"},     {9, "9"},     {10, "A"},   {15, "F"},        {16, "10"},
        {0xBA, "BA"}, {0xC8, "C8"}, {255, "FF"}, {0x1000, "1000"}, {0xFFFFFFFF, "FFFFFFFF"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fw::Hex(c.value), c.text);
    }
}

// ChrB wraps into 0..255, with negatives wrapped upward. So 300 gives 44, a comma, -1 gives 255,
// and -256 gives 0.
TEST(ChrB, GivesOneByteItsArgumentModulo256) {
    const struct {
        int value;
        std::string byte;
    } cases[] = {
        {65, "A"},
        {0, std::string(1, '\0')},
        {256, std::string(1, '\0')},
        {300, ","},
        {255, "\xFF"},
        {-1, "\xFF"},
        {-256, std::string(1, '\0')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(fw::ChrB(c.value), c.byte);
    }
}

// Asc gives the code point of the first UTF-8 character, and 0 for empty text. A lead byte that is
// cut short or followed by a non-continuation byte gives its own value, as 0xC3 does alone or
// before "x". So do the forms UTF-8 forbids: overlong, surrogate, and past the last code point.
// The trace shows the expected code because the texts may not print.
TEST(Asc, GivesTheCodeOfTheFirstCharacter) {
    const struct {
        std::string text;
        std::int32_t code;
    } cases[] = {
        {"", 0},
        {"A", 65},
        {"AB", 65},
        {std::string(1, '\0'), 0},
        {"\xC3\xA9t\xC3\xA9", 0xE9},
        {"\xE2\x82\xAC", 0x20AC},
        {"\xF0\x9F\x98\x80", 0x1F600},
        // Bytes that start no well-formed sequence stand for themselves.
        {"\xFF", 0xFF},
        {"\xC3", 0xC3},
        {"\xC3x", 0xC3},
        {"\xC0\xAF", 0xC0},
        {"\xED\xA0\x80", 0xED},
        {"\xF4\x90\x80\x80", 0xF4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(fw::Asc(c.text), c.code);
    }
}

// Len counts UTF-8 characters, and a NUL counts as one. A three-byte lead missing its last byte
// counts as two, one per byte, and so does the overlong pair.
TEST(Len, CountsCharactersWithStrayBytesAsOneEach) {
    const struct {
        std::string text;
        std::int32_t length;
    } cases[] = {
        {"", 0},
        {"abc", 3},
        {std::string("a\0b", 3), 3},
        {"\xC3\xA9t\xC3\xA9", 3},
        {"\xF0\x9F\x98\x80!", 2},
        {"\xFF\xFE", 2},
        {"\xE2\x82", 2},
        {"\xC0\xAF", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        EXPECT_EQ(fw::Len(c.text), c.length);
    }
}

// A default Variant and an empty text Variant both give "". A text Variant gives back its bytes as
// stored, keeping leading zeros, NUL and 0xFF. An integer Variant gives decimal, down to the int32
// minimum.
TEST(Variant, ToStringGivesATextUnchangedAndAnIntegerAsDecimal) {
    EXPECT_EQ(fw::Variant().ToString(), "");
    EXPECT_EQ(fw::StringToVariant("").ToString(), "");
    EXPECT_EQ(fw::StringToVariant("/dev/ttyUSB0").ToString(), "/dev/ttyUSB0");
    EXPECT_EQ(fw::StringToVariant("007").ToString(), "007");
    const std::string raw("a\0\xFF b", 5);
    EXPECT_EQ(fw::StringToVariant(raw).ToString(), raw);
    EXPECT_EQ(fw::Int32ToVariant(0).ToString(), "0");
    EXPECT_EQ(fw::Int32ToVariant(-42).ToString(), "-42");
    EXPECT_EQ(fw::Int32ToVariant(Int32::max()).ToString(), "2147483647");
    EXPECT_EQ(fw::Int32ToVariant(Int32::min()).ToString(), "-2147483648");
}

// The explicit length keeps the bytes after the embedded NUL. Byte must yield 0..255, since 0xBA
// is compared as 186 and not as a negative char.
TEST(MemoryBlock, HoldsEveryByteOfItsText) {
    const fw::MemoryBlock block(std::string("\x02\xBA\0\xC8", 4));
    // ASSERT stops the test here if the size is wrong, so the four Byte reads never go past the
    // end.
    ASSERT_EQ(block.Size(), 4u);
    EXPECT_EQ(block.Byte(0), 0x02);
    EXPECT_EQ(block.Byte(1), 0xBA);
    EXPECT_EQ(block.Byte(2), 0x00);
    EXPECT_EQ(block.Byte(3), 0xC8);
}

}  // namespace

// The UTF-8 that every byte stream gets, and where the rest of a text starts after a write
// that took only some of its bytes: never inside a character, and never past one that was
// not taken whole.
#include "lib/Errors.h"
#include "platform/Windows.h"
#include "tests/support/Process.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace Quillet::Lib;
using Quillet::Test::Utf8;

const std::wstring kLoneHigh(1, static_cast<wchar_t>(0xD83D));
const std::wstring kLoneLow(1, static_cast<wchar_t>(0xDE00));

TEST(ToUtf8Test, EachCharacterItsBytes) {
    struct Case {
        std::wstring text;
        std::string bytes;
    };
    const Case cases[] = {
        {L"", ""},
        {L"C:\\a", "C:\\a"},
        {L"\u00E9", "\xC3\xA9"},
        {L"\u20AC", "\xE2\x82\xAC"},
        {L"\U0001F600", "\xF0\x9F\x98\x80"},
        // A lone surrogate of either half is U+FFFD.
        {kLoneHigh + L"a", "\xEF\xBF\xBD" "a"},
        {L"a" + kLoneLow, "a\xEF\xBF\xBD"},
        {kLoneLow + kLoneHigh, "\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const Case& c : cases) EXPECT_EQ(ToUtf8(c.text), c.bytes) << c.bytes;
}

TEST(Utf16LengthWithinTest, TheRestStartsAtTheFirstCharacterNotTakenWhole) {
    // "a" (1 byte) "é" (2) "€" (3) "😀" (4 bytes, two code units) "z" (1): 11 bytes, 6 units.
    const std::wstring text = L"a\u00E9\u20AC\U0001F600z";
    struct Case {
        std::size_t bytes;
        std::size_t units;
    };
    const Case cases[] = {
        {0, 0}, {1, 1},
        {2, 1}, {3, 2},         // half of é: é is still to come
        {4, 2}, {5, 2}, {6, 3}, // € after all three of its bytes
        {7, 3}, {8, 3}, {9, 3}, // a surrogate pair goes whole, not a half of it
        {10, 5}, {11, 6}, {12, 6}, {1000, 6},
    };
    for (const Case& c : cases) EXPECT_EQ(Utf16LengthWithin(text, c.bytes), c.units) << c.bytes << " bytes";
    // A lone surrogate is the three bytes of U+FFFD.
    const std::wstring lone = kLoneHigh + L"x";
    EXPECT_EQ(Utf16LengthWithin(lone, 2), 0u);
    EXPECT_EQ(Utf16LengthWithin(lone, 3), 1u);
    EXPECT_EQ(Utf16LengthWithin(lone, 4), 2u);
}

// Against the encoding itself: for every cut of every text, what stays before it encodes to
// no more bytes than were taken, and the next character would not have fitted.
TEST(Utf16LengthWithinTest, AgreesWithToUtf8AtEveryCut) {
    const std::wstring texts[] = {
        L"C:\\Donn\u00E9es\\\u5DE5\u5177;E:\\\U0001F600\\\U00010400x",
        kLoneHigh + L"\U0001F600" + kLoneLow + kLoneHigh,
        L"\r\n\u00A0\u3000\U0010FFFF",
    };
    for (const std::wstring& text : texts) {
        const std::string bytes = ToUtf8(text);
        for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
            const std::size_t units = Utf16LengthWithin(text, cut);
            ASSERT_LE(units, text.size());
            const std::string taken = ToUtf8(std::wstring_view(text).substr(0, units));
            EXPECT_EQ(bytes.compare(0, taken.size(), taken), 0) << Utf8(text) << " cut at " << cut;
            EXPECT_LE(taken.size(), cut) << Utf8(text) << " cut at " << cut;
            if (units < text.size()) {
                // Never between the halves of a pair, and the next character is not all there.
                const bool pair = units + 1 < text.size() && IS_HIGH_SURROGATE(text[units]) &&
                                  IS_LOW_SURROGATE(text[units + 1]);
                EXPECT_FALSE(units > 0 && IS_HIGH_SURROGATE(text[units - 1]) && IS_LOW_SURROGATE(text[units]))
                    << Utf8(text) << " cut at " << cut;
                const std::size_t next = ToUtf8(std::wstring_view(text).substr(0, units + (pair ? 2 : 1))).size();
                EXPECT_GT(next, cut) << Utf8(text) << " cut at " << cut;
            }
        }
    }
}

} // namespace

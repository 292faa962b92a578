// Entry equality and the root rule under it: which ending separator may go, when two
// spellings name one directory, and when an entry's references change its text.
#include "lib/PathVariable.h"
#include "tests/lib/ScopedVariable.h"
#include "tests/support/Process.h"

#include <gtest/gtest.h>

namespace {

using namespace Quillet::Lib;
using Quillet::Test::ScopedVariable;
using Quillet::Test::Utf8;

TEST(RootLengthTest, WindowsRootForms) {
    struct Case {
        const wchar_t* path;
        std::size_t root;
    };
    const Case cases[] = {
        // Device paths: the prefix, the device name and the separator after it.
        {L"\\\\?\\C:\\x", 7},
        {L"\\\\.\\C:\\x", 7},
        {L"//?/C:/x", 7},
        {L"\\??\\C:\\x", 7},
        {L"\\\\.\\pipe", 8},
        {L"\\\\?\\", 4},
        {L"\\\\?\\\\x", 4}, // no name before the separator: it stays outside the root
        // The NT prefix takes backslashes only: with slashes it is a rooted path.
        {L"/?\?/C:/x", 1},
        // Device UNC: as UNC, from position 8.
        {L"\\\\?\\UNC\\server\\share\\x", 20},
        {L"\\\\?\\UNC\\server", 14},
        {L"\\\\?\\unc\\server\\share\\x", 8}, // "UNC" only in upper case
        // UNC: up to the second separator after the two.
        {L"\\\\server\\share\\x", 14},
        {L"\\\\server\\share", 14},
        {L"\\\\server\\", 9},
        {L"//server/share/x", 14},
        {L"\\\\", 2},
        // Rooted and drive paths.
        {L"\\", 1},
        {L"\\x\\", 1},
        {L"/x", 1},
        {L"C:\\x", 3},
        {L"c:/", 3},
        {L"C:", 2},
        {L"C:x", 2},
        // No root.
        {L"1:\\", 0},
        {L":\\", 0},
        {L"x", 0},
        {L"", 0},
        {L"%SystemRoot%\\x", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(RootLength(c.path), c.root) << Utf8(c.path);
}

TEST(TrimEndingSeparatorTest, DropsOneSeparatorButNeverFromARoot) {
    struct Case {
        const wchar_t* path;
        const wchar_t* trimmed;
    };
    const Case cases[] = {
        {L"C:\\Tools\\", L"C:\\Tools"},
        {L"C:\\Tools/", L"C:\\Tools"},
        {L"C:\\Tools\\\\", L"C:\\Tools\\"}, // only one
        {L"C:\\Tools", L"C:\\Tools"},
        {L"C:\\", L"C:\\"},
        {L"C:/", L"C:/"},
        {L"\\", L"\\"},
        {L"/", L"/"},
        {L"\\\\server\\", L"\\\\server\\"},
        {L"\\\\server\\share\\", L"\\\\server\\share"},
        {L"\\\\?\\C:\\", L"\\\\?\\C:\\"},
        {L"\\x\\", L"\\x"},
        {L"1:\\", L"1:"},
        {L"", L""},
    };
    for (const Case& c : cases) EXPECT_EQ(TrimEndingSeparator(c.path), std::wstring_view(c.trimmed)) << Utf8(c.path);
}

class PathsEqualTest : public ::testing::Test {
protected:
    ScopedVariable systemRoot_{L"SystemRoot", L"C:\\Windows"};
    ScopedVariable a_{L"QUILLET_A", L"C:\\x"};
    ScopedVariable b_{L"QUILLET_B", L"C:\\x"};
    ScopedVariable undefined_{L"UNDEFINED", std::nullopt};
};

TEST_F(PathsEqualTest, Table) {
    struct Case {
        const wchar_t* a;
        const wchar_t* b;
        bool equal;
    };
    const Case cases[] = {
        {L"C:\\Tools\\", L"c:\\tools", true},
        {L"C:\\Tools/", L"C:\\Tools", true},
        {L"C:\\Tools\\\\", L"C:\\Tools", false},
        {L"C:\\Tools\\\\", L"C:\\Tools\\", false}, // one from each side
        {L"C:\\", L"C:", false},
        {L"C:\\", L"c:\\", true},
        {L"c:/", L"C:/", true},
        {L"C:/", L"C:\\", false},
        {L"\\", L"", false},
        {L"\\\\server\\", L"\\\\server", false},
        {L"\\\\server\\share\\", L"\\\\server\\share", true},
        {L"\\x\\", L"\\x", true},
        {L"1:\\", L"1:", true},
        {L"C:/Tools", L"C:\\Tools", false},
        {L"C:\\Tools", L"C:\\Tool", false},
        // Case ignored by the simple mapping, beyond ASCII but never into it.
        {L"C:\\\u00E9t\u00E9", L"C:\\\u00C9T\u00C9", true},
        {L"C:\\\U00010428", L"C:\\\U00010400", true},
        {L"C:\\\u0131", L"C:\\I", false},
        {L"C:\\\u017F", L"C:\\S", false},
        {L"C:\\stra\u00DFe", L"C:\\STRASSE", false},
        // References are expanded only when the texts differ, and then on both sides.
        {L"%SystemRoot%\\System32", L"C:\\Windows\\System32", true},
        {L"%SystemRoot%\\System32", L"C:\\WINDOWS\\System32\\", true},
        {L"%systemroot%\\System32\\", L"C:\\Windows\\System32", true},
        {L"%SystemRoot%", L"C:\\Windows\\System32", false},
        {L"%QUILLET_A%", L"%QUILLET_B%", true},
        {L"%QUILLET_A%\\", L"%quillet_b%", true},
        {L"%UNDEFINED%\\bin", L"%undefined%\\BIN", true},
        {L"%UNDEFINED%\\bin", L"C:\\bin", false},
        {L"100%", L"100", false},
        {L"%", L"%", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PathVariable::PathsEqual(c.a, c.b), c.equal) << Utf8(c.a) << " vs " << Utf8(c.b);
        EXPECT_EQ(PathVariable::PathsEqual(c.b, c.a), c.equal) << Utf8(c.b) << " vs " << Utf8(c.a);
    }
}

// Expansions that fit the 260-character buffer and those that need a rented one compare alike.
TEST_F(PathsEqualTest, EntryWithNulIsNotExpandedCutShort) {
    // Windows would expand only "%QUILLET_A%", making the entry look like C:\x.
    const std::wstring withNul(L"%QUILLET_A%\0\\evil", 17);
    EXPECT_FALSE(PathVariable::PathsEqual(withNul, L"C:\\x"));
    EXPECT_FALSE(PathVariable::UsesVariables(withNul));
    EXPECT_TRUE(PathVariable::PathsEqual(withNul, withNul));
}

TEST_F(PathsEqualTest, ExpansionsOnBothSidesOfTheBuffer) {
    for (std::size_t length : {258u, 259u, 260u, 261u, 1000u, 32000u}) {
        const std::wstring value = L"C:\\" + std::wstring(length - 3, L'd');
        ScopedVariable variable(L"QUILLET_LONG", value);
        EXPECT_TRUE(PathVariable::PathsEqual(L"%QUILLET_LONG%", value)) << length;
        // The ending separator makes the expansion one longer; it is trimmed after expanding.
        EXPECT_TRUE(PathVariable::PathsEqual(L"%QUILLET_LONG%\\", value)) << length;
        EXPECT_TRUE(PathVariable::PathsEqual(L"%quillet_long%", L"%QUILLET_LONG%\\")) << length;
        EXPECT_FALSE(PathVariable::PathsEqual(L"%QUILLET_LONG%", value + L"d")) << length;
        EXPECT_FALSE(PathVariable::PathsEqual(L"%QUILLET_LONG%", value.substr(0, length - 1))) << length;
        EXPECT_TRUE(PathVariable::UsesVariables(L"%QUILLET_LONG%")) << length;
    }
}

// Windows writes at most 32,767 characters of an expansion (its NUL among them), yet reports
// the size of all of it; it reads no more of a source either. Such an entry cannot be
// expanded, and is compared by its own text: only characters that Windows wrote count.
TEST_F(PathsEqualTest, ExpansionsLongerThanWindowsWritesAreNotExpanded) {
    ScopedVariable half(L"QUILLET_HALF", L"C:\\" + std::wstring(16'397, L'h')); // twice is past the limit
    const std::wstring one = L"%QUILLET_HALF%%QUILLET_HALF%\\one";
    EXPECT_FALSE(PathVariable::PathsEqual(one, L"%QUILLET_HALF%%QUILLET_HALF%\\two"));
    EXPECT_TRUE(PathVariable::PathsEqual(one, L"%quillet_half%%quillet_half%\\ONE\\"));
    EXPECT_FALSE(PathVariable::UsesVariables(one));

    // The last expansion Windows writes whole, and the first it cuts.
    const std::wstring value = L"C:\\" + std::wstring(32'762, L'w');
    ScopedVariable longest(L"QUILLET_LONGEST", value);
    EXPECT_TRUE(PathVariable::PathsEqual(L"%QUILLET_LONGEST%x", value + L"x")); // 32,766 and its NUL
    EXPECT_FALSE(PathVariable::PathsEqual(L"%QUILLET_LONGEST%xy", value + L"xy"));
    EXPECT_TRUE(PathVariable::UsesVariables(L"%QUILLET_LONGEST%x"));
    EXPECT_FALSE(PathVariable::UsesVariables(L"%QUILLET_LONGEST%xy"));

    // A source too long to be read whole: Windows would expand the part it read, here the
    // characters before the reference.
    const std::wstring many(32'766, L's');
    EXPECT_FALSE(PathVariable::PathsEqual(many + L"%QUILLET_A%", many));
    const std::wstring stem(32'755, L's'); // with the reference, 32,766 characters
    EXPECT_TRUE(PathVariable::PathsEqual(stem + L"%QUILLET_A%", stem + L"C:\\x"));
    EXPECT_FALSE(PathVariable::PathsEqual(stem + L"s%QUILLET_A%", stem + L"sC:\\x"));
}

TEST_F(PathsEqualTest, UsesVariables) {
    struct Case {
        const wchar_t* entry;
        bool uses;
    };
    const Case cases[] = {
        {L"%SystemRoot%\\System32", true},
        {L"%QUILLET_A%", true},
        {L"C:\\Tools", false},
        {L"%UNDEFINED%\\bin", false},
        {L"100%", false},
        {L"%", false},
        {L"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(PathVariable::UsesVariables(c.entry), c.uses) << Utf8(c.entry);

    // The comparison is exact: an expansion that gives the same text back is no change, one
    // that changes only the case is.
    ScopedVariable self(L"QUILLET_SELF", L"%QUILLET_SELF%");
    EXPECT_FALSE(PathVariable::UsesVariables(L"%QUILLET_SELF%"));
    ScopedVariable caseOnly(L"QUILLET_CASE", L"%quillet_case%");
    EXPECT_TRUE(PathVariable::UsesVariables(L"%QUILLET_CASE%"));
}

} // namespace

// The stored PATH value: reading and splitting, and storing through the locked
// compare-and-store, against the real registry; and the promise that no failure changes what is
// stored.
#include "lib/Errors.h"
#include "lib/PathVariable.h"
#include "tests/support/DeniedSetValue.h"
#include "tests/support/Process.h"
#include "tests/support/Registry.h"
#include "tests/support/SettingChangeRecorder.h"

#include <gtest/gtest.h>


namespace {

using namespace Quillet::Lib;
using namespace Quillet::Test;

// Tests that write PATH use this fixture. GoogleTest builds a fresh one per test, so saved_ is
// constructed before the body's first write and destroyed after its last, even when an ASSERT
// leaves the body early. The tests of splitting, text and broadcast touch no stored value and use
// plain TEST.
class PathStoreTest : public ::testing::Test {
protected:
    SavedPaths saved_;
};

// Stores the entries over the value as it is now, as a command that read it just before would.
void Store(PathScope scope, const std::vector<std::wstring>& entries) {
    // A failed ASSERT leaves this helper, not the calling test, which goes on to its own checks.
    ASSERT_TRUE(PathVariable::WriteIfUnchanged(scope, PathVariable::ReadStored(scope), entries));
}

TEST(SplitTest, Table) {
    struct Case {
        const wchar_t* value;
        std::vector<std::wstring> entries;
    };
    // Quotes pair from left to right, and a ';' between partners does not split. In a"b;c"d";e the
    // first two quotes pair and shield the first ';'; the third has no partner, so the second ';'
    // splits and leaves a"b;c"d" and e. Order, spelling and duplicates are kept.
    const Case cases[] = {
        {L"", {}},
        {L";;;", {}},
        {L" \t ; \u3000 ", {}},
        {L"C:\\a;;C:\\b; ", {L"C:\\a", L"C:\\b"}},
        {L" C:\\Program Files\\Tool ", {L"C:\\Program Files\\Tool"}},
        {L"\u00A0C:\\x\u3000;\u2003D:\\y\u0085", {L"C:\\x", L"D:\\y"}},
        // A quoted section keeps its ';'; the quotes stay in the entry.
        {L"\"C:\\a;b\";D:\\", {L"\"C:\\a;b\"", L"D:\\"}},
        {L" \"C:\\a; b \" ;D:\\", {L"\"C:\\a; b \"", L"D:\\"}},
        {L"C:\\\"x;y\"\\bin;D:\\", {L"C:\\\"x;y\"\\bin", L"D:\\"}},
        {L"x\";\"y", {L"x\";\"y"}},
        {L"\"\";a", {L"\"\"", L"a"}},
        {L"\"C:\\dir;x\";C:\\b;C:\\a", {L"\"C:\\dir;x\"", L"C:\\b", L"C:\\a"}},
        // A '"' without a partner later on is an ordinary character.
        {L"\"a;b", {L"\"a", L"b"}},
        {L"\"a;b\";\"c;d", {L"\"a;b\"", L"\"c", L"d"}},
        {L"a\"b;c\"d\";e", {L"a\"b;c\"d\"", L"e"}},
        {L"c:/Tools/;C:\\TOOLS;c:/Tools/", {L"c:/Tools/", L"C:\\TOOLS", L"c:/Tools/"}},
        {L"%SystemRoot%\\system32", {L"%SystemRoot%\\system32"}},
        // NUL and other control characters are not white space.
        {L"\u0001a\u0001", {L"\u0001a\u0001"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PathVariable::Split(std::wstring_view(c.value)), c.entries) << Utf8(c.value);
    }
    // No value and empty text give the same empty list, so a caller that must tell them apart has
    // to look before splitting.
    EXPECT_TRUE(PathVariable::Split(std::nullopt).empty());
    // The explicit length carries the NUL in; built from the bare literal, the string would end
    // after 'a'. Split does not stop at a NUL: cutting there is StoredText's part.
    std::wstring withNul(L"a\0b;c", 5);
    EXPECT_EQ(PathVariable::Split(withNul), (std::vector<std::wstring>{std::wstring(L"a\0b", 3), L"c"}));
}

TEST(StoredTextTest, TheFirstNulEndsTheText) {
    struct Case {
        std::wstring data;
        std::wstring text;
    };
    // The lengths count the NULs written in the literal but not the one the compiler adds:
    // C:\a;C:\b is 9 units, and three NULs make 12.
    const Case cases[] = {
        {L"", L""},
        {std::wstring(L"\0", 1), L""},
        {std::wstring(L"\0\0\0", 3), L""},
        {L"C:\\a", L"C:\\a"},
        {std::wstring(L"C:\\a\0", 5), L"C:\\a"},
        {std::wstring(L"C:\\a;C:\\b\0\0\0", 12), L"C:\\a;C:\\b"},
        // What follows the first NUL is not PATH, whatever it holds.
        {std::wstring(L"C:\\a\0;C:\\b\0\0", 12), L"C:\\a"},
        {std::wstring(L"C:\\a\0C:\\b;C:\\c\0", 15), L"C:\\a"},
        {std::wstring(L"C:\\a;C:\\b\0C:\\c", 14), L"C:\\a;C:\\b"},
        {std::wstring(L"\0x\0", 3), L""},
    };
    for (const Case& c : cases) {
        // The unit count tells apart inputs that differ just in how many NULs they hold.
        EXPECT_EQ(PathVariable::StoredText(c.data), c.text) << Utf8(c.data) << " (" << c.data.size() << " units)";
    }
}

TEST(ReadBackTest, Table) {
    struct Case {
        std::vector<std::wstring> entries;
        std::optional<std::size_t> wrong; // the first entry that does not read back
    };
    // The same number of entries is not enough. z" and "a;b" join to z";"a;b", where the first two
    // quotes pair across the joining ';' and the third stands alone. Split then gives z";"a and
    // b", two entries again but not the ones put in, so entry 0 is reported.
    const Case cases[] = {
        {{}, std::nullopt},
        {{L"C:\\a", L"%SystemRoot%\\system32", L"C:\\Program Files\\x"}, std::nullopt},
        {{L"\"C:\\x;y\"", L"C:\\a"}, std::nullopt},
        {{L"C:\\a", L"C:\\x\"y"}, std::nullopt},      // the last '"' has no partner
        {{L"\"C:\\p\"", L"C:\\x\"y"}, std::nullopt}, // pairs inside one entry stay there
        {{L"C:\\x;C:\\a"}, 0},
        {{L"C:\\a", L"C:\\x;"}, 1},
        {{L"C:\\a", L"\"C:\\x;y"}, 1},
        // A '"' that pairs with another entry's swallows the ';' between them.
        {{L"C:\\a\"b", L"\"C:\\x\""}, 0},
        {{L"z\"", L"\"a;b\""}, 0},
        {{L"C:\\a", L"", L"C:\\b"}, 1},
        {{L"C:\\a", L" C:\\b"}, 1},
        {{L"C:\\a\t"}, 0},
        {{L" "}, 0},
        // A NUL anywhere would end the text there.
        {{L"C:\\a", std::wstring(L"C:\\b\0\0", 6)}, 1},
        {{std::wstring(L"C:\\a\0", 5), L"C:\\b"}, 0},
        {{L"C:\\a", std::wstring(L"C:\\b\0C:\\c", 9), L"C:\\d"}, 1},
    };
    for (const Case& c : cases) {
        std::string described;
        for (const std::wstring& entry : c.entries) described.append("[").append(Utf8(entry)).append("]");
        EXPECT_EQ(PathVariable::FirstEntryNotReadBack(c.entries), c.wrong) << described;
        // The check and Split agree.
        std::wstring text;
        for (const std::wstring& entry : c.entries) {
            // Comparing addresses finds the first entry even if it is empty; testing whether text
            // is still empty would lose the ';' after an empty first entry.
            if (&entry != &c.entries.front()) text += L';';
            text += entry;
        }
        // StoredText has to come first. Split alone would keep the NULs inside C:\b and call that
        // list unchanged, although the stored text ends before them.
        EXPECT_EQ(PathVariable::Split(PathVariable::StoredText(text)) == c.entries, !c.wrong.has_value())
            << described;
    }
}

TEST_F(PathStoreTest, ReadsTextTypesAndNothingElse) {
    // The variable reference comes back as written: Read does not expand it, even from a REG_SZ
    // value.
    SetUserPath(L"C:\\a;%SystemRoot%\\system32", REG_SZ);
    EXPECT_EQ(PathVariable::Read(PathScope::User), L"C:\\a;%SystemRoot%\\system32");

    // The data begins like a good PATH, so it is the type that makes Read return none.
    WriteValue(HKEY_CURRENT_USER, kUserKey, {REG_MULTI_SZ, std::wstring(L"C:\\a\0\0", 6)});
    EXPECT_EQ(PathVariable::Read(PathScope::User), std::nullopt);
    // Two 16-bit units make the four bytes of a REG_DWORD.
    WriteValue(HKEY_CURRENT_USER, kUserKey, {REG_DWORD, std::wstring(L"\x0001\0", 2)});
    EXPECT_EQ(PathVariable::Read(PathScope::User), std::nullopt);
    DeleteValue(HKEY_CURRENT_USER, kUserKey);
    EXPECT_EQ(PathVariable::Read(PathScope::User), std::nullopt);

    // Data of length 0 is the empty text, not none.
    WriteValue(HKEY_CURRENT_USER, kUserKey, {REG_EXPAND_SZ, L""});
    EXPECT_EQ(PathVariable::Read(PathScope::User), L"");
}

TEST_F(PathStoreTest, ReadsUpToTheFirstNul) {
    WriteValue(HKEY_CURRENT_USER, kUserKey, {REG_EXPAND_SZ, std::wstring(L"C:\\a\0b\0\0", 8)});
    EXPECT_EQ(PathVariable::Read(PathScope::User), L"C:\\a");
    WriteValue(HKEY_CURRENT_USER, kUserKey, {REG_SZ, std::wstring(L"C:\\a\0C:\\b;C:\\c\0", 15)});
    EXPECT_EQ(PathVariable::Read(PathScope::User), L"C:\\a");
    WriteValue(HKEY_CURRENT_USER, kUserKey, {REG_SZ, std::wstring(L"C:\\a;C:\\b\0\0\0", 12)});
    EXPECT_EQ(PathVariable::Read(PathScope::User), L"C:\\a;C:\\b");
    WriteValue(HKEY_CURRENT_USER, kUserKey, {REG_SZ, std::wstring(L"\0\0", 2)});
    EXPECT_EQ(PathVariable::Read(PathScope::User), L"");
    // The registry accepts string data without a terminator, so a reader must go by the data's
    // length as well as by a NUL.
    WriteValue(HKEY_CURRENT_USER, kUserKey, {REG_SZ, L"C:\\a"});  // no terminating NUL at all
    EXPECT_EQ(PathVariable::Read(PathScope::User), L"C:\\a");
}

TEST_F(PathStoreTest, StoresExpandStringWithOneNul) {
    // Starting from REG_SZ shows that a store sets the type itself and does not keep the old one.
    // With REG_SZ, programs reading the value would not be told to expand %SystemRoot%.
    SetUserPath(L"C:\\old", REG_SZ);
    Store(PathScope::User, {L"C:\\a", L"%SystemRoot%\\system32"});
    // 4 units for C:\a, 1 for ';', 21 for the second entry and 1 for the NUL make 27.
    EXPECT_EQ(ReadValue(HKEY_CURRENT_USER, kUserKey),
              (StoredValue{REG_EXPAND_SZ, std::wstring(L"C:\\a;%SystemRoot%\\system32\0", 27)}));

    // An empty list leaves a value holding one NUL; it does not delete the value, so Read gives
    // empty text, not none.
    Store(PathScope::User, {});
    EXPECT_EQ(ReadValue(HKEY_CURRENT_USER, kUserKey), (StoredValue{REG_EXPAND_SZ, std::wstring(1, L'\0')}));
    EXPECT_EQ(PathVariable::Read(PathScope::User), L"");

    // Empty entries and blanks around entries are gone after a read and rewrite.
    SetUserPath(L"C:\\a;;C:\\b; ");
    Store(PathScope::User, PathVariable::Split(PathVariable::Read(PathScope::User)));
    EXPECT_EQ(UserPathText(), L"C:\\a;C:\\b");
}

TEST_F(PathStoreTest, NothingIsStoredThatWouldNotReadBack) {
    SetUserPath(L"C:\\before", REG_SZ);
    // One reading serves all three attempts, because a refused store leaves the value as it was
    // read.
    const StoredPath before = PathVariable::ReadStored(PathScope::User);
    const std::vector<std::wstring> lists[] = {
        {L"C:\\a", L"C:\\x;C:\\a"},
        {L"z\"", L"\"a;b\""},
        {L"C:\\a", L""},
    };
    // The first entry at fault in the list of the same index. In the first list that is the second
    // entry, whose ';' would split it.
    const std::wstring wrong[] = {L"C:\\x;C:\\a", L"z\"", L""};
    for (std::size_t i = 0; i < std::size(lists); ++i) {
        try {
            (void)PathVariable::WriteIfUnchanged(PathScope::User, before, lists[i]);
            ADD_FAILURE() << "stored list " << i;
        } catch (const UnstorableEntryError& error) {
            EXPECT_EQ(error.Entry(), wrong[i]);
            EXPECT_EQ(error.Message(),
                      L"Could not store PATH: the entry '" + wrong[i] + L"' would not read back as itself.");
        }
        // The type is compared too: a store would have turned REG_SZ into REG_EXPAND_SZ, even with
        // the same text.
        EXPECT_EQ(ReadValue(HKEY_CURRENT_USER, kUserKey), (StoredValue{REG_SZ, std::wstring(L"C:\\before\0", 10)}));
    }
    // A quoted ';' is stored and read back as one entry.
    Store(PathScope::User, {L"\"C:\\x;y\"", L"C:\\a"});
    EXPECT_EQ(PathVariable::Split(PathVariable::Read(PathScope::User)),
              (std::vector<std::wstring>{L"\"C:\\x;y\"", L"C:\\a"}));
}

TEST_F(PathStoreTest, LongValueRoundTripsUnchanged) {
    std::wstring text;
    for (int i = 0; text.size() < 100000; ++i) text += L"C:\\dir" + std::to_wstring(i) + L"\\\u00E9\U0001F600;";
    // Entries 0 to 6739 fill 99990 units, so the cut leaves C:\dir6740 as the last entry.
    text.resize(100000);
    // Split drops the empty entry after a final ';', so the rewritten text would come out one unit
    // shorter than the original.
    if (text.back() == L';') text.back() = L'x';
    SetUserPath(text);
    std::optional<std::wstring> read = PathVariable::Read(PathScope::User);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->size(), 100000u);
    EXPECT_EQ(*read, text);
    Store(PathScope::User, PathVariable::Split(read));
    EXPECT_EQ(UserPathText(), text);
}

TEST_F(PathStoreTest, AStoreToAMissingUserKeyCreatesNothing) {
    // Delete the user's Environment key with all its values; they come back at the end.
    SetUserPath(L"C:\\keep");
    // This must come before the delete, while there is still a key to save. As a local it is
    // destroyed before the fixture's saved_, so the key is dealt with before the PATH values.
    SavedKey environment(HKEY_CURRENT_USER, kUserKey);
    ASSERT_EQ(::RegDeleteTreeW(HKEY_CURRENT_USER, kUserKey), ERROR_SUCCESS);
    const StoredPath read = PathVariable::ReadStored(PathScope::User);
    // A missing key reads as a missing value, with no error. The store below therefore gets a true
    // picture of the present state, and its failure comes from opening the key.
    EXPECT_FALSE(read.exists);
    EXPECT_EQ(PathVariable::Read(PathScope::User), std::nullopt);
    try {
        (void)PathVariable::WriteIfUnchanged(PathScope::User, read, std::vector<std::wstring>{L"C:\\x"});
        ADD_FAILURE() << "stored without a key";
    } catch (const InvalidOperationError& error) {
        EXPECT_EQ(error.Message(), L"Could not open the User environment registry key.");
    }
    HKEY key = nullptr;
    // RegOpenKeyExW does not create a key, so this check cannot itself bring back what it looks
    // for.
    EXPECT_EQ(::RegOpenKeyExW(HKEY_CURRENT_USER, kUserKey, 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    if (key) ::RegCloseKey(key);
}

TEST_F(PathStoreTest, ADeniedStoreRaisesAccessDeniedAndKeepsTheValue) {
    SetUserPath(L"C:\\before", REG_SZ);
    {
        // The inner block ends the denial before the last check reads the value again.
        DeniedSetValue deny;
        const StoredPath read = PathVariable::ReadStored(PathScope::User);
        const std::vector<std::wstring> after{L"C:\\after"};
        EXPECT_THROW((void)PathVariable::WriteIfUnchanged(PathScope::User, read, after), AccessDeniedError);
        EXPECT_EQ(PathVariable::Read(PathScope::User), L"C:\\before"); // reading is still allowed
    }
    EXPECT_EQ(ReadValue(HKEY_CURRENT_USER, kUserKey), (StoredValue{REG_SZ, std::wstring(L"C:\\before\0", 10)}));
}

TEST_F(PathStoreTest, UnknownScopeIsRefused) {
    try {
        (void)PathVariable::Read(static_cast<PathScope>(2));
        ADD_FAILURE() << "Read succeeded";
    } catch (const UnreachableCaseError& error) {
        EXPECT_EQ(error.Message(), L"Unknown path scope '2'.");
    }
    // The empty list passes the read-back check, so it is the scope that is refused here, not an
    // entry.
    EXPECT_THROW((void)PathVariable::WriteIfUnchanged(static_cast<PathScope>(-1), StoredPath{}, {}),
                 UnreachableCaseError);
}

TEST_F(PathStoreTest, MachineScopeRoundTrips) {
    SetMachinePath(L"C:\\windows\\system32;C:\\windows");
    EXPECT_EQ(PathVariable::Read(PathScope::Machine), L"C:\\windows\\system32;C:\\windows");
    // Swapping the entries makes the new text differ from the old, so a store that did nothing
    // would show.
    Store(PathScope::Machine, {L"C:\\windows", L"C:\\windows\\system32"});
    EXPECT_EQ(MachinePathText(), L"C:\\windows;C:\\windows\\system32");
}

// A running program's window hears "Environment" once, and before BroadcastChange returns.
TEST(BroadcastTest, ReachesTopLevelWindowsBeforeReturning) {
    SettingChangeRecorder recorder;
    PathVariable::BroadcastChange();
    // Copied before Sync, which could let a late message in. A late message would then be in the
    // second reading but not in this one, and the last check would fail.
    const std::vector<std::wstring> atReturn = recorder.Texts();
    recorder.Sync();
    EXPECT_EQ(recorder.Texts(), std::vector<std::wstring>{L"Environment"});
    EXPECT_EQ(atReturn, recorder.Texts()) << "delivered only after BroadcastChange returned";
}

} // namespace

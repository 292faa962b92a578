// The stored PATH value: reading, splitting and writing against the real registry, and
// the promise that no failure changes what is stored.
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

class PathStoreTest : public ::testing::Test {
protected:
    SavedPaths saved_;
};

TEST(SplitTest, Table) {
    struct Case {
        const wchar_t* value;
        std::vector<std::wstring> entries;
    };
    const Case cases[] = {
        {L"", {}},
        {L";;;", {}},
        {L" \t ; \u3000 ", {}},
        {L"C:\\a;;C:\\b; ", {L"C:\\a", L"C:\\b"}},
        {L" C:\\Program Files\\Tool ", {L"C:\\Program Files\\Tool"}},
        {L"\u00A0C:\\x\u3000;\u2003D:\\y\u0085", {L"C:\\x", L"D:\\y"}},
        {L"\"C:\\a;b\";D:\\", {L"\"C:\\a", L"b\"", L"D:\\"}},
        {L"c:/Tools/;C:\\TOOLS;c:/Tools/", {L"c:/Tools/", L"C:\\TOOLS", L"c:/Tools/"}},
        {L"%SystemRoot%\\system32", {L"%SystemRoot%\\system32"}},
        // NUL and other control characters are not white space.
        {L"\u0001a\u0001", {L"\u0001a\u0001"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PathVariable::Split(std::wstring_view(c.value)), c.entries) << Utf8(c.value);
    }
    EXPECT_TRUE(PathVariable::Split(std::nullopt).empty());
    std::wstring withNul(L"a\0b;c", 5);
    EXPECT_EQ(PathVariable::Split(withNul), (std::vector<std::wstring>{std::wstring(L"a\0b", 3), L"c"}));
}

TEST_F(PathStoreTest, ReadsTextTypesAndNothingElse) {
    SetUserPath(L"C:\\a;%SystemRoot%\\system32", REG_SZ);
    EXPECT_EQ(PathVariable::Read(PathScope::User), L"C:\\a;%SystemRoot%\\system32");

    WriteValue(HKEY_CURRENT_USER, kUserKey, {REG_MULTI_SZ, std::wstring(L"C:\\a\0\0", 6)});
    EXPECT_EQ(PathVariable::Read(PathScope::User), std::nullopt);
    WriteValue(HKEY_CURRENT_USER, kUserKey, {REG_DWORD, std::wstring(L"\x0001\0", 2)});
    EXPECT_EQ(PathVariable::Read(PathScope::User), std::nullopt);
    DeleteValue(HKEY_CURRENT_USER, kUserKey);
    EXPECT_EQ(PathVariable::Read(PathScope::User), std::nullopt);

    // Data of length 0 is the empty text, not none.
    WriteValue(HKEY_CURRENT_USER, kUserKey, {REG_EXPAND_SZ, L""});
    EXPECT_EQ(PathVariable::Read(PathScope::User), L"");
}

TEST_F(PathStoreTest, KeepsNulInsideAndDropsOnlyOneAtTheEnd) {
    WriteValue(HKEY_CURRENT_USER, kUserKey, {REG_EXPAND_SZ, std::wstring(L"C:\\a\0b\0\0", 8)});
    EXPECT_EQ(PathVariable::Read(PathScope::User), std::wstring(L"C:\\a\0b\0", 7));
    WriteValue(HKEY_CURRENT_USER, kUserKey, {REG_SZ, L"C:\\a"});  // no terminating NUL at all
    EXPECT_EQ(PathVariable::Read(PathScope::User), L"C:\\a");
}

TEST_F(PathStoreTest, WritesExpandStringWithOneNul) {
    SetUserPath(L"C:\\old", REG_SZ);
    PathVariable::Write(PathScope::User, std::vector<std::wstring>{L"C:\\a", L"%SystemRoot%\\system32"});
    EXPECT_EQ(ReadValue(HKEY_CURRENT_USER, kUserKey),
              (StoredValue{REG_EXPAND_SZ, std::wstring(L"C:\\a;%SystemRoot%\\system32\0", 27)}));

    PathVariable::Write(PathScope::User, std::vector<std::wstring>{});
    EXPECT_EQ(ReadValue(HKEY_CURRENT_USER, kUserKey), (StoredValue{REG_EXPAND_SZ, std::wstring(1, L'\0')}));
    EXPECT_EQ(PathVariable::Read(PathScope::User), L"");

    // Empty entries and blanks around entries are gone after a read and rewrite.
    SetUserPath(L"C:\\a;;C:\\b; ");
    PathVariable::Write(PathScope::User, PathVariable::Split(PathVariable::Read(PathScope::User)));
    EXPECT_EQ(UserPathText(), L"C:\\a;C:\\b");
}

TEST_F(PathStoreTest, LongValueRoundTripsUnchanged) {
    std::wstring text;
    for (int i = 0; text.size() < 100000; ++i) text += L"C:\\dir" + std::to_wstring(i) + L"\\\u00E9\U0001F600;";
    text.resize(100000);
    if (text.back() == L';') text.back() = L'x';
    SetUserPath(text);
    std::optional<std::wstring> read = PathVariable::Read(PathScope::User);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->size(), 100000u);
    EXPECT_EQ(*read, text);
    PathVariable::Write(PathScope::User, PathVariable::Split(read));
    EXPECT_EQ(UserPathText(), text);
}

TEST_F(PathStoreTest, WriteToMissingUserKeyCreatesNothing) {
    // Delete the user's Environment key with all its values; they come back at the end.
    SetUserPath(L"C:\\keep");
    SavedKey environment(HKEY_CURRENT_USER, kUserKey);
    ASSERT_EQ(::RegDeleteTreeW(HKEY_CURRENT_USER, kUserKey), ERROR_SUCCESS);
    EXPECT_EQ(PathVariable::Read(PathScope::User), std::nullopt);
    try {
        PathVariable::Write(PathScope::User, std::vector<std::wstring>{L"C:\\x"});
        ADD_FAILURE() << "Write succeeded";
    } catch (const InvalidOperationError& error) {
        EXPECT_EQ(error.Message(), L"Could not open the User environment registry key.");
    }
    HKEY key = nullptr;
    EXPECT_EQ(::RegOpenKeyExW(HKEY_CURRENT_USER, kUserKey, 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    if (key) ::RegCloseKey(key);
}

TEST_F(PathStoreTest, DeniedWriteRaisesAccessDeniedAndKeepsTheValue) {
    SetUserPath(L"C:\\before", REG_SZ);
    {
        DeniedSetValue deny;
        EXPECT_THROW(PathVariable::Write(PathScope::User, std::vector<std::wstring>{L"C:\\after"}), AccessDeniedError);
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
    EXPECT_THROW(PathVariable::Write(static_cast<PathScope>(-1), std::vector<std::wstring>{}), UnreachableCaseError);
}

TEST_F(PathStoreTest, MachineScopeRoundTrips) {
    SetMachinePath(L"C:\\windows\\system32;C:\\windows");
    EXPECT_EQ(PathVariable::Read(PathScope::Machine), L"C:\\windows\\system32;C:\\windows");
    PathVariable::Write(PathScope::Machine, std::vector<std::wstring>{L"C:\\windows", L"C:\\windows\\system32"});
    EXPECT_EQ(MachinePathText(), L"C:\\windows;C:\\windows\\system32");
}

// A running program's window hears "Environment" once, and before BroadcastChange returns.
TEST(BroadcastTest, ReachesTopLevelWindowsBeforeReturning) {
    SettingChangeRecorder recorder;
    PathVariable::BroadcastChange();
    const std::vector<std::wstring> atReturn = recorder.Texts();
    recorder.Sync();
    EXPECT_EQ(recorder.Texts(), std::vector<std::wstring>{L"Environment"});
    EXPECT_EQ(atReturn, recorder.Texts()) << "delivered only after BroadcastChange returned";
}

} // namespace

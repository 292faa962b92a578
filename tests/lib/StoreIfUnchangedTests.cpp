// The store that another program's change stops: WriteIfUnchanged against the real registry
// (which changes of the value count, and that none of them is written over), and the lock
// that quillet processes share around it (it excludes, an abandoned one is taken over, one
// that cannot be opened leaves the compare alone in force).
#include "lib/Errors.h"
#include "lib/PathVariable.h"
#include "platform/PathLock.h"
#include "tests/support/Process.h"
#include "tests/support/Registry.h"

#include <gtest/gtest.h>

#include <sddl.h>

#include <atomic>
#include <functional>
#include <thread>

namespace {

using namespace Quillet::Lib;
using namespace Quillet::Test;
using Quillet::Platform::PathLock;

class StoreIfUnchangedTest : public ::testing::Test {
protected:
    SavedPaths saved_;
};

const std::vector<std::wstring> kNew{L"C:\\new", L"%SystemRoot%\\x"};
const StoredValue kNewStored{REG_EXPAND_SZ, std::wstring(L"C:\\new;%SystemRoot%\\x\0", 22)};

TEST_F(StoreIfUnchangedTest, StoresOnlyOverTheValueItWasGiven) {
    struct Case {
        const char* what;
        std::function<void()> meanwhile; // what another program does after the read
        bool stored;
    };
    const Case cases[] = {
        {"nothing", [] {}, true},
        {"the same text stored again", [] { SetUserPath(L"C:\\a;C:\\b", REG_SZ); }, true},
        {"another text", [] { SetUserPath(L"C:\\a;C:\\b;C:\\c", REG_SZ); }, false},
        {"the type only", [] { SetUserPath(L"C:\\a;C:\\b", REG_EXPAND_SZ); }, false},
        {"a NUL more at the end", [] { SetUserPath(std::wstring(L"C:\\a;C:\\b\0", 10), REG_SZ); }, false},
        {"an odd byte more", [] {
             HKEY key = nullptr;
             ASSERT_EQ(::RegOpenKeyExW(HKEY_CURRENT_USER, kUserKey, 0, KEY_SET_VALUE, &key), ERROR_SUCCESS);
             const wchar_t data[] = L"C:\\a;C:\\b";
             ::RegSetValueExW(key, L"Path", 0, REG_SZ, reinterpret_cast<const BYTE*>(data), sizeof data + 1);
             ::RegCloseKey(key);
         }, false},
        {"the value deleted", [] { DeleteValue(HKEY_CURRENT_USER, kUserKey); }, false},
    };
    for (const Case& c : cases) {
        SetUserPath(L"C:\\a;C:\\b", REG_SZ);
        const StoredPath read = PathVariable::ReadStored(PathScope::User);
        c.meanwhile();
        const std::optional<StoredValue> before = ReadValue(HKEY_CURRENT_USER, kUserKey);
        EXPECT_EQ(PathVariable::WriteIfUnchanged(PathScope::User, read, kNew), c.stored) << c.what;
        EXPECT_EQ(ReadValue(HKEY_CURRENT_USER, kUserKey), c.stored ? kNewStored : before) << c.what;
    }

    // A value that was absent when read and has been created since.
    DeleteValue(HKEY_CURRENT_USER, kUserKey);
    const StoredPath absent = PathVariable::ReadStored(PathScope::User);
    EXPECT_FALSE(absent.exists);
    SetUserPath(L"C:\\theirs");
    EXPECT_FALSE(PathVariable::WriteIfUnchanged(PathScope::User, absent, kNew));
    EXPECT_EQ(UserPathText(), L"C:\\theirs");
    // ...and one still absent: stored.
    DeleteValue(HKEY_CURRENT_USER, kUserKey);
    EXPECT_TRUE(PathVariable::WriteIfUnchanged(PathScope::User, absent, kNew));
    EXPECT_EQ(ReadValue(HKEY_CURRENT_USER, kUserKey), kNewStored);
}

TEST_F(StoreIfUnchangedTest, AMissingKeyIsReportedAsByWrite) {
    SetUserPath(L"C:\\keep");
    SavedKey environment(HKEY_CURRENT_USER, kUserKey);
    ASSERT_EQ(::RegDeleteTreeW(HKEY_CURRENT_USER, kUserKey), ERROR_SUCCESS);
    const StoredPath read = PathVariable::ReadStored(PathScope::User);
    EXPECT_FALSE(read.exists);
    try {
        (void)PathVariable::WriteIfUnchanged(PathScope::User, read, kNew);
        ADD_FAILURE() << "stored without a key";
    } catch (const InvalidOperationError& error) {
        EXPECT_EQ(error.Message(), L"Could not open the User environment registry key.");
    }
}

TEST(PathLockTest, OneHolderAtATimeAcrossThreads) {
    std::atomic<bool> taken{false};
    std::optional<PathLock> first(std::in_place, PathScope::User);
    ASSERT_TRUE(first->Held());
    std::thread other([&] {
        PathLock second(PathScope::User);
        taken = second.Held();
    });
    ::Sleep(300);
    EXPECT_FALSE(taken) << "the second holder got in while the first held the lock";
    first.reset();
    other.join();
    EXPECT_TRUE(taken);
    // The scopes have locks of their own.
    PathLock user(PathScope::User);
    std::thread machine([] { EXPECT_TRUE(PathLock(PathScope::Machine).Held()); });
    machine.join();
}

TEST(PathLockTest, AnAbandonedLockIsTakenOver) {
    // A holder that ends without letting go, as a process that dies inside its store would.
    std::thread holder([] {
        HANDLE mutex = ::CreateMutexW(nullptr, FALSE, Quillet::Platform::PathLockName(PathScope::User).c_str());
        ASSERT_NE(mutex, nullptr);
        ASSERT_EQ(::WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);
        ::CloseHandle(mutex); // the handle goes, the ownership stays with the ended thread
    });
    holder.join();
    const ULONGLONG start = ::GetTickCount64();
    EXPECT_TRUE(PathLock(PathScope::User).Held());
    EXPECT_LT(::GetTickCount64() - start, 5000u);
}

TEST_F(StoreIfUnchangedTest, ALockThatCannotBeOpenedLeavesTheCompareInForce) {
    // Another program took the name first and lets nobody in.
    PSECURITY_DESCRIPTOR denyAll = nullptr;
    ASSERT_TRUE(::ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:P", SDDL_REVISION_1, &denyAll, nullptr));
    SECURITY_ATTRIBUTES attributes{sizeof attributes, denyAll, FALSE};
    HANDLE squatter =
        ::CreateMutexW(&attributes, TRUE, Quillet::Platform::PathLockName(PathScope::User).c_str());
    ::LocalFree(denyAll);
    ASSERT_NE(squatter, nullptr);
    std::atomic<bool> held{true};
    std::thread other([&] { held = PathLock(PathScope::User).Held(); });
    other.join();
    EXPECT_FALSE(held);

    SetUserPath(L"C:\\a", REG_SZ);
    const StoredPath read = PathVariable::ReadStored(PathScope::User);
    std::thread writer([&] { EXPECT_TRUE(PathVariable::WriteIfUnchanged(PathScope::User, read, kNew)); });
    writer.join();
    EXPECT_EQ(ReadValue(HKEY_CURRENT_USER, kUserKey), kNewStored);
    SetUserPath(L"C:\\theirs", REG_SZ);
    std::thread refused([&] { EXPECT_FALSE(PathVariable::WriteIfUnchanged(PathScope::User, read, kNew)); });
    refused.join();
    EXPECT_EQ(UserPathText(), L"C:\\theirs");
    ::ReleaseMutex(squatter);
    ::CloseHandle(squatter);
}

} // namespace

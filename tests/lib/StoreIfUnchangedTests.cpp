// The store that another program's change stops: WriteIfUnchanged against the real registry
// (which changes of the value count, and that none of them is written over), and the lock
// that quillet processes share around it (it excludes, an abandoned one is taken over, and
// without it nothing is stored).
#include "lib/Errors.h"
#include "lib/PathVariable.h"
#include "platform/PathLock.h"
#include "tests/support/Process.h"
#include "tests/support/Registry.h"

#include <gtest/gtest.h>

#include <aclapi.h>
#include <sddl.h>

#include <atomic>
#include <functional>
#include <thread>

namespace {

using namespace Quillet::Lib;
using namespace Quillet::Test;
using Quillet::Platform::LockBudget;
using Quillet::Platform::PathLock;
using Quillet::Platform::PathLockName;
using Quillet::Platform::ScopedKernelHandle;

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

TEST(PathLockTest, OneHolderAtATimeAcrossThreads) {
    std::atomic<bool> taken{false};
    std::optional<PathLock> first(std::in_place, PathScope::User);
    std::thread other([&] {
        const PathLock second(PathScope::User);
        taken = true;
    });
    ::Sleep(300);
    EXPECT_FALSE(taken) << "the second holder got in while the first held the lock";
    first.reset();
    other.join();
    EXPECT_TRUE(taken);
    // The scopes have locks of their own.
    const PathLock user(PathScope::User);
    std::thread machine([] { EXPECT_NO_THROW(PathLock{PathScope::Machine}); });
    machine.join();
}

TEST(PathLockTest, AnAbandonedLockIsTakenOver) {
    // A holder that ends without letting go, as a process that dies inside its store would;
    // our own handle keeps the mutex alive after its owner.
    ScopedKernelHandle mutex;
    std::thread holder([&mutex] {
        mutex.reset(::CreateMutexW(nullptr, FALSE, PathLockName(PathScope::User).c_str()));
        ASSERT_TRUE(mutex);
        ASSERT_EQ(::WaitForSingleObject(mutex.get(), 0), WAIT_OBJECT_0);
    });
    holder.join();
    const ULONGLONG start = ::GetTickCount64();
    EXPECT_NO_THROW(PathLock{PathScope::User});
    EXPECT_LT(::GetTickCount64() - start, 5000u);
}

// Another program took the lock's name first: as a mutex that lets nobody in, as an event, or
// as a mutex it holds. No store happens without the lock, and only the held mutex is waited
// for, and only as long as the command's budget lasts.
TEST_F(StoreIfUnchangedTest, ALockThatCannotBeHadStoresNothing) {
    const std::wstring name = PathLockName(PathScope::User);
    PSECURITY_DESCRIPTOR denyAll = nullptr;
    ASSERT_TRUE(::ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:P", SDDL_REVISION_1, &denyAll, nullptr));
    SECURITY_ATTRIBUTES closed{sizeof closed, denyAll, FALSE};
    struct Case {
        const char* what;
        std::function<HANDLE()> squat;
    };
    const Case cases[] = {
        {"a mutex nobody may open", [&] { return ::CreateMutexW(&closed, TRUE, name.c_str()); }},
        {"an event", [&] { return ::CreateEventW(nullptr, TRUE, FALSE, name.c_str()); }},
    };
    for (const Case& c : cases) {
        SetUserPath(L"C:\\a", REG_SZ);
        const StoredPath read = PathVariable::ReadStored(PathScope::User);
        const ScopedKernelHandle squatter(c.squat());
        ASSERT_TRUE(squatter) << c.what;
        std::thread writer([&] {
            const ULONGLONG start = ::GetTickCount64();
            EXPECT_THROW((void)PathVariable::WriteIfUnchanged(PathScope::User, read, kNew), LockUnavailableError)
                << c.what;
            EXPECT_LT(::GetTickCount64() - start, 2000u) << c.what << ": waited for a lock that cannot be had";
        });
        writer.join();
        EXPECT_EQ(ReadValue(HKEY_CURRENT_USER, kUserKey), (StoredValue{REG_SZ, std::wstring(L"C:\\a\0", 5)})) << c.what;
    }
    ::LocalFree(denyAll);

    // A mutex held by another: waited for while the budget lasts, then given up at once.
    const ScopedKernelHandle held(::CreateMutexW(nullptr, TRUE, name.c_str()));
    ASSERT_TRUE(held);
    std::thread late([] {
        LockBudget spent;
        spent.Spend(10'000);
        const ULONGLONG start = ::GetTickCount64();
        EXPECT_THROW(PathLock(PathScope::User, spent), LockUnavailableError);
        EXPECT_LT(::GetTickCount64() - start, 2000u);
    });
    late.join();
    ::ReleaseMutex(held.get());
}

// The user's lock is closed to processes below medium integrity, which may neither open it nor
// wait on it, so a sandboxed program cannot hold quillet off.
TEST(PathLockTest, TheUserLockIsClosedToLowerIntegrity) {
    const PathLock lock(PathScope::User);
    const ScopedKernelHandle mutex(::OpenMutexW(READ_CONTROL, FALSE, PathLockName(PathScope::User).c_str()));
    ASSERT_TRUE(mutex);
    PACL sacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ASSERT_EQ(::GetSecurityInfo(mutex.get(), SE_KERNEL_OBJECT, LABEL_SECURITY_INFORMATION, nullptr, nullptr, nullptr,
                                &sacl, &descriptor),
              static_cast<DWORD>(ERROR_SUCCESS));
    ASSERT_NE(sacl, nullptr);
    void* ace = nullptr;
    ASSERT_TRUE(::GetAce(sacl, 0, &ace));
    const auto* label = static_cast<const SYSTEM_MANDATORY_LABEL_ACE*>(ace);
    EXPECT_EQ(label->Header.AceType, SYSTEM_MANDATORY_LABEL_ACE_TYPE);
    EXPECT_EQ(label->Mask, static_cast<DWORD>(SYSTEM_MANDATORY_LABEL_NO_WRITE_UP | SYSTEM_MANDATORY_LABEL_NO_READ_UP |
                                              SYSTEM_MANDATORY_LABEL_NO_EXECUTE_UP));
    wchar_t* sid = nullptr;
    ASSERT_TRUE(::ConvertSidToStringSidW(const_cast<DWORD*>(&label->SidStart), &sid));
    EXPECT_STREQ(sid, L"S-1-16-8192"); // medium
    ::LocalFree(sid);
    ::LocalFree(descriptor);
}

} // namespace

// Loading a system DLL on demand: found in the system directory with its functions, and
// never taken from the program's own directory or the search path, where anyone who can
// write there could plant a DLL of that name.
#include "platform/SystemLibrary.h"
#include "tests/support/Process.h"

#include <gtest/gtest.h>

namespace {

using Quillet::Platform::SystemLibrary;

TEST(SystemLibraryTest, FindsSystemFunctions) {
    const SystemLibrary user32 = SystemLibrary::Load(L"user32.dll");
    ASSERT_TRUE(user32);
    EXPECT_NE(user32.Find<decltype(::SendMessageTimeoutW)>("SendMessageTimeoutW"), nullptr);
    EXPECT_EQ(user32.Find<decltype(::SendMessageTimeoutW)>("NoSuchFunction"), nullptr);

    const SystemLibrary missing = SystemLibrary::Load(L"quillet-no-such-library.dll");
    EXPECT_FALSE(missing);
    EXPECT_EQ(missing.Find<decltype(::SendMessageTimeoutW)>("SendMessageTimeoutW"), nullptr);
}

// A copy of a system DLL under a new name next to the test program: the search path finds
// it, Load must not.
TEST(SystemLibraryTest, IgnoresTheProgramDirectory) {
    wchar_t system[MAX_PATH];
    const UINT length = ::GetSystemDirectoryW(system, MAX_PATH);
    ASSERT_GT(length, 0u);
    const std::wstring source = std::wstring(system, length) + L"\\version.dll";
    const std::wstring name = L"quillet-planted-version.dll";
    const std::wstring planted = Quillet::Test::ProgramDirectory() + name;
    ASSERT_TRUE(::CopyFileW(source.c_str(), planted.c_str(), FALSE)) << ::GetLastError();

    HMODULE searched = ::LoadLibraryW(name.c_str());
    EXPECT_NE(searched, nullptr); // the control: the planted copy is there to be found
    if (searched != nullptr) ::FreeLibrary(searched);
    {
        const SystemLibrary loaded = SystemLibrary::Load(name.c_str());
        EXPECT_FALSE(loaded);
    }
    ::DeleteFileW(planted.c_str());
}

} // namespace

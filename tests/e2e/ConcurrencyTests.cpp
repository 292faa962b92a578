// quillet beside other writers of PATH: many quillet processes at once, and another program
// that changes the value between a command's read and its store. No change may be lost, and
// no process may say it changed PATH when its change was written over.
#include "lib/Enums.h"
#include "platform/PathLock.h"
#include "tests/e2e/Outcome.h"
#include "tests/support/Registry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <thread>

namespace {

using namespace Quillet::Test;
using Quillet::Lib::PathScope;

class ConcurrencyTest : public ::testing::Test {
protected:
    SavedPaths saved_;
};

std::vector<std::wstring> SplitOnSemicolons(const std::wstring& text) {
    std::vector<std::wstring> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t cut = text.find(L';', start);
        parts.push_back(text.substr(start, cut - start));
        if (cut == std::wstring::npos) return parts;
        start = cut + 1;
    }
}

TEST_F(ConcurrencyTest, ManyAddsStartedTogetherLoseNoEntry) {
    constexpr int kProcesses = 20;
    for (int round = 0; round < 3; ++round) {
        SetUserPath(L"C:\\base");
        std::vector<std::wstring> added;
        std::vector<std::unique_ptr<ChildProcess>> children;
        RunOptions suspended;
        suspended.suspended = true;
        for (int i = 0; i < kProcesses; ++i) {
            added.push_back(L"C:\\r" + std::to_wstring(round) + L"p" + std::to_wstring(i));
            children.push_back(std::make_unique<ChildProcess>(Args{L"add", added.back(), L"--user"}, suspended));
        }
        // All at once, so that their reads and stores overlap.
        for (auto& child : children) child->Resume();
        for (int i = 0; i < kProcesses; ++i) {
            RunResult result = children[static_cast<std::size_t>(i)]->Wait();
            EXPECT_EQ((Outcome{result.out, result.err, result.exitCode}),
                      Printed({"Added " + Utf8(added[static_cast<std::size_t>(i)])}, 0))
                << "round " << round << ", process " << i;
        }
        std::vector<std::wstring> stored = SplitOnSemicolons(UserPathText().value_or(L""));
        ASSERT_FALSE(stored.empty());
        EXPECT_EQ(stored.front(), L"C:\\base");
        stored.erase(stored.begin());
        std::ranges::sort(stored);
        std::ranges::sort(added);
        EXPECT_EQ(stored, added) << "round " << round;
    }
}

// The other program's change lands while quillet waits for the lock that it takes to store its
// own: quillet has read the value before the change and must see, under the lock, that it is
// no longer the value it read.
TEST_F(ConcurrencyTest, ACommandThatMeetsAChangeStartsOverFromTheNewValue) {
    TemporaryDirectory directory;
    const std::wstring full = directory / L"full";
    const std::wstring gone = directory / L"gone";
    const std::wstring alsoGone = directory / L"also-gone";
    ASSERT_TRUE(::CreateDirectoryW(full.c_str(), nullptr));
    std::ofstream(std::filesystem::path(full) / "tool.exe") << "x";

    struct Case {
        Args args;
        std::wstring before;  // what quillet reads
        std::wstring changed; // what the other program stores meanwhile
        Outcome outcome;      // that of the pass over the changed value
        std::wstring after;
    };
    const Case cases[] = {
        {{L"add", L"C:\\new"}, L"C:\\a", L"C:\\a;C:\\other", Printed({"Added C:\\new"}, 0), L"C:\\a;C:\\other;C:\\new"},
        // The other program added the same path: nothing left to do, and nothing stored.
        {{L"add", L"C:\\new"}, L"C:\\a", L"C:\\a;c:\\NEW\\", Printed({"C:\\new is already in PATH."}, 1),
         L"C:\\a;c:\\NEW\\"},
        {{L"remove", L"C:\\a"}, L"C:\\a;C:\\b", L"C:\\a;C:\\b;C:\\c", Outcome{"", "", 0}, L"C:\\b;C:\\c"},
        {{L"dedupe"}, L"C:\\a;C:\\a", L"C:\\a;C:\\a;C:\\b;C:\\b", Printed({"Removed C:\\a", "Removed C:\\b"}, 0),
         L"C:\\a;C:\\b"},
        {{L"sort"}, L"C:\\b;C:\\a", L"C:\\c;C:\\b;C:\\a", Printed({"C:\\a", "C:\\b", "C:\\c"}, 0),
         L"C:\\a;C:\\b;C:\\c"},
        {{L"move", L"C:\\a", L"--top"}, L"C:\\b;C:\\a", L"C:\\b;C:\\c;C:\\a", Printed({"Moved C:\\a to the top."}, 0),
         L"C:\\a;C:\\b;C:\\c"},
        {{L"prune"}, full + L";" + gone, full + L";" + gone + L";" + alsoGone,
         Printed({"Removed " + Utf8(gone), "Removed " + Utf8(alsoGone)}, 0), full},
    };
    for (const Case& c : cases) {
        SetUserPath(c.before, REG_SZ);
        Args args = c.args;
        args.push_back(L"--user");
        std::optional<Quillet::Platform::PathLock> lock(std::in_place, PathScope::User);
        ChildProcess child(args);
        // Long enough for quillet to start, read and reach the lock.
        ::Sleep(1000);
        SetUserPath(c.changed, REG_SZ);
        lock.reset();
        RunResult result = child.Wait();
        EXPECT_EQ((Outcome{result.out, result.err, result.exitCode}), c.outcome) << Describe(args);
        if (c.outcome.code == 0) {
            EXPECT_EQ(ReadValue(HKEY_CURRENT_USER, kUserKey), ExpandString(c.after)) << Describe(args);
        } else {
            EXPECT_EQ(ReadValue(HKEY_CURRENT_USER, kUserKey), PlainString(c.after)) << Describe(args);
        }
    }
}

// Another program that writes PATH without pause (two threads, each storing new texts as fast
// as the registry takes them): every pass meets a change, so quillet gives up and says so. Had
// it stored its entry, it would say "Added".
TEST_F(ConcurrencyTest, EveryPassMeetingAChangeStoresNothing) {
    SetUserPath(L"C:\\w");
    std::atomic<bool> stop{false};
    auto writer = [&stop](int id) {
        HKEY key = nullptr;
        if (::RegOpenKeyExW(HKEY_CURRENT_USER, kUserKey, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS) return;
        for (unsigned k = 0; !stop; ++k) {
            const std::wstring text = L"C:\\w" + std::to_wstring(id) + L"-" + std::to_wstring(k);
            ::RegSetValueExW(key, L"Path", 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                             static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
        }
        ::RegCloseKey(key);
    };
    std::thread first(writer, 1);
    std::thread second(writer, 2);
    const Outcome outcome = RunQuillet({L"add", L"C:\\new", L"--user"});
    stop = true;
    first.join();
    second.join();
    EXPECT_EQ(outcome, Printed({"Could not change the user PATH: another program kept changing it."}, 1));
}

} // namespace

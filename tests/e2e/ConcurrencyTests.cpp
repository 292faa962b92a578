// quillet beside other writers of PATH: many quillet processes at once, and another program
// that changes the value between a command's read and its store. No change may be lost, and
// no process may say it changed PATH when its change was written over.
#include "lib/Enums.h"
#include "platform/PathLock.h"
#include "platform/ScopedHandle.h"
#include "tests/e2e/Outcome.h"
#include "tests/e2e/Seams.h"
#include "tests/support/Registry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cwchar>
#include <iterator>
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

// What a command does when another program changes PATH after quillet read it: the outcome and
// the value are those of a pass over the changed value, and both changes are kept.
struct ChangeCase {
    Args args;
    std::wstring before;  // what quillet reads first
    std::wstring changed; // what the other program stores meanwhile: `before` with more at its end
    Outcome outcome;      // that of the pass over the changed value
    std::wstring after;
};

class ChangeMeanwhileTest : public ConcurrencyTest {
protected:
    ChangeMeanwhileTest() {
        EXPECT_TRUE(::CreateDirectoryW(full_.c_str(), nullptr));
        std::ofstream(std::filesystem::path(full_) / "tool.exe") << "x";
    }

    [[nodiscard]] std::vector<ChangeCase> Cases() const {
        return {
            {{L"add", L"C:\\new"}, L"C:\\a", L"C:\\a;C:\\other", Printed({"Added C:\\new"}, 0),
             L"C:\\a;C:\\other;C:\\new"},
            // The other program added the same path: nothing left to do, and nothing stored.
            {{L"add", L"C:\\new"}, L"C:\\a", L"C:\\a;c:\\NEW\\", Printed({"C:\\new is already in PATH."}, 1),
             L"C:\\a;c:\\NEW\\"},
            {{L"remove", L"C:\\a"}, L"C:\\a;C:\\b", L"C:\\a;C:\\b;C:\\c", Outcome{"", "", 0}, L"C:\\b;C:\\c"},
            {{L"dedupe"}, L"C:\\a;C:\\a", L"C:\\a;C:\\a;C:\\b;C:\\b", Printed({"Removed C:\\a", "Removed C:\\b"}, 0),
             L"C:\\a;C:\\b"},
            {{L"sort"}, L"C:\\b;C:\\a", L"C:\\b;C:\\a;C:\\c", Printed({"C:\\a", "C:\\b", "C:\\c"}, 0),
             L"C:\\a;C:\\b;C:\\c"},
            {{L"move", L"C:\\a", L"--top"}, L"C:\\b;C:\\a", L"C:\\b;C:\\a;C:\\c",
             Printed({"Moved C:\\a to the top."}, 0), L"C:\\a;C:\\b;C:\\c"},
            // The new entry was never probed: the pass that meets it lets the lock go to probe it.
            {{L"prune"}, full_ + L";" + gone_, full_ + L";" + gone_ + L";" + alsoGone_,
             Printed({"Removed " + Utf8(gone_), "Removed " + Utf8(alsoGone_)}, 0), full_},
        };
    }

private:
    TemporaryDirectory directory_;
    std::wstring full_ = directory_ / L"full";
    std::wstring gone_ = directory_ / L"gone";
    std::wstring alsoGone_ = directory_ / L"also-gone";
};

// The change lands between quillet's read and its store, inside the lock (which the other
// program does not take): the store must see it and the command start over from the new value.
TEST_F(ChangeMeanwhileTest, ACommandThatMeetsAChangeStartsOverFromTheNewValue) {
    for (const ChangeCase& c : Cases()) {
        SetUserPath(c.before, REG_SZ);
        Args args = c.args;
        args.push_back(L"--user");
        ASSERT_TRUE(c.changed.starts_with(c.before));
        const std::wstring appended = c.changed.substr(c.before.size());
        EXPECT_EQ(RunQuillet(args, WithSeams({{L"QUILLET_SEAM_MEDDLE", appended}})), c.outcome) << Describe(args);
        EXPECT_EQ(ReadValue(HKEY_CURRENT_USER, kUserKey), ExpandString(c.after)) << Describe(args);
    }
}

// The change lands while quillet waits for the lock, after it planned: it reads again once it
// has the lock and plans anew from the changed value, as if it had read that from the start.
TEST_F(ChangeMeanwhileTest, ACommandWaitingForTheLockWorksOnTheValueItThenFinds) {
    for (const ChangeCase& c : Cases()) {
        SetUserPath(c.before, REG_SZ);
        Args args = c.args;
        args.push_back(L"--user");
        std::optional<Quillet::Platform::PathLock> lock(std::in_place, PathScope::User);
        ChildProcess child(args);
        // Long enough for quillet to start and reach the lock.
        ::Sleep(1000);
        SetUserPath(c.changed, REG_SZ);
        lock.reset();
        RunResult result = child.Wait();
        EXPECT_EQ((Outcome{result.out, result.err, result.exitCode}), c.outcome) << Describe(args);
        // A command that stores nothing leaves the other program's REG_SZ in place.
        EXPECT_EQ(ReadValue(HKEY_CURRENT_USER, kUserKey),
                  c.outcome.code == 0 ? ExpandString(c.after) : PlainString(c.after))
            << Describe(args);
    }
}

// A pass after the first (the first met another program's change) that then meets something
// slow: a directory that takes long to answer, an announcement that takes long to deliver, an
// output that nobody reads. It must not hold the lock meanwhile: another quillet stores at once.
TEST_F(ConcurrencyTest, ALaterPassHoldsTheLockOnlyForItsReadPlanAndStore) {
    TemporaryDirectory directory;
    const std::wstring ok = directory / L"ok";
    const std::wstring ok2 = directory / L"ok2";
    const std::wstring gone = directory / L"gone";
    const std::wstring gone2 = directory / L"gone2";
    for (const std::wstring& made : {ok, ok2}) {
        ASSERT_TRUE(::CreateDirectoryW(made.c_str(), nullptr));
        std::ofstream(std::filesystem::path(made) / "tool.exe") << "x";
    }
    // A PATH long enough that its sorted listing fills any pipe buffer.
    std::vector<std::wstring> names;
    for (int i = 0; i <= 20000; ++i) {
        wchar_t name[16];
        std::swprintf(name, std::size(name), L"C:\\s%05d", i);
        names.emplace_back(name);
    }
    std::vector<std::wstring> shuffled(names.begin(), names.end() - 1);
    std::ranges::reverse(shuffled);
    std::wstring unsorted;
    for (const std::wstring& name : shuffled) unsorted += name + L";";
    unsorted.pop_back();
    std::string sortedLines;
    std::wstring sorted;
    for (const std::wstring& name : names) {
        sortedLines += Utf8(name) + "\r\n";
        sorted += name + L";";
    }

    struct Case {
        const char* what;
        Args args;
        std::wstring before;
        std::wstring appended; // by the other program, in the first pass
        const wchar_t* slow;  // the seam that is slow once the first pass has met the change
        StandardOutput output;
        std::wstring added;   // what the other quillet adds meanwhile
        Outcome outcome;
        std::wstring after;
    };
    const Case cases[] = {
        {"slow probe", {L"prune"}, ok + L";" + gone, L";" + gone2, L"probe:8000",
         StandardOutput::File, ok2, Printed({"Removed " + Utf8(gone), "Removed " + Utf8(gone2)}, 0), ok + L";" + ok2},
        {"slow announcement", {L"add", L"C:\\a-new"}, L"C:\\base", L";C:\\m", L"broadcast:8000",
         StandardOutput::File, L"C:\\b-new", Printed({"Added C:\\a-new"}, 0), L"C:\\base;C:\\m;C:\\a-new;C:\\b-new"},
        {"blocked output", {L"sort"}, unsorted, L";" + names.back(), L"output:0", StandardOutput::UnreadPipe,
         L"C:\\zz-new", Outcome{sortedLines, "", 0}, sorted + L"C:\\zz-new"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUserPath(c.before, REG_SZ);
        const SeamSignal signal;
        RunOptions options = WithSeams(
            {{L"QUILLET_SEAM_MEDDLE", c.appended}, {L"QUILLET_SEAM_SLOW", c.slow}, {L"QUILLET_SEAM_SIGNAL", signal.Name()}});
        options.output = c.output;
        Args args = c.args;
        args.push_back(L"--user");
        ChildProcess slow(args, options);
        ASSERT_TRUE(signal.Wait(30'000)) << "the slow part never began";
        // A blocked write is one that has had time to block.
        if (c.output == StandardOutput::UnreadPipe) ::Sleep(500);
        ASSERT_TRUE(slow.Running());

        // Well within the slow part, which takes 8 s: the other quillet waited for no lock.
        const ULONGLONG start = ::GetTickCount64();
        EXPECT_EQ(RunQuillet({L"add", c.added, L"--user"}), Printed({"Added " + Utf8(c.added)}, 0));
        EXPECT_LT(::GetTickCount64() - start, 4000u) << "the other quillet waited for the lock";
        EXPECT_TRUE(slow.Running()) << "the other quillet stored only once the slow one was done";

        RunResult result = slow.Wait();
        // Compared whole but not printed whole: the sorted value is 200,000 characters long.
        const bool sameOutput = Outcome{result.out, result.err, result.exitCode} == c.outcome;
        EXPECT_TRUE(sameOutput) << "code " << result.exitCode << ", err \"" << result.err << "\", out begins \""
                                << result.out.substr(0, 200) << "\"";
        const std::optional<StoredValue> stored = ReadValue(HKEY_CURRENT_USER, kUserKey);
        EXPECT_TRUE(stored == ExpandString(c.after))
            << "stored " << (stored ? Utf8(stored->data.substr(0, 200)) : "nothing") << "...";
    }
}

// prune among other quillet processes that keep adding directories while it looks at the
// entries: its probe is slowed, and each time it begins to look at an entry another quillet
// adds one, so that every pass meets an entry it has not looked at yet, more passes than any
// count of tries would allow. Looking is progress, not a failed try: prune ends with its own
// removal stored and said, and every add is stored beside it.
TEST_F(ConcurrencyTest, PruneAmongAddsThatKeepComingEndsWithItsOwnResult) {
    constexpr int kAdds = 8;
    TemporaryDirectory directory;
    const std::wstring gone = directory / L"gone";
    std::vector<std::wstring> added;
    for (int i = 0; i < kAdds; ++i) {
        added.push_back(directory / (L"added" + std::to_wstring(i)));
        ASSERT_TRUE(::CreateDirectoryW(added.back().c_str(), nullptr));
        std::ofstream(std::filesystem::path(added.back()) / "tool.exe") << "x";
    }
    SetUserPath(gone, REG_SZ);
    const SeamSignal signal;
    ChildProcess prune({L"prune", L"--user"},
                       WithSeams({{L"QUILLET_SEAM_SLOW", L"probe:1000"}, {L"QUILLET_SEAM_SIGNAL", signal.Name()}}));
    std::vector<std::unique_ptr<ChildProcess>> adds;
    int whileLooking = 0;
    for (const std::wstring& path : added) {
        // Each add stores well within the second that prune spends on the entry.
        if (prune.AwaitEvent(signal.Handle())) {
            signal.Reset();
            ++whileLooking;
        }
        adds.push_back(std::make_unique<ChildProcess>(Args{L"add", path, L"--user"}));
    }
    const RunResult result = prune.Wait();
    EXPECT_EQ((Outcome{result.out, result.err, result.exitCode}), Printed({"Removed " + Utf8(gone)}, 0));
    for (std::size_t i = 0; i < adds.size(); ++i) {
        const RunResult add = adds[i]->Wait();
        EXPECT_EQ((Outcome{add.out, add.err, add.exitCode}), Printed({"Added " + Utf8(added[i])}, 0));
    }
    EXPECT_EQ(whileLooking, kAdds) << "prune was done before the adds were: the test shows nothing";
    const std::optional<StoredValue> stored = ReadValue(HKEY_CURRENT_USER, kUserKey);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->type, static_cast<DWORD>(REG_EXPAND_SZ));
    std::vector<std::wstring> entries = SplitOnSemicolons(UserPathText().value_or(L""));
    std::ranges::sort(entries);
    std::ranges::sort(added);
    EXPECT_EQ(entries, added);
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

// quillet and the lock that guards PATH when another program has its name: a mutex held and
// kept, a mutex whose rules let no one in, an event of that name. A command that would store
// must then store nothing, say so in one line and exit 1, having waited about ten seconds in
// all for a held mutex, never less and never once a pass, and not at all for a name it can
// never have; a command that stores nothing gives its own answer at once; a mutex whose holder
// died owning it is taken over. And many quillet processes at once, the lock working, lose no
// change and give up on none. The holder is tests/e2e/LockHolder.cpp, started from here.
#include "lib/Enums.h"
#include "platform/PathLock.h"
#include "platform/ScopedHandle.h"
#include "tests/e2e/Outcome.h"
#include "tests/e2e/Seams.h"
#include "tests/support/Registry.h"
#include "tests/support/SddlAttributes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <ranges>

namespace {

using namespace Quillet::Test;
using namespace std::chrono_literals;
using Quillet::Lib::PathScope;
using Quillet::Platform::PathLockName;
using Quillet::Platform::ScopedKernelHandle;

// The wait for a held mutex is about ten seconds for the whole command; the rest is Wine
// starting and ending the process on a busy machine. A second wait would make it twenty.
constexpr std::chrono::milliseconds kHeldWait = 15s;
// And never less: a command that gives up sooner lets go of a lock another quillet would soon
// have let it have. A second short of the budget, which no slow machine can make shorter.
constexpr std::chrono::milliseconds kFullWait = 9s;
// A name that can never be had is given up at once: far below the ten seconds of a wait.
constexpr std::chrono::milliseconds kNoWait = 4s;
// An abandoned mutex is free to take: the command runs as with no one else about.
constexpr std::chrono::milliseconds kAtOnce = 3s;

// The lock line, after whatever the command noticed before it tried to store.
Outcome LockRefused(const std::string& scope, std::vector<std::string> noticed = {}) {
    noticed.push_back("Could not change the " + scope + " PATH: another program is holding the lock that guards it.");
    return Printed(noticed, 1);
}

// One run of lock_holder: the name held as `how` says from construction until Release().
class HeldName {
public:
    HeldName(const std::wstring& name, const wchar_t* how, bool unelevated = false) {
        static std::atomic<unsigned> counter{0};
        const std::wstring prefix = L"Local\\quillet-lock-test-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
                                    std::to_wstring(counter++);
        // The holder may run unelevated: the events carry rules that let it in.
        SddlAttributes anyone(kAnyoneSddl);
        ready_.reset(::CreateEventW(anyone.get(), TRUE, FALSE, (prefix + L"-ready").c_str()));
        stop_.reset(::CreateEventW(anyone.get(), TRUE, FALSE, (prefix + L"-stop").c_str()));
        if (!ready_ || !stop_) return;
        RunOptions options;
        options.program = ProgramDirectory() + L"lock_holder.exe";
        options.unelevated = unelevated;
        holder_.emplace(Args{name, how, prefix + L"-ready", prefix + L"-stop", std::to_wstring(::GetCurrentProcessId())},
                        options);
        held_ = holder_->AwaitEvent(ready_.get());
    }
    ~HeldName() { Release(); }
    HeldName(const HeldName&) = delete;
    HeldName& operator=(const HeldName&) = delete;

    // Whether the holder has the name as asked; if not, why.
    [[nodiscard]] ::testing::AssertionResult Held() {
        if (held_) return ::testing::AssertionSuccess();
        if (!holder_) return ::testing::AssertionFailure() << "the holder's events could not be made";
        const RunResult result = Release();
        return ::testing::AssertionFailure() << "lock_holder ended with " << result.exitCode << ": " << result.err;
    }

    // Tells the holder to end and waits until it has: the name is let go (or, abandoned, left
    // to those that hold a handle to it).
    RunResult Release() {
        if (!holder_) return {};
        ::SetEvent(stop_.get());
        RunResult result = holder_->Wait();
        holder_.reset();
        return result;
    }

private:
    ScopedKernelHandle ready_;
    ScopedKernelHandle stop_;
    std::optional<ChildProcess> holder_;
    bool held_ = false;
};

// The ways the name can be out of quillet's reach, and how long quillet may take to give up.
struct Taken {
    const wchar_t* how; // lock_holder's word
    const char* what;
    std::chrono::milliseconds atLeast;
    std::chrono::milliseconds within;
    DWORD openError; // what opening the name as a mutex meets; none: it opens, and is owned
};

constexpr Taken kTakenWays[] = {
    {L"mutex", "a mutex held by another program", kFullWait, kHeldWait, ERROR_SUCCESS},
    {L"denied", "a mutex that no one may open", 0s, kNoWait, ERROR_ACCESS_DENIED},
    {L"event", "an event of the lock's name", 0s, kNoWait, ERROR_INVALID_HANDLE},
};

// That the name is out of reach as the row says, to anyone who opens it as quillet does: the
// row tests what it claims, under Wine too.
::testing::AssertionResult OutOfReach(const std::wstring& name, const Taken& taken) {
    const ScopedKernelHandle mutex(::CreateMutexExW(nullptr, name.c_str(), 0, SYNCHRONIZE | MUTEX_MODIFY_STATE));
    const DWORD error = ::GetLastError();
    if (taken.openError == ERROR_SUCCESS) {
        if (mutex && ::WaitForSingleObject(mutex.get(), 0) == WAIT_TIMEOUT) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << taken.what << ": the mutex is not held, error " << error;
    }
    if (!mutex && error == taken.openError) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << taken.what << ": opening it met error " << error;
}

std::vector<std::wstring> Entries(const std::wstring& text) {
    std::vector<std::wstring> entries;
    for (auto part : std::views::split(text, L';')) entries.emplace_back(part.begin(), part.end());
    return entries;
}

std::vector<std::wstring> Sorted(std::vector<std::wstring> entries) {
    std::ranges::sort(entries);
    return entries;
}

Outcome OutcomeOf(const RunResult& result) { return {result.out, result.err, result.exitCode}; }

std::vector<std::unique_ptr<ChildProcess>> StartSuspended(const std::vector<Args>& commands) {
    RunOptions suspended;
    suspended.suspended = true;
    std::vector<std::unique_ptr<ChildProcess>> children;
    for (const Args& args : commands) children.push_back(std::make_unique<ChildProcess>(args, suspended));
    return children;
}

// Started suspended and resumed together, so that their reads, waits and stores overlap.
std::vector<RunResult> RunTogether(const std::vector<Args>& commands) {
    std::vector<std::unique_ptr<ChildProcess>> children = StartSuspended(commands);
    for (auto& child : children) child->Resume();
    std::vector<RunResult> results;
    for (auto& child : children) results.push_back(child->Wait());
    return results;
}

class LockTest : public ::testing::Test {
protected:
    SavedPaths saved_;
};

// Six commands (remove twice), each of which would change the value, run at once against each
// way the name can be taken: every one says it could not have the lock, and the value stays
// REG_SZ, which any store of quillet's would make REG_EXPAND_SZ. What remove found missing,
// worked out before the lock is tried, is still said, as when the registry refuses the store.
TEST_F(LockTest, NoCommandStoresWithoutTheLock) {
    const std::wstring stored = L"C:\\lock\\b;C:\\lock\\a;C:\\lock\\a;C:\\lock\\z";
    struct Command {
        Args args;
        Outcome outcome;
    };
    const Command commands[] = {
        {{L"add", L"C:\\lock\\new", L"--user"}, LockRefused("user")},
        {{L"remove", L"C:\\lock\\b", L"--user"}, LockRefused("user")},
        {{L"remove", L"C:\\lock\\b", L"C:\\lock\\gone", L"--user"},
         LockRefused("user", {"C:\\lock\\gone is not in PATH."})},
        {{L"dedupe", L"--user"}, LockRefused("user")},
        {{L"sort", L"--user"}, LockRefused("user")},
        {{L"move", L"C:\\lock\\z", L"--top", L"--user"}, LockRefused("user")},
        // No entry names a directory that exists here: prune would remove them all.
        {{L"prune", L"--user"}, LockRefused("user")},
    };
    std::vector<Args> lines;
    for (const Command& command : commands) lines.push_back(command.args);
    for (const Taken& taken : kTakenWays) {
        SetUserPath(stored, REG_SZ);
        const std::wstring name = PathLockName(PathScope::User);
        HeldName held(name, taken.how);
        ASSERT_TRUE(held.Held()) << taken.what;
        ASSERT_TRUE(OutOfReach(name, taken));
        const std::vector<RunResult> results = RunTogether(lines);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(OutcomeOf(results[i]), commands[i].outcome) << Describe(lines[i]) << " with " << taken.what;
            EXPECT_GE(results[i].ran.count(), taken.atLeast.count())
                << "ms, " << Describe(lines[i]) << " with " << taken.what;
            EXPECT_LT(results[i].ran.count(), taken.within.count())
                << "ms, " << Describe(lines[i]) << " with " << taken.what;
        }
        EXPECT_EQ(ReadValue(HKEY_CURRENT_USER, kUserKey), PlainString(stored)) << taken.what;
    }
}

// A user who is no administrator can make the machine's lock name before quillet does; an
// elevated quillet must not store the machine's PATH past it.
TEST_F(LockTest, AnUnelevatedHolderOfTheMachineLockStopsAnElevatedCommand) {
    const Args args = {L"add", L"C:\\new", L"--system"};
    for (const Taken& taken : kTakenWays) {
        SetMachinePath(L"C:\\machine", REG_SZ);
        const std::wstring name = PathLockName(PathScope::Machine);
        HeldName held(name, taken.how, true);
        ASSERT_TRUE(held.Held()) << taken.what;
        ASSERT_TRUE(OutOfReach(name, taken));
        const RunResult result = RunProgram(args);
        EXPECT_EQ(OutcomeOf(result), LockRefused("system")) << taken.what;
        EXPECT_GE(result.ran.count(), taken.atLeast.count()) << "ms with " << taken.what;
        EXPECT_LT(result.ran.count(), taken.within.count()) << "ms with " << taken.what;
        EXPECT_EQ(ReadValue(HKEY_LOCAL_MACHINE, kMachineKey), PlainString(L"C:\\machine")) << taken.what;
    }
}

// The runs that store nothing, whoever holds the lock's name: each gives its own answer and exit
// code at once, as with no one else about, and leaves the value as it was (REG_SZ, which a
// store of quillet's would make REG_EXPAND_SZ). The same commands that do store are refused
// above.
TEST_F(LockTest, RunsThatStoreNothingAnswerAtOnceWhoeverHoldsTheName) {
    // Directories that hold a file: neither missing nor empty, so prune finds nothing stale.
    TemporaryDirectory directory;
    const std::wstring a = directory / L"A";
    const std::wstring b = directory / L"B";
    for (const std::wstring& made : {a, b}) {
        ASSERT_TRUE(::CreateDirectoryW(made.c_str(), nullptr));
        std::ofstream(std::filesystem::path(made) / "tool.exe") << "x";
    }
    const std::wstring tidy = a + L";" + b; // sorted, no duplicates, nothing stale, A first
    const std::wstring messy = b + L";" + a + L";" + b;
    struct Case {
        Args args;
        std::wstring stored;
        Outcome outcome;
    };
    const Case cases[] = {
        {{L"sort", L"--dry"}, messy, Printed({Utf8(a), Utf8(b), Utf8(b)}, 0)},
        {{L"dedupe", L"--dry"}, messy, Printed({"Would remove " + Utf8(b)}, 0)},
        {{L"add", a}, tidy, Printed({Utf8(a) + " is already in PATH."}, 1)},
        {{L"remove", L"C:\\Z"}, tidy, Printed({"C:\\Z is not in PATH."}, 1)},
        {{L"sort"}, tidy, Printed({"PATH is already sorted by name."}, 1)},
        {{L"dedupe"}, tidy, Printed({"No duplicate paths found."}, 1)},
        {{L"prune"}, tidy, Printed({"No stale paths found."}, 1)},
        {{L"move", a, L"--top"}, tidy, Printed({Utf8(a) + " is already there, so PATH is unchanged."}, 1)},
        {{L"move", L"C:\\Z", L"--top"}, tidy, Printed({"C:\\Z is not in PATH."}, 1)},
        // The picker's road, which never took the lock, answers the same.
        {{L"move", L"C:\\Z"}, tidy, Printed({"C:\\Z is not in PATH."}, 1)},
        {{L"sort"}, L"", Printed({"PATH is empty."}, 1)},
    };
    for (const Taken& taken : kTakenWays) {
        const std::wstring name = PathLockName(PathScope::User);
        HeldName held(name, taken.how);
        ASSERT_TRUE(held.Held()) << taken.what;
        ASSERT_TRUE(OutOfReach(name, taken));
        for (const Case& c : cases) {
            SetUserPath(c.stored, REG_SZ);
            Args args = c.args;
            args.push_back(L"--user");
            const RunResult result = RunProgram(args);
            EXPECT_EQ(OutcomeOf(result), c.outcome) << Describe(args) << " with " << taken.what;
            EXPECT_LT(result.ran.count(), kNoWait.count()) << "ms, " << Describe(args) << " with " << taken.what;
            EXPECT_EQ(ReadValue(HKEY_CURRENT_USER, kUserKey), PlainString(c.stored))
                << Describe(args) << " with " << taken.what;
        }
    }
}

// An unelevated dry run of the machine's PATH, which the validators allow, takes no lock: it
// answers at once while an elevated quillet holds the machine's lock (whose rules, on Windows,
// shut every unelevated process out of it) and whoever else holds the name, a mutex no one may
// open among them.
TEST_F(LockTest, AnUnelevatedDryRunOfTheMachinePathNeedsNoLock) {
    const std::wstring stored = L"C:\\m\\b;C:\\m\\a;C:\\m\\b";
    SetMachinePath(stored, REG_SZ);
    const std::wstring name = PathLockName(PathScope::Machine);
    struct Case {
        Args args;
        Outcome outcome;
    };
    const Case cases[] = {
        {{L"sort", L"--dry", L"--system"}, Printed({"C:\\m\\a", "C:\\m\\b", "C:\\m\\b"}, 0)},
        {{L"dedupe", L"--dry", L"--system"}, Printed({"Would remove C:\\m\\b"}, 0)},
    };
    RunOptions unelevated;
    unelevated.unelevated = true;
    const auto runCases = [&](const char* what) {
        for (const Case& c : cases) {
            const RunResult result = RunProgram(c.args, unelevated);
            EXPECT_EQ(OutcomeOf(result), c.outcome) << Describe(c.args) << " with " << what;
            EXPECT_LT(result.ran.count(), kNoWait.count()) << "ms, " << Describe(c.args) << " with " << what;
        }
        EXPECT_EQ(ReadValue(HKEY_LOCAL_MACHINE, kMachineKey), PlainString(stored)) << what;
    };
    {
        // This test runs elevated, and takes the lock as quillet does.
        const Quillet::Platform::PathLock lock(PathScope::Machine);
        runCases("the lock held by an elevated quillet");
    }
    for (const Taken& taken : kTakenWays) {
        HeldName held(name, taken.how);
        ASSERT_TRUE(held.Held()) << taken.what;
        ASSERT_TRUE(OutOfReach(name, taken));
        runCases(taken.what);
    }
}

// The budget is the command's, not a pass's. A first pass waits 7 s for a held mutex, has it at
// last and meets another program's change (the seam appends a stale entry just before the
// store); while the next pass probes that entry, the lock is taken again, and that pass waits
// only for the 3 s or so left. So prune refuses about ten seconds after it began, not 17.
TEST_F(LockTest, ALaterPassWaitsOnlyForWhatIsLeftOfTheBudget) {
    TemporaryDirectory directory;
    const std::wstring gone = directory / L"gone";
    const std::wstring appended = directory / L"also-gone";
    SetUserPath(gone, REG_SZ);
    const SeamSignal signal;
    std::optional<Quillet::Platform::PathLock> lock(std::in_place, PathScope::User);
    ChildProcess prune({L"prune", L"--user"}, WithSeams({{L"QUILLET_SEAM_MEDDLE", L";" + appended},
                                                         {L"QUILLET_SEAM_SLOW", L"probe:500"},
                                                         {L"QUILLET_SEAM_SIGNAL", signal.Name()}}));
    ::Sleep(7000);
    lock.reset();
    // The seams sleep and signal only once they have appended.
    ASSERT_TRUE(prune.AwaitEvent(signal.Handle())) << "prune never met the change";
    lock.emplace(PathScope::User);
    const RunResult result = prune.Wait();
    lock.reset();
    EXPECT_EQ(OutcomeOf(result), LockRefused("user"));
    EXPECT_GE(result.ran.count(), kFullWait.count()) << "ms";
    EXPECT_LT(result.ran.count(), kHeldWait.count()) << "ms";
    // The other program's change, and nothing of prune's.
    EXPECT_EQ(ReadValue(HKEY_CURRENT_USER, kUserKey), ExpandString(gone + L";" + appended));
}

// Twenty adds at once against a held mutex, first held throughout, then let go after 3 s while
// they wait. Held throughout, each gives up after the one wait of about ten seconds, however
// many passes it made, and stores nothing. Let go, the lock passes from one to the next, each
// holding it only to read, plan and store, so every one has it well within what is left of its
// wait: all store, all say "Added", and the value keeps everything.
TEST_F(LockTest, ManyAddsMeetingAHeldMutexWaitOnceAndAllStoreOnceItIsLetGo) {
    constexpr int kProcesses = 20;
    struct Round {
        const char* what;
        std::optional<std::chrono::milliseconds> letGoAfter; // none: held until all have ended
        std::chrono::milliseconds atLeast;                   // how long each takes at least
        std::chrono::milliseconds within;                    // and at most, in all
    };
    // Let go, each is done, announcement and all, before a held wait would have ended.
    const Round rounds[] = {{"held throughout", std::nullopt, kFullWait, kHeldWait},
                            {"let go while they wait", 3s, 0s, kHeldWait}};
    for (const Round& round : rounds) {
        SetUserPath(L"C:\\base", REG_SZ);
        HeldName held(PathLockName(PathScope::User), L"mutex");
        ASSERT_TRUE(held.Held()) << round.what;
        std::vector<std::wstring> paths;
        std::vector<Args> commands;
        for (int i = 0; i < kProcesses; ++i) {
            paths.push_back(L"C:\\p" + std::to_wstring(i));
            commands.push_back({L"add", paths.back(), L"--user"});
        }
        std::vector<std::unique_ptr<ChildProcess>> children = StartSuspended(commands);
        for (auto& child : children) child->Resume();
        if (round.letGoAfter) {
            // Whether or not every process is waiting yet, each must then get the lock in time.
            ::Sleep(static_cast<DWORD>(round.letGoAfter->count()));
            EXPECT_EQ(held.Release().exitCode, 0u) << round.what;
        }
        std::vector<RunResult> results;
        for (auto& child : children) results.push_back(child->Wait());
        for (std::size_t i = 0; i < paths.size(); ++i) {
            const Outcome expected = round.letGoAfter ? Printed({"Added " + Utf8(paths[i])}, 0) : LockRefused("user");
            EXPECT_EQ(OutcomeOf(results[i]), expected) << Utf8(paths[i]) << ", " << round.what;
            EXPECT_GE(results[i].ran.count(), round.atLeast.count()) << "ms, " << Utf8(paths[i]) << ", " << round.what;
            EXPECT_LT(results[i].ran.count(), round.within.count()) << "ms, " << Utf8(paths[i]) << ", " << round.what;
        }
        if (round.letGoAfter) {
            std::vector<std::wstring> expected = paths;
            expected.push_back(L"C:\\base");
            EXPECT_EQ(Sorted(Entries(UserPathText().value_or(L""))), Sorted(expected)) << round.what;
        } else {
            EXPECT_EQ(ReadValue(HKEY_CURRENT_USER, kUserKey), PlainString(L"C:\\base")) << round.what;
        }
    }
}

// The holder ends owning the mutex; the test's own handle keeps the mutex alive, abandoned.
// The next command takes it over at once, stores, and leaves it free.
TEST_F(LockTest, AnAbandonedMutexIsTakenOverAtOnce) {
    SetUserPath(L"C:\\base", REG_SZ);
    const std::wstring name = PathLockName(PathScope::User);
    ScopedKernelHandle kept;
    {
        HeldName held(name, L"abandon");
        ASSERT_TRUE(held.Held());
        kept.reset(::OpenMutexW(SYNCHRONIZE | MUTEX_MODIFY_STATE, FALSE, name.c_str()));
        ASSERT_TRUE(kept) << "error " << ::GetLastError();
        ASSERT_EQ(held.Release().exitCode, 0u);
    }
    const RunResult result = RunProgram({L"add", L"C:\\new", L"--user"});
    EXPECT_EQ(OutcomeOf(result), Printed({"Added C:\\new"}, 0));
    EXPECT_LT(result.ran.count(), kAtOnce.count()) << "ms";
    EXPECT_EQ(ReadValue(HKEY_CURRENT_USER, kUserKey), ExpandString(L"C:\\base;C:\\new"));
    // Had quillet not taken it over, the wait would say abandoned; had it kept it, timeout.
    const DWORD wait = ::WaitForSingleObject(kept.get(), 0);
    EXPECT_EQ(wait, WAIT_OBJECT_0);
    if (wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED) ::ReleaseMutex(kept.get());
}

// Thirty quillet processes of six kinds at once, nobody else holding the name. The entries are
// chosen so that every outcome is known whatever the order: each entry is distinct (dedupe
// removes only the one pair), no entry but a moved one is moved and sort never brings a moved
// one to the top ("keep" and "added" sort before "moved"), so every move moves. Sort and move
// only reorder, so the end value is compared as a set.
TEST_F(LockTest, ManyDifferentCommandsAtOnceLoseNoChange) {
    constexpr int kRounds = 3;
    for (int round = 0; round < kRounds; ++round) {
        const std::wstring dir = L"C:\\mix\\r" + std::to_wstring(round) + L"\\";
        auto names = [&dir](const wchar_t* word, int count) {
            std::vector<std::wstring> list;
            for (int i = 0; i < count; ++i) list.push_back(dir + word + std::to_wstring(i));
            return list;
        };
        const std::vector<std::wstring> kept = names(L"keep", 4);
        const std::vector<std::wstring> removed = names(L"removed", 8);
        const std::vector<std::wstring> moved = names(L"moved", 4);
        const std::vector<std::wstring> added = names(L"added", 10);
        const std::wstring twice = dir + L"twice";

        std::wstring base = twice;
        for (const auto* list : {&kept, &removed, &moved}) {
            for (const std::wstring& entry : *list) base += L";" + entry;
        }
        base += L";" + twice;
        SetUserPath(base, REG_SZ);

        struct Command {
            Args args;
            std::optional<Outcome> outcome; // none: sort or dedupe, judged below
        };
        std::vector<Command> commands;
        for (const std::wstring& path : added) commands.push_back({{L"add", path}, Printed({"Added " + Utf8(path)}, 0)});
        for (const std::wstring& path : removed) commands.push_back({{L"remove", path}, Outcome{"", "", 0}});
        for (const std::wstring& path : moved) {
            commands.push_back({{L"move", path, L"--top"}, Printed({"Moved " + Utf8(path) + " to the top."}, 0)});
        }
        for (int i = 0; i < 3; ++i) {
            commands.push_back({{L"dedupe"}, std::nullopt});
            commands.push_back({{L"sort"}, std::nullopt});
        }
        for (int i = 0; i < 2; ++i) {
            commands.push_back({{L"has", kept[static_cast<std::size_t>(i)]},
                                Printed({Utf8(kept[static_cast<std::size_t>(i)]) + " is in PATH."}, 0)});
        }
        std::vector<Args> lines;
        for (Command& command : commands) {
            command.args.push_back(L"--user");
            lines.push_back(command.args);
        }

        const std::vector<RunResult> results = RunTogether(lines);
        int dedupesThatRemoved = 0;
        for (std::size_t i = 0; i < commands.size(); ++i) {
            const Outcome outcome = OutcomeOf(results[i]);
            const std::wstring& verb = commands[i].args.front();
            const auto where = [&] { return Describe(commands[i].args) + ", round " + std::to_string(round); };
            if (commands[i].outcome) {
                EXPECT_EQ(outcome, *commands[i].outcome) << where();
            } else if (verb == L"dedupe") {
                if (outcome == Printed({"Removed " + Utf8(twice)}, 0)) ++dedupesThatRemoved;
                else EXPECT_EQ(outcome, Printed({"No duplicate paths found."}, 1)) << where();
            } else if (outcome != Printed({"PATH is already sorted by name."}, 1)) {
                // The order sort printed is the one it stored: it has every entry no one removes.
                EXPECT_EQ(outcome.code, 0u) << where() << ": " << outcome;
                EXPECT_EQ(outcome.err, "") << where();
                const std::wstring printed = Wide(outcome.out);
                for (const auto* list : {&kept, &moved}) {
                    for (const std::wstring& entry : *list) {
                        EXPECT_NE(printed.find(entry + L"\r\n"), std::wstring::npos) << where() << ": " << outcome;
                    }
                }
            }
        }
        EXPECT_EQ(dedupesThatRemoved, 1) << "round " << round;

        std::vector<std::wstring> expected = kept;
        expected.insert(expected.end(), moved.begin(), moved.end());
        expected.insert(expected.end(), added.begin(), added.end());
        expected.push_back(twice);
        EXPECT_EQ(Sorted(Entries(UserPathText().value_or(L""))), Sorted(expected)) << "round " << round;
    }
}

} // namespace

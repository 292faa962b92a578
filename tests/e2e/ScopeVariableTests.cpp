// What an entry's references mean, through the real quillet.exe against the real registry:
// the variables that a program started now gets for the scope's PATH, not those of the
// console quillet runs in. A console opened before a variable was set (or changed) lacks it
// (or holds the old value); the machine's PATH is built before any user variable exists, so
// a variable that both scopes define means the machine's value there. A variable the
// registry does not define is the console's, as ever. And an expansion longer than Windows
// writes is no expansion: such an entry is judged by its own text.
#include "tests/e2e/Outcome.h"
#include "tests/support/Registry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <list>

namespace {

using namespace Quillet::Test;

// A directory with a file in it, so that nothing judges it stale.
void MakeFullDirectory(const std::wstring& path) {
    std::filesystem::create_directories(path);
    std::ofstream(std::filesystem::path(path) / "tool.exe") << "x";
}

void RunMachineCases(const std::wstring& stored, std::span<const RewriteCase> cases, const RunOptions& options) {
    RunRewriteCases(stored, cases, options, Quillet::Lib::PathScope::Machine);
}

class ScopeVariableTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const wchar_t* name : {L"full", L"jdk\\bin", L"jdk17\\bin", L"jq8\\bin", L"jq17\\bin"}) {
            MakeFullDirectory(dir_ / name);
        }
    }

    std::string At(const wchar_t* name) const { return Utf8(dir_ / name); }
    void SetVariable(HKEY hive, const wchar_t* name, const std::wstring& value, DWORD type = REG_SZ) {
        registry_.emplace_back(hive, hive == HKEY_CURRENT_USER ? kUserKey : kMachineKey, name,
                               StoredValue{type, value + L'\0'});
    }

    SavedPaths saved_;
    TemporaryDirectory dir_;
    std::list<ScopedValue> registry_;
};

// The user has set QUILLET_JAVA_HOME (as setx does) after the console was opened, or changed
// it from the old JDK to the new: the console lacks it or holds the old value.
TEST_F(ScopeVariableTest, AUserEntryMeansWhatTheRegistrysVariableNames) {
    SetVariable(HKEY_CURRENT_USER, L"QUILLET_JAVA_HOME", dir_ / L"jdk");
    const std::wstring full = dir_ / L"full";
    const std::wstring jdk = dir_ / L"jdk\\bin";
    const std::wstring old = dir_ / L"jdk17\\bin";
    const std::wstring entry = L"%QUILLET_JAVA_HOME%\\bin";
    for (const wchar_t* console : {L"", L"jdk17"}) {
        SCOPED_TRACE(*console == L'\0' ? "a console without the variable" : "a console with the old value");
        RunOptions options;
        options.environment = {{L"QUILLET_JAVA_HOME", *console == L'\0' ? L"" : dir_ / console}};
        const RewriteCase withEntry[] = {
            {{L"prune"}, Printed({"No stale paths found."}, 1), std::nullopt},
            {{L"list", L"--stale"}, Printed({"No stale paths found."}, 1), std::nullopt},
            {{L"has", jdk}, Printed({Utf8(jdk) + " is in PATH."}, 0), std::nullopt},
            {{L"has", old}, Printed({Utf8(old) + " is not in PATH."}, 1), std::nullopt},
            {{L"add", jdk}, Printed({Utf8(jdk) + " is already in PATH."}, 1), std::nullopt},
            {{L"remove", jdk}, Printed({}, 0), full},
            {{L"remove", old}, Printed({Utf8(old) + " is not in PATH."}, 1), std::nullopt},
        };
        RunRewriteCases(full + L";" + entry, withEntry, options);
        // Stored as typed, not joined to the current directory as an undefined name would be.
        const RewriteCase add[] = {{{L"add", entry}, Printed({"Added " + Utf8(entry)}, 0), full + L";" + entry}};
        RunRewriteCases(full, add, options);
        const RewriteCase dedupe[] = {{{L"dedupe"}, Printed({"No duplicate paths found."}, 1), std::nullopt}};
        RunRewriteCases(old + L";" + entry, dedupe, options);
        const RewriteCase same[] = {{{L"dedupe"}, Printed({"Removed " + Utf8(jdk)}, 0), entry}};
        RunRewriteCases(jdk + L";" + entry, same, options);
    }
}

// QUILLET_JQ is set for the machine and, to another directory, for the user; the console
// holds the user's, as Windows gives it to a user's programs.
TEST_F(ScopeVariableTest, AVariableOfBothScopesMeansTheMachinesInTheMachinesPath) {
    const std::wstring machineValue = dir_ / L"jq8";
    const std::wstring userValue = dir_ / L"jq17";
    SetVariable(HKEY_LOCAL_MACHINE, L"QUILLET_JQ", machineValue);
    SetVariable(HKEY_CURRENT_USER, L"QUILLET_JQ", userValue);
    RunOptions options;
    options.environment = {{L"QUILLET_JQ", userValue}};

    const std::wstring full = dir_ / L"full";
    const std::wstring machineBin = dir_ / L"jq8\\bin";
    const std::wstring userBin = dir_ / L"jq17\\bin";
    const std::wstring entry = L"%QUILLET_JQ%\\bin";
    const RewriteCase machineCases[] = {
        {{L"has", machineBin}, Printed({Utf8(machineBin) + " is in PATH."}, 0), std::nullopt},
        {{L"has", userBin}, Printed({Utf8(userBin) + " is not in PATH."}, 1), std::nullopt},
        {{L"add", userBin}, Printed({"Added " + Utf8(userBin)}, 0), entry + L";" + full + L";" + userBin},
        {{L"add", machineBin}, Printed({Utf8(machineBin) + " is already in PATH."}, 1), std::nullopt},
        {{L"remove", userBin}, Printed({Utf8(userBin) + " is not in PATH."}, 1), std::nullopt},
        {{L"remove", machineBin}, Printed({}, 0), full},
    };
    RunMachineCases(entry + L";" + full, machineCases, options);
    const RewriteCase dedupe[] = {{{L"dedupe"}, Printed({"No duplicate paths found."}, 1), std::nullopt}};
    RunMachineCases(entry + L";" + userBin + L";" + full, dedupe, options);

    // Sorted by the machine's directory (jq8 after jq5) in the machine's PATH, by the user's
    // (jq17 before jq5) in the user's.
    const std::wstring between = dir_ / L"jq5\\bin";
    const RewriteCase machineSort[] = {
        {{L"sort", L"--by", L"name"}, Printed({Utf8(between), Utf8(entry)}, 0), between + L";" + entry},
    };
    RunMachineCases(entry + L";" + between, machineSort, options);
    const RewriteCase userSort[] = {
        {{L"sort", L"--by", L"name"}, Printed({"PATH is already sorted by name."}, 1), std::nullopt},
    };
    RunRewriteCases(entry + L";" + between, userSort, options);

    // The user's PATH means the user's directory.
    const RewriteCase userCases[] = {
        {{L"has", userBin}, Printed({Utf8(userBin) + " is in PATH."}, 0), std::nullopt},
        {{L"has", machineBin}, Printed({Utf8(machineBin) + " is not in PATH."}, 1), std::nullopt},
        {{L"dedupe"}, Printed({"Removed " + Utf8(userBin)}, 0), entry + L";" + full},
    };
    RunRewriteCases(entry + L";" + userBin + L";" + full, userCases, options);

    // The user's directory is gone: stale in the user's PATH only.
    const std::wstring gone = dir_ / L"jq-gone";
    SetVariable(HKEY_CURRENT_USER, L"QUILLET_JQ", gone);
    options.environment = {{L"QUILLET_JQ", gone}};
    const RewriteCase machinePrune[] = {
        {{L"prune"}, Printed({"No stale paths found."}, 1), std::nullopt},
        {{L"list", L"--stale"}, Printed({"No stale paths found."}, 1), std::nullopt},
    };
    RunMachineCases(entry + L";" + full, machinePrune, options);
    const RewriteCase userPrune[] = {
        {{L"prune"}, Printed({"Removed " + Utf8(entry)}, 0), full},
    };
    RunRewriteCases(entry + L";" + full, userPrune, options);
}

// Windows builds the machine's REG_EXPAND_SZ variables from the machine's REG_SZ ones, before
// any user variable exists, and only then the user's: a machine variable built on QUILLET_JQ
// names the machine's directory in both PATHs.
TEST_F(ScopeVariableTest, MachineVariablesAreBuiltFromTheMachinesValues) {
    // Made before the value it refers to: the order of the key does not matter.
    SetVariable(HKEY_LOCAL_MACHINE, L"QUILLET_JQ_BIN", L"%QUILLET_JQ%\\bin", REG_EXPAND_SZ);
    SetVariable(HKEY_LOCAL_MACHINE, L"QUILLET_JQ", dir_ / L"jq8");
    SetVariable(HKEY_CURRENT_USER, L"QUILLET_JQ", dir_ / L"jq17");
    SetVariable(HKEY_CURRENT_USER, L"QUILLET_JQ_USER_BIN", L"%QUILLET_JQ%\\bin", REG_EXPAND_SZ);
    RunOptions options;
    options.environment = {{L"QUILLET_JQ", dir_ / L"jq17"}, {L"QUILLET_JQ_BIN", L""}, {L"QUILLET_JQ_USER_BIN", L""}};
    const std::wstring machineBin = dir_ / L"jq8\\bin";
    const std::wstring userBin = dir_ / L"jq17\\bin";
    const RewriteCase cases[] = {
        {{L"has", machineBin}, Printed({Utf8(machineBin) + " is in PATH."}, 0), std::nullopt},
        {{L"has", userBin}, Printed({Utf8(userBin) + " is not in PATH."}, 1), std::nullopt},
    };
    RunMachineCases(L"%QUILLET_JQ_BIN%", cases, options);
    RunRewriteCases(L"%QUILLET_JQ_BIN%", cases, options);
    const RewriteCase userCases[] = {
        {{L"has", userBin}, Printed({Utf8(userBin) + " is in PATH."}, 0), std::nullopt},
    };
    RunRewriteCases(L"%QUILLET_JQ_USER_BIN%", userCases, options);
}

// A name that the registry does not define for the scope is the console's, as before: one set
// only in this console, and a user's variable in the machine's PATH (as Windows' own
// USERPROFILE is). Nothing that exists is judged missing for lack of a variable.
TEST_F(ScopeVariableTest, VariablesTheRegistryDoesNotDefineAreTheConsoles) {
    SetVariable(HKEY_CURRENT_USER, L"QUILLET_USER_ONLY", dir_.Path());
    RunOptions options;
    options.environment = {{L"QUILLET_CONSOLE_ONLY", dir_.Path()}, {L"QUILLET_USER_ONLY", dir_.Path()}};
    const std::wstring full = dir_ / L"full";
    for (const wchar_t* name : {L"%QUILLET_CONSOLE_ONLY%", L"%QUILLET_USER_ONLY%"}) {
        const std::wstring entry = name + std::wstring(L"\\full");
        const RewriteCase cases[] = {
            {{L"has", full}, Printed({Utf8(full) + " is in PATH."}, 0), std::nullopt},
            {{L"prune"}, Printed({"No stale paths found."}, 1), std::nullopt},
        };
        RunMachineCases(entry, cases, options);
        RunRewriteCases(entry, cases, options);
    }
}

// A variable of 16,400 characters: twice over it is longer than Windows writes, so entries
// that differ only after that cannot be expanded, and each is itself alone.
TEST_F(ScopeVariableTest, EntriesLongerThanWindowsExpandsAreJudgedByTheirOwnText) {
    RunOptions options;
    options.environment = {{L"QUILLET_HALF", L"C:\\" + std::wstring(16'397, L'h')}};
    const std::wstring one = L"%QUILLET_HALF%%QUILLET_HALF%\\one";
    const std::wstring two = L"%QUILLET_HALF%%QUILLET_HALF%\\two";
    const std::wstring full = dir_ / L"full";
    const RewriteCase cases[] = {
        {{L"remove", one}, Printed({}, 0), two + L";" + full},
        {{L"dedupe"}, Printed({"No duplicate paths found."}, 1), std::nullopt},
        {{L"has", L"%quillet_half%%quillet_half%\\ONE"}, Printed({"%quillet_half%%quillet_half%\\ONE is in PATH."}, 0),
         std::nullopt},
        {{L"has", L"%QUILLET_HALF%%QUILLET_HALF%\\three"},
         Printed({"%QUILLET_HALF%%QUILLET_HALF%\\three is not in PATH."}, 1), std::nullopt},
        {{L"prune"}, Printed({"No stale paths found."}, 1), std::nullopt},
        {{L"list", L"--stale"}, Printed({"No stale paths found."}, 1), std::nullopt},
    };
    RunRewriteCases(one + L";" + two + L";" + full, cases, options);
}

} // namespace

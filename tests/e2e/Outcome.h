// Test support for the end-to-end tests: one run of the real quillet.exe as one value
// (standard output, standard error, exit code), so that a table row compares all three and a
// failure shows all three.
#pragma once

#include "lib/Enums.h"
#include "tests/support/Process.h"
#include "tests/support/Registry.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

namespace Quillet::Test {

struct Outcome {
    std::string out;
    std::string err;
    unsigned long code = 0;
    bool operator==(const Outcome&) const = default;
};

inline std::ostream& operator<<(std::ostream& stream, const Outcome& outcome) {
    return stream << "{out=\"" << outcome.out << "\", err=\"" << outcome.err << "\", code=" << outcome.code << "}";
}

// A stored registry value as its type and text, for failure messages.
inline void PrintTo(const StoredValue& value, std::ostream* stream) {
    *stream << "{type=" << value.type << ", data=\"" << Utf8(value.data) << "\" (" << value.data.size() << " units)}";
}

[[nodiscard]] inline Outcome RunQuillet(const std::vector<std::wstring>& arguments, const RunOptions& options = {}) {
    RunResult result = RunProgram(arguments, options);
    return {std::move(result.out), std::move(result.err), result.exitCode};
}

// What a refused command line gives: nothing on standard output, the lines on standard error.
[[nodiscard]] inline Outcome Refused(const std::vector<std::string>& lines) {
    Outcome outcome{"", "", 1};
    for (const std::string& line : lines) outcome.err += line + "\r\n";
    return outcome;
}

// What a command gives that printed its lines on standard output.
[[nodiscard]] inline Outcome Printed(const std::vector<std::string>& lines, unsigned long code) {
    Outcome outcome{"", "", code};
    for (const std::string& line : lines) outcome.out += line + "\r\n";
    return outcome;
}


using Args = std::vector<std::wstring>;

[[nodiscard]] inline StoredValue ExpandString(const std::wstring& text) { return {REG_EXPAND_SZ, text + L'\0'}; }
[[nodiscard]] inline StoredValue PlainString(const std::wstring& text) { return {REG_SZ, text + L'\0'}; }

// One run on a user PATH stored as REG_SZ: what it prints, and the value afterwards (none:
// left exactly as it was, which the REG_SZ type makes visible).
struct RewriteCase {
    Args args;
    Outcome outcome;
    std::optional<std::wstring> written;
};

// Stores the value afresh before each case and runs it with --user, or with --system on the
// machine's PATH.
inline void RunRewriteCases(const std::wstring& stored, std::span<const RewriteCase> cases,
                            const RunOptions& options = {}, Lib::PathScope scope = Lib::PathScope::User) {
    const bool machine = scope == Lib::PathScope::Machine;
    for (const RewriteCase& c : cases) {
        (machine ? SetMachinePath : SetUserPath)(stored, REG_SZ);
        Args args = c.args;
        args.push_back(machine ? L"--system" : L"--user");
        EXPECT_EQ(RunQuillet(args, options), c.outcome) << Describe(args);
        EXPECT_EQ(machine ? ReadValue(HKEY_LOCAL_MACHINE, kMachineKey) : ReadValue(HKEY_CURRENT_USER, kUserKey),
                  c.written ? ExpandString(*c.written) : PlainString(stored))
            << Describe(args);
    }
}

} // namespace Quillet::Test

// Standard output that cannot be written, through the real quillet.exe: a full disk, a pipe
// whose reader has gone and no handle at all. Such a run must not end with exit code 0, must
// say why on standard error, must keep whatever change it already stored, and must still
// tell its lines, errors above all, on standard error.
#include "platform/Files.h"
#include "tests/e2e/Outcome.h"
#include "tests/support/DeniedSetValue.h"
#include "tests/support/Registry.h"

#include <gtest/gtest.h>

namespace {

using namespace Quillet::Test;

class OutputFailureTest : public ::testing::Test {
protected:
    SavedPaths saved_;
};

struct FailingOutput {
    StandardOutput output;
    DWORD error; // what the child's write meets
    const char* name;
};

constexpr FailingOutput kFailingOutputs[] = {
    {StandardOutput::DiskFull, ERROR_DISK_FULL, "full disk"},
    {StandardOutput::ClosedPipe, ERROR_NO_DATA, "closed pipe"},
    {StandardOutput::None, ERROR_INVALID_HANDLE, "no handle"},
};

// What a run whose output met the failure gives: nothing received there; on standard error
// the lines meant for it, then one line saying why they are there.
Outcome OutputFailed(const FailingOutput& failing, const std::string& lines = {}) {
    return {"",
            lines + "Could not write to standard output: " + Utf8(Quillet::Platform::SystemMessage(failing.error)) +
                "\r\n",
            1};
}

RunOptions WithOutput(StandardOutput output) {
    RunOptions options;
    options.output = output;
    return options;
}

// Commands that only print, each with output that a script would read; with a working output
// each exits 0 and stores nothing. Their lines reach standard error instead, whole.
TEST_F(OutputFailureTest, PrintingCommandsExitOneWhenTheirOutputIsLost) {
    const std::wstring stored = L"C:\\b;C:\\a;C:\\b";
    const Args commands[] = {
        {L"list"}, {L"list", L"--stale"}, {L"dedupe", L"--dry"}, {L"sort", L"--dry"}, {L"has", L"C:\\a"}, {L"--help"},
    };
    for (const Args& command : commands) {
        Args args = command;
        args.push_back(L"--user");
        SetUserPath(stored, REG_SZ);
        const Outcome printed = RunQuillet(args);
        ASSERT_EQ(printed.code, 0u) << Describe(args);
        ASSERT_FALSE(printed.out.empty()) << Describe(args);
        for (const FailingOutput& failing : kFailingOutputs) {
            SetUserPath(stored, REG_SZ);
            EXPECT_EQ(RunQuillet(args, WithOutput(failing.output)), OutputFailed(failing, printed.out))
                << Describe(args) << " to a " << failing.name;
            EXPECT_EQ(ReadValue(HKEY_CURRENT_USER, kUserKey), PlainString(stored)) << Describe(args);
        }
    }
}

// A command that writes PATH has done its work before it prints: the change stays stored and
// only the exit code and standard error tell that its report did not arrive.
TEST_F(OutputFailureTest, StoredChangeStaysWhenTheReportIsLost) {
    for (const FailingOutput& failing : kFailingOutputs) {
        const RewriteCase cases[] = {
            {{L"dedupe"}, OutputFailed(failing, "Removed C:\\b\r\n"), L"C:\\b;C:\\a"},
            {{L"sort"}, OutputFailed(failing, "C:\\a\r\nC:\\b\r\nC:\\b\r\n"), L"C:\\a;C:\\b;C:\\b"},
            {{L"add", L"C:\\x"}, OutputFailed(failing, "Added C:\\x\r\n"), L"C:\\b;C:\\a;C:\\b;C:\\x"},
            {{L"remove", L"C:\\a", L"C:\\z"}, OutputFailed(failing, "C:\\z is not in PATH.\r\n"), L"C:\\b;C:\\b"},
            // Nothing to print, so nothing lost.
            {{L"remove", L"C:\\a"}, Outcome{"", "", 0}, L"C:\\b;C:\\b"},
        };
        SCOPED_TRACE(failing.name);
        RunRewriteCases(L"C:\\b;C:\\a;C:\\b", cases, WithOutput(failing.output));
    }
}

// An error met after standard output failed is never lost with it: a remove whose store is
// denied, with nowhere to print, tells the denial on standard error.
TEST_F(OutputFailureTest, ADeniedStoreIsToldOnStandardErrorWhenOutputFails) {
    for (const FailingOutput& failing : kFailingOutputs) {
        SetUserPath(L"C:\\a;C:\\b", REG_SZ);
        const DeniedSetValue denied;
        ASSERT_TRUE(denied.Active());
        EXPECT_EQ(RunQuillet({L"remove", L"C:\\a", L"--user"}, WithOutput(failing.output)),
                  OutputFailed(failing, "Could not change the user PATH: access was denied.\r\n"))
            << failing.name;
        EXPECT_EQ(ReadValue(HKEY_CURRENT_USER, kUserKey), PlainString(L"C:\\a;C:\\b")) << failing.name;
    }
}

// A reader that goes away in the middle of a long listing: standard error tells only what
// standard output did not take, from the start of a character, and nothing the reader did not
// get is missing there.
TEST_F(OutputFailureTest, AReaderThatLeavesMidwayIsNotToldItsPartAgain) {
    // Four-byte characters almost everywhere, so that a cut at a byte of its own choosing would
    // fall inside one.
    std::wstring stored;
    for (int i = 0; i < 12000; ++i) {
        if (i > 0) stored += L';';
        stored += L"C:\\" + std::wstring(static_cast<std::size_t>(i % 7 + 3), L'x') + L"\\";
        for (int k = 0; k < 3 + i % 4; ++k) stored += L"\U0001F600";
    }
    SetUserPath(stored, REG_SZ);
    const std::string listing = RunQuillet({L"list", L"--user"}).out;
    constexpr std::size_t kTaken = 150'000;
    ASSERT_GT(listing.size(), 2 * kTaken);

    RunOptions options;
    options.output = StandardOutput::ShortPipe;
    options.pipeTakes = kTaken;
    const Outcome outcome = RunQuillet({L"list", L"--user"}, options);
    EXPECT_EQ(outcome.code, 1u);
    EXPECT_EQ(outcome.out, listing.substr(0, kTaken));
    const std::string why =
        "Could not write to standard output: " + Utf8(Quillet::Platform::SystemMessage(ERROR_BROKEN_PIPE)) + "\r\n";
    ASSERT_TRUE(outcome.err.ends_with(why)) << "no line that says why";
    const std::string rest = outcome.err.substr(0, outcome.err.size() - why.size());
    ASSERT_LT(rest.size(), listing.size()) << "standard error was told the whole listing again";
    const std::size_t cut = listing.size() - rest.size();
    EXPECT_EQ(rest, listing.substr(cut));
    EXPECT_LE(cut, kTaken) << "bytes the reader did not get are missing from standard error";
    EXPECT_NE(static_cast<unsigned char>(listing[cut]) & 0xC0, 0x80) << "standard error starts inside a character";
    EXPECT_EQ(ReadValue(HKEY_CURRENT_USER, kUserKey), PlainString(stored));
}

// A run that has nothing to print needs no output at all: has --quiet answers by its exit
// code alone, with or without a handle.
TEST_F(OutputFailureTest, QuietRunsIgnoreAMissingOutput) {
    SetUserPath(L"C:\\a;C:\\b", REG_SZ);
    for (const StandardOutput output : {StandardOutput::None, StandardOutput::File}) {
        EXPECT_EQ(RunQuillet({L"has", L"C:\\b", L"--quiet", L"--user"}, WithOutput(output)), (Outcome{"", "", 0}));
        EXPECT_EQ(RunQuillet({L"has", L"C:\\c", L"-q", L"--user"}, WithOutput(output)), (Outcome{"", "", 1}));
    }
}

// A refused command line already exits 1; its errors go to standard error, which still works.
TEST_F(OutputFailureTest, ParseErrorsAreUnchanged) {
    EXPECT_EQ(RunQuillet({L"frobnicate"}, WithOutput(StandardOutput::None)),
              RunQuillet({L"frobnicate"}, WithOutput(StandardOutput::File)));
}

} // namespace

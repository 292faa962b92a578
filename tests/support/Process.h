// Test support: runs the real quillet.exe (or another program) as a child process, with its
// standard output and error sent to files, and gives back exactly the bytes it wrote.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Quillet::Test {

// Where the child's standard output goes.
enum class StandardOutput {
    File,       // a file, read back into RunResult::out
    DiskFull,   // the device that refuses every write as a full disk (Z:\dev\full under Wine)
    ClosedPipe, // a pipe whose read end is closed before the child starts
    None,       // no handle at all
    UnreadPipe, // a pipe that nobody reads until Wait(), so that a long output blocks the child
    ShortPipe,  // a pipe whose reader takes RunOptions::pipeTakes bytes, then closes its end
};

struct RunOptions {
    // Variables set (or, with an empty value, removed) in the child's environment.
    std::vector<std::pair<std::wstring, std::wstring>> environment;
    std::wstring currentDirectory; // empty: the test's own
    bool unelevated = false;       // start with the token's linked, non-elevated token
    std::string input;             // standard input's bytes (a file)
    std::wstring program;          // empty: quillet.exe next to the test program
    StandardOutput output = StandardOutput::File;
    std::size_t pipeTakes = 0;     // ShortPipe only
    bool suspended = false;        // ChildProcess only: created suspended, running after Resume()
};

struct RunResult {
    unsigned long exitCode = 0;
    std::string out; // raw bytes (UTF-8 when redirected); empty unless the output is a file
    std::string err;
    // From the moment the program could run (its start, or its resumption when started
    // suspended) to its exit, as Windows recorded the exit: a program waited for late is not
    // timed late.
    std::chrono::milliseconds ran{0};
};

[[nodiscard]] RunResult RunProgram(const std::vector<std::wstring>& arguments, const RunOptions& options = {});

// A program started and not yet waited for, so that a test can run several at once or act
// while one runs. Its destructor waits for it if Wait() was not called.
class ChildProcess {
public:
    ChildProcess(const std::vector<std::wstring>& arguments, const RunOptions& options = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Lets a program started suspended run, so that several can start at the same moment.
    void Resume();
    // Waits for the program's exit (resuming it first); its output and exit code.
    [[nodiscard]] RunResult Wait();
    // Whether the program has not ended yet.
    [[nodiscard]] bool Running() const;
    // Waits until the event (a HANDLE) is set or the program ends, whichever comes first; true
    // for the event. For a helper program that says when it is ready, and may fail before.
    [[nodiscard]] bool AwaitEvent(void* event);

private:
    std::wstring outPath_;
    std::wstring errPath_;
    std::wstring inPath_;
    void* process_ = nullptr;
    void* thread_ = nullptr; // held only while suspended
    void* pipe_ = nullptr;   // the read end of an UnreadPipe or ShortPipe output
    std::size_t pipeTakes_ = SIZE_MAX; // how much of it Wait() reads before closing it
    std::uint64_t resumedAt_ = 0; // system time (FILETIME units) at which the program could run
    bool waited_ = false;
};

// The directory of the running test program, with a trailing backslash.
[[nodiscard]] std::wstring ProgramDirectory();

// Quotes one argument so that the child's argument parsing gives it back unchanged.
[[nodiscard]] std::wstring QuoteArgument(const std::wstring& argument);

[[nodiscard]] std::string Utf8(const std::wstring& text);
[[nodiscard]] std::wstring Wide(const std::string& utf8);

// The words of a command line, each in brackets, for failure messages.
[[nodiscard]] std::string Describe(const std::vector<std::wstring>& words);

// A fresh directory under the temporary directory, removed with all it holds at the end.
class TemporaryDirectory {
public:
    TemporaryDirectory();
    ~TemporaryDirectory();
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;
    [[nodiscard]] const std::wstring& Path() const noexcept { return path_; } // no trailing separator
    [[nodiscard]] std::wstring operator/(const std::wstring& name) const { return path_ + L"\\" + name; }

private:
    std::wstring path_;
};

} // namespace Quillet::Test

// Test support: child processes with redirected output, elevated or not.
#include "tests/support/Process.h"

#include "lib/Errors.h"
#include "platform/ScopedHandle.h"
#include "platform/Windows.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <utility>

namespace Quillet::Test {
namespace {

using Platform::ScopedKernelHandle;

// Creates the file as well as naming it: the 0 lets Windows pick a free number and make an empty
// file under it. The name is therefore taken when it is returned, and children running at once get
// different files. The caller must delete it.
std::wstring TempFileName(const wchar_t* prefix) {
    wchar_t dir[MAX_PATH + 1];
    ::GetTempPathW(MAX_PATH + 1, dir);
    wchar_t name[MAX_PATH + 1];
    if (::GetTempFileNameW(dir, prefix, 0, name) == 0) throw std::runtime_error("GetTempFileNameW failed");
    return name;
}

ScopedKernelHandle OpenInheritable(const std::wstring& path, DWORD access, DWORD disposition) {
    // TRUE makes the handle inheritable. CreateProcess hands down only such handles, so without it
    // the child's standard handles would refer to nothing.
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    ScopedKernelHandle file(::CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                          &sa, disposition, FILE_ATTRIBUTE_TEMPORARY, nullptr));
    if (!file) throw std::runtime_error("cannot open a redirection file");
    return file;
}

// The write end of a pipe that nobody will ever read: its read end is closed at once, so
// every write to it fails as it does once a reader has gone.
ScopedKernelHandle ClosedPipe() {
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    ScopedKernelHandle read;
    ScopedKernelHandle write;
    // Both ends are inheritable, so the read end has to be closed before the child starts. A copy
    // inherited by the child would keep the pipe open and its writes would not fail. The local
    // owner closes it on return.
    if (!::CreatePipe(read.put(), write.put(), &sa, 0)) throw std::runtime_error("CreatePipe failed");
    return write;
}

// The child's standard output as the options ask for it; an empty owner for none.
ScopedKernelHandle StandardOutputHandle(StandardOutput output, const std::wstring& file) {
    switch (output) {
    case StandardOutput::File:
        return OpenInheritable(file, GENERIC_WRITE, CREATE_ALWAYS);
    case StandardOutput::DiskFull:
        return OpenInheritable(L"Z:\\dev\\full", GENERIC_WRITE, OPEN_EXISTING);
    case StandardOutput::ClosedPipe:
        return ClosedPipe();
    case StandardOutput::None:
    case StandardOutput::UnreadPipe: // made by the caller, who keeps its read end
    case StandardOutput::ShortPipe:
        break;
    }
    return {};
}

std::string ReadAll(const std::wstring& path) {
    ScopedKernelHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                          OPEN_EXISTING, 0, nullptr));
    std::string bytes;
    // A file that cannot be opened reads as empty, just like a child that wrote nothing.
    if (!file) return bytes;
    char chunk[65536];
    DWORD got = 0;
    while (::ReadFile(file.get(), chunk, sizeof chunk, &got, nullptr) && got > 0) bytes.append(chunk, got);
    return bytes;
}

// The parent's environment with the options' changes, as a sorted CREATE_UNICODE_ENVIRONMENT block.
std::wstring EnvironmentBlock(const RunOptions& options) {
    // Variable names ignore case on Windows, so an option named PATH changes the parent's Path
    // instead of adding a second entry. The same comparison gives the sorted order the block
    // needs.
    struct Less {
        bool operator()(const std::wstring& a, const std::wstring& b) const {
            return ::CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()),
                                          TRUE) == CSTR_LESS_THAN;
        }
    };
    std::map<std::wstring, std::wstring, Less> variables;
    std::vector<std::wstring> hidden; // "=C:" style entries keep their place first
    wchar_t* block = ::GetEnvironmentStringsW();
    // The block is a run of NUL-terminated strings closed by an empty one, so each step skips the
    // text and its NUL.
    for (const wchar_t* p = block; *p != L'\0'; p += wcslen(p) + 1) {
        std::wstring item = p;
        std::size_t eq = item.find(L'=', 1);
        if (item[0] == L'=') hidden.push_back(item);
        else if (eq != std::wstring::npos) variables[item.substr(0, eq)] = item.substr(eq + 1);
    }
    ::FreeEnvironmentStringsW(block);
    // Applied in order, so the last of several entries for one name wins. An empty value removes
    // the variable.
    for (const auto& [name, value] : options.environment) {
        if (value.empty()) variables.erase(name);
        else variables[name] = value;
    }
    std::wstring result;
    // The NUL is appended as a character; as a string literal it would count as empty and be lost.
    // Two variables give A=1, NUL, B=2, NUL, and the line after the loops adds the NUL that ends
    // the block.
    for (const std::wstring& item : hidden) result += item + L'\0';
    for (const auto& [name, value] : variables) result += name + L'=' + value + L'\0';
    result += L'\0';
    return result;
}

// System time in FILETIME units (100 ns), the clock of a process's recorded exit.
std::uint64_t Ticks(const FILETIME& time) { return (std::uint64_t{time.dwHighDateTime} << 32) | time.dwLowDateTime; }

std::uint64_t Now() {
    FILETIME now{};
    ::GetSystemTimeAsFileTime(&now);
    return Ticks(now);
}

} // namespace

std::wstring ProgramDirectory() {
    wchar_t path[32768];
    DWORD n = ::GetModuleFileNameW(nullptr, path, 32768);
    std::wstring dir(path, n);
    // The +1 keeps the separator, so a file name can be appended directly. Without a separator,
    // npos + 1 wraps to 0 and the result is empty.
    return dir.substr(0, dir.find_last_of(L"\\/") + 1);
}

std::wstring QuoteArgument(const std::wstring& argument) {
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) return argument;
    std::wstring quoted = L"\"";
    for (std::size_t i = 0;; ++i) {
        // A run of backslashes is counted first, because how it is written depends on what
        // follows: the end, a quote or another character.
        std::size_t slashes = 0;
        while (i < argument.size() && argument[i] == L'\\') {
            ++i;
            ++slashes;
        }
        if (i == argument.size()) {
            quoted.append(slashes * 2, L'\\');
            break;
        }
        if (argument[i] == L'"') {
            // Double the run, plus one backslash to escape the quote itself: one backslash before
            // a quote becomes three, none becomes one.
            quoted.append(slashes * 2 + 1, L'\\');
            quoted += L'"';
        } else {
            quoted.append(slashes, L'\\');
            quoted += argument[i];
        }
    }
    quoted += L'"';
    return quoted;
}

ChildProcess::ChildProcess(const std::vector<std::wstring>& arguments, const RunOptions& options) {
    std::wstring program = options.program.empty() ? ProgramDirectory() + L"quillet.exe" : options.program;
    std::wstring commandLine = QuoteArgument(program);
    for (const std::wstring& argument : arguments) commandLine += L' ' + QuoteArgument(argument);

    outPath_ = TempFileName(L"qo");
    errPath_ = TempFileName(L"qe");
    inPath_ = TempFileName(L"qi");
    {
        ScopedKernelHandle in = OpenInheritable(inPath_, GENERIC_WRITE, CREATE_ALWAYS);
        DWORD written = 0;
        if (!options.input.empty())
            ::WriteFile(in.get(), options.input.data(), static_cast<DWORD>(options.input.size()), &written, nullptr);
    }
    ScopedKernelHandle in = OpenInheritable(inPath_, GENERIC_READ, OPEN_EXISTING);
    ScopedKernelHandle out = StandardOutputHandle(options.output, outPath_);
    if (options.output == StandardOutput::UnreadPipe || options.output == StandardOutput::ShortPipe) {
        SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
        ScopedKernelHandle read;
        // A short pipe holds little, so that what the child wrote is about what its reader took.
        const DWORD size = options.output == StandardOutput::ShortPipe ? 4096 : 0;
        if (!::CreatePipe(read.put(), out.put(), &sa, size)) throw std::runtime_error("CreatePipe failed");
        ::SetHandleInformation(read.get(), HANDLE_FLAG_INHERIT, 0);
        pipe_ = read.release();
        if (options.output == StandardOutput::ShortPipe) pipeTakes_ = options.pipeTakes;
    }
    ScopedKernelHandle err = OpenInheritable(errPath_, GENERIC_WRITE, CREATE_ALWAYS);

    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = in.get();
    si.hStdOutput = out.get();
    si.hStdError = err.get();
    PROCESS_INFORMATION pi{};
    std::wstring environment = EnvironmentBlock(options);
    const wchar_t* cwd = options.currentDirectory.empty() ? nullptr : options.currentDirectory.c_str();
    // Under load Wine now and then fails a process start with ERROR_INTERNAL_ERROR; a
    // start that fails so is tried again, any other failure is the test's.
    BOOL started = FALSE;
    DWORD error = 0;
    const DWORD flags = CREATE_UNICODE_ENVIRONMENT | (options.suspended ? CREATE_SUSPENDED : 0);
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (options.unelevated) {
            ScopedKernelHandle token;
            if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, token.put()))
                throw std::runtime_error("OpenProcessToken failed");
            TOKEN_LINKED_TOKEN linked{};
            DWORD size = 0;
            if (!::GetTokenInformation(token.get(), TokenLinkedToken, &linked, sizeof linked, &size))
                throw std::runtime_error("no linked token");
            ScopedKernelHandle linkedToken(linked.LinkedToken);
            started = ::CreateProcessAsUserW(linkedToken.get(), program.c_str(), commandLine.data(), nullptr, nullptr,
                                             TRUE, flags, environment.data(), cwd, &si, &pi);
            error = ::GetLastError();
        } else {
            started = ::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, flags,
                                       environment.data(), cwd, &si, &pi);
            error = ::GetLastError();
        }
        if (started || error != ERROR_INTERNAL_ERROR) break;
        ::Sleep(100);
    }
    if (!started) throw std::runtime_error("cannot start the program, error " + std::to_string(error));
    process_ = pi.hProcess;
    thread_ = pi.hThread;
    if (!options.suspended) Resume();
}

void ChildProcess::Resume() {
    ScopedKernelHandle thread(static_cast<HANDLE>(std::exchange(thread_, nullptr)));
    if (!thread) return;
    resumedAt_ = Now();
    ::ResumeThread(thread.get());
}

bool ChildProcess::AwaitEvent(void* event) {
    Resume();
    if (process_ == nullptr) return false;
    const HANDLE objects[] = {static_cast<HANDLE>(event), static_cast<HANDLE>(process_)};
    return ::WaitForMultipleObjects(2, objects, FALSE, INFINITE) == WAIT_OBJECT_0;
}

ChildProcess::~ChildProcess() {
    // Waiting also resumes a child that is still suspended and deletes the temporary files.
    if (!waited_) (void)Wait();
}

bool ChildProcess::Running() const {
    return process_ != nullptr && ::WaitForSingleObject(static_cast<HANDLE>(process_), 0) == WAIT_TIMEOUT;
}

namespace {

// What a pipe holds until its writer has ended, or until `most` bytes have been read. The pipe
// itself is not waited on for its end: under Wine another process can keep its write end open
// for good.
std::string DrainUntilExit(HANDLE pipe, HANDLE process, std::size_t most) {
    std::string bytes;
    char chunk[65536];
    for (;;) {
        const bool ended = ::WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
        DWORD available = 0;
        while (bytes.size() < most && ::PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr) &&
               available > 0) {
            const DWORD asked = static_cast<DWORD>(std::min<std::size_t>(sizeof chunk, most - bytes.size()));
            DWORD got = 0;
            if (!::ReadFile(pipe, chunk, asked, &got, nullptr) || got == 0) break;
            bytes.append(chunk, got);
        }
        if (ended || bytes.size() >= most) return bytes;
        ::WaitForSingleObject(process, 10);
    }
}

} // namespace

RunResult ChildProcess::Wait() {
    RunResult result;
    waited_ = true;
    Resume();
    {
        ScopedKernelHandle process(static_cast<HANDLE>(std::exchange(process_, nullptr)));
        if (!process) return result;
        {
            // Closed before the wait: a short pipe's reader goes away with the child still writing.
            const ScopedKernelHandle pipe(static_cast<HANDLE>(std::exchange(pipe_, nullptr)));
            if (pipe) result.out = DrainUntilExit(pipe.get(), process.get(), pipeTakes_);
        }
        ::WaitForSingleObject(process.get(), INFINITE);
        ::GetExitCodeProcess(process.get(), &result.exitCode);
        FILETIME created{};
        FILETIME exited{};
        FILETIME kernel{};
        FILETIME user{};
        const std::uint64_t end =
            ::GetProcessTimes(process.get(), &created, &exited, &kernel, &user) ? Ticks(exited) : Now();
        if (end > resumedAt_) result.ran = std::chrono::milliseconds((end - resumedAt_) / 10'000);
    }
    if (result.out.empty()) result.out = ReadAll(outPath_);
    result.err = ReadAll(errPath_);
    ::DeleteFileW(outPath_.c_str());
    ::DeleteFileW(errPath_.c_str());
    ::DeleteFileW(inPath_.c_str());
    return result;
}

RunResult RunProgram(const std::vector<std::wstring>& arguments, const RunOptions& options) {
    // Wait resumes the child at once, so the suspended option has no lasting effect here.
    return ChildProcess(arguments, options).Wait();
}

std::string Utf8(const std::wstring& text) { return Lib::ToUtf8(text); }

std::string Describe(const std::vector<std::wstring>& words) {
    std::string text;
    for (const std::wstring& word : words) {
        // Brackets make empty words and inner blanks visible: the words "a b" and "" give [a b][].
        text += '[';
        text += Utf8(word);
        text += ']';
    }
    return text;
}

std::wstring Wide(const std::string& utf8) {
    // MultiByteToWideChar rejects a length of 0, so empty text is answered here. Lengths are
    // passed explicitly below, so no terminator is counted.
    if (utf8.empty()) return {};
    int n = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring text(static_cast<std::size_t>(n), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), text.data(), n);
    return text;
}

TemporaryDirectory::TemporaryDirectory() {
    // Shared by all instances in the process; the atomic keeps threads from drawing the same
    // number, and the process id separates test programs running at once.
    static std::atomic<unsigned> counter{0};
    wchar_t dir[MAX_PATH + 1];
    DWORD n = ::GetTempPathW(MAX_PATH + 1, dir);
    std::wstring base(dir, n);
    if (!base.empty() && base.back() == L'\\') base.pop_back();
    for (;;) {
        path_ = base + L"\\quillet-test-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
                std::to_wstring(counter++);
        if (::CreateDirectoryW(path_.c_str(), nullptr)) return;
        // A directory left by an earlier process with the same id only costs a number: the loop
        // tries the next one. Other errors would repeat, so they throw.
        if (::GetLastError() != ERROR_ALREADY_EXISTS) throw std::runtime_error("cannot create a temporary directory");
    }
}

TemporaryDirectory::~TemporaryDirectory() {
    std::error_code ignored;
    // The error_code overload reports failure without throwing, so a file still held open does not
    // end the test run from a destructor.
    std::filesystem::remove_all(std::filesystem::path(path_), ignored);
}

} // namespace Quillet::Test

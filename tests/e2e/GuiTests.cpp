// gui end to end: copies of quillet.exe and of a recording stand-in for quillet.gui.exe in a
// temporary directory whose name holds a blank, run elevated and not.
#include "platform/Windows.h"
#include "tests/support/Process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using namespace Quillet::Test;

class GuiTest : public ::testing::Test {
protected:
    void SetUp() override {
        directory_ = temp_.Path() + L"\\Program Files\\Tools";
        ASSERT_TRUE(::CreateDirectoryW((temp_.Path() + L"\\Program Files").c_str(), nullptr));
        ASSERT_TRUE(::CreateDirectoryW(directory_.c_str(), nullptr));
        quillet_ = directory_ + L"\\quillet.exe";
        gui_ = directory_ + L"\\quillet.gui.exe";
        ASSERT_TRUE(::CopyFileW((ProgramDirectory() + L"quillet.exe").c_str(), quillet_.c_str(), FALSE));
    }

    void InstallRecorder() {
        ASSERT_TRUE(::CopyFileW((ProgramDirectory() + L"gui_recorder.exe").c_str(), gui_.c_str(), FALSE));
    }

    // Runs the copied quillet; the recorder stays up until released.
    RunResult Gui(std::vector<std::wstring> arguments, bool unelevated = false) {
        RunOptions options;
        options.program = quillet_;
        options.unelevated = unelevated;
        options.environment = {{L"QUILLET_GUI_RELEASE", kRelease}};
        arguments.insert(arguments.begin(), L"gui");
        return RunProgram(arguments, options);
    }

    // The recorded command line, once the recorder wrote it (waits up to 10 s).
    std::string Recorded() {
        std::wstring record = gui_ + L".txt";
        for (int i = 0; i < 200; ++i) {
            HANDLE file = ::CreateFileW(record.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
            if (file != INVALID_HANDLE_VALUE) {
                char bytes[4096];
                DWORD got = 0;
                ::ReadFile(file, bytes, sizeof bytes, &got, nullptr);
                ::CloseHandle(file);
                ::DeleteFileW(record.c_str());
                return std::string(bytes, got);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return "(nothing recorded)";
    }

    static bool RecorderRunning() {
        HANDLE alive = ::OpenMutexW(SYNCHRONIZE, FALSE, (std::wstring(kRelease) + L"-alive").c_str());
        if (alive == nullptr) return false;
        ::CloseHandle(alive);
        return true;
    }

    void TearDown() override {
        ::SetEvent(release_);
        // Let a released recorder end before its directory goes.
        for (int i = 0; i < 100 && RecorderRunning(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ::CloseHandle(release_);
    }

    static constexpr wchar_t kRelease[] = L"quillet-gui-test-release";
    HANDLE release_ = ::CreateEventW(nullptr, TRUE, FALSE, kRelease);
    TemporaryDirectory temp_;
    std::wstring directory_;
    std::wstring quillet_;
    std::wstring gui_;
};

TEST_F(GuiTest, HandsOnTheScopeByTheScopeRule) {
    InstallRecorder();
    // GCC 12 warns falsely on a chain of + over std::string here.
    std::string quoted(1, '"');
    quoted.append(Utf8(gui_)).append("\" ");
    struct Case {
        std::vector<std::wstring> arguments;
        bool unelevated;
        const char* option;
    };
    const Case cases[] = {
        {{}, false, "--system"},         // elevated: the machine's PATH
        {{}, true, "--user"},            // not elevated: the user's
        {{L"--system"}, true, "--system"}, // handed on without an elevation test
        {{L"--user"}, false, "--user"},
        {{L"--system", L"false"}, true, "--user"},
    };
    for (const Case& c : cases) {
        ::ResetEvent(release_);
        RunResult result = Gui(c.arguments, c.unelevated);
        EXPECT_EQ(result.exitCode, 0u);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(Recorded(), quoted + c.option);
        // quillet came back while the GUI still runs.
        EXPECT_TRUE(RecorderRunning());
        ::SetEvent(release_);
        for (int i = 0; i < 100 && RecorderRunning(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

TEST_F(GuiTest, MissingCompanionIsReported) {
    const std::string expected = "Could not find the GUI at " + Utf8(gui_) + ".\r\n";
    RunResult missing = Gui({});
    EXPECT_EQ(missing.exitCode, 1u);
    EXPECT_EQ(missing.out, expected);
    EXPECT_EQ(missing.err, "");

    // A directory of that name is no companion either.
    ASSERT_TRUE(::CreateDirectoryW(gui_.c_str(), nullptr));
    RunResult directory = Gui({});
    EXPECT_EQ(directory.exitCode, 1u);
    EXPECT_EQ(directory.out, expected);
    ::RemoveDirectoryW(gui_.c_str());
}

TEST_F(GuiTest, CompanionThatIsNoProgramIsReportedWithTheSystemsCode) {
    HANDLE file = ::CreateFileW(gui_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    ::WriteFile(file, "not a program", 13, &written, nullptr);
    ::CloseHandle(file);

    // What Windows itself says when asked to start this file.
    std::wstring commandLine = L"\"" + gui_ + L"\" --system";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    ASSERT_FALSE(::CreateProcessW(gui_.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                  &startup, &process));
    const DWORD code = ::GetLastError();
    ASSERT_NE(code, 0u);

    RunResult result = Gui({});
    EXPECT_EQ(result.exitCode, 1u);
    EXPECT_EQ(result.out, "Could not start the GUI (error " + std::to_string(static_cast<int>(code)) + ").\r\n");
    EXPECT_EQ(result.err, "");
}

} // namespace

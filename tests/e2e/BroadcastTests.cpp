// The change announcement of the real quillet.exe: a running program's top-level window hears
// "Environment" once after each command that rewrote PATH, and nothing after one that did not.
#include "tests/e2e/Outcome.h"
#include "tests/support/Registry.h"
#include "tests/support/SettingChangeRecorder.h"

#include <gtest/gtest.h>

namespace {

using namespace Quillet::Test;

class BroadcastTest : public ::testing::Test {
protected:
    SavedPaths saved_;
    SettingChangeRecorder recorder_;
};

TEST_F(BroadcastTest, OnceAfterEachWriteAndNeverWithoutOne) {
    struct Case {
        Args args;
        Outcome outcome;
        std::vector<std::wstring> heard;
    };
    const std::vector<std::wstring> once{L"Environment"};
    const Case cases[] = {
        {{L"add", L"C:\\new", L"--user"}, Printed({"Added C:\\new"}, 0), once},
        {{L"add", L"C:\\new", L"--system"}, Printed({"Added C:\\new"}, 0), once},
        {{L"remove", L"C:\\b", L"--user"}, Printed({}, 0), once},
        {{L"dedupe", L"--user"}, Printed({"Removed C:\\a"}, 0), once},
        // Nothing written, nothing announced.
        {{L"add", L"C:\\a", L"--user"}, Printed({"C:\\a is already in PATH."}, 1), {}},
        {{L"remove", L"C:\\missing", L"--user"}, Printed({"C:\\missing is not in PATH."}, 1), {}},
        {{L"dedupe", L"--dry", L"--user"}, Printed({"Would remove C:\\a"}, 0), {}},
        {{L"list", L"--user"}, Printed({"C:\\a", "C:\\b", "C:\\a"}, 0), {}},
    };
    for (const Case& c : cases) {
        SetUserPath(L"C:\\a;C:\\b;C:\\a");
        SetMachinePath(L"C:\\a");
        recorder_.Clear();
        EXPECT_EQ(RunQuillet(c.args), c.outcome) << Describe(c.args);
        // quillet has exited, so its broadcast is done; the marker makes sure it was handled.
        recorder_.Sync();
        EXPECT_EQ(recorder_.Texts(), c.heard) << Describe(c.args);
    }
}

} // namespace

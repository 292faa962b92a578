// Which PATH the real quillet.exe works on, elevated and started with the linked
// non-elevated token: the defaults, the explicit options, the refusal to change the machine's
// PATH without administrator rights, and a write that the registry denies.
#include "tests/e2e/Outcome.h"
#include "tests/support/DeniedSetValue.h"
#include "tests/support/Registry.h"

#include <gtest/gtest.h>

namespace {

using namespace Quillet::Test;

const std::string kAccess = "Changing the system PATH requires administrator rights. Run quillet from an elevated "
                            "terminal, or use '--user' to change your own PATH.";
RunOptions Unelevated() {
    RunOptions options;
    options.unelevated = true;
    return options;
}
const RunOptions kUnelevated = Unelevated();

class ScopeTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetMachinePath(L"C:\\machine");
        SetUserPath(L"C:\\user");
    }
    SavedPaths saved_;
};

TEST_F(ScopeTest, DefaultFollowsElevation) {
    EXPECT_EQ(RunQuillet({L"list"}), Printed({"C:\\machine"}, 0));
    EXPECT_EQ(RunQuillet({L"list"}, kUnelevated), Printed({"C:\\user"}, 0));
}

TEST_F(ScopeTest, OptionsChooseTheScopeEitherWay) {
    struct Case {
        Args args;
        std::string listed;
    };
    const Case cases[] = {
        {{L"list", L"--system"}, "C:\\machine"},
        {{L"--system", L"list"}, "C:\\machine"},
        {{L"list", L"--user"}, "C:\\user"},
        {{L"--user", L"list"}, "C:\\user"},
        {{L"list", L"--system", L"true", L"--user", L"false"}, "C:\\machine"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RunQuillet(c.args), Printed({c.listed}, 0)) << Describe(c.args);
        EXPECT_EQ(RunQuillet(c.args, kUnelevated), Printed({c.listed}, 0)) << Describe(c.args) << " unelevated";
    }
    // --system false counts as absent: the default decides.
    EXPECT_EQ(RunQuillet({L"list", L"--system", L"false"}), Printed({"C:\\machine"}, 0));
    EXPECT_EQ(RunQuillet({L"list", L"--system", L"false"}, kUnelevated), Printed({"C:\\user"}, 0));
}

TEST_F(ScopeTest, ChangingTheMachinePathNeedsElevation) {
    EXPECT_EQ(RunQuillet({L"add", L"C:\\new", L"--system"}, kUnelevated), Refused({kAccess}));
    EXPECT_EQ(MachinePathText(), L"C:\\machine");
    EXPECT_EQ(UserPathText(), L"C:\\user");

    EXPECT_EQ(RunQuillet({L"add", L"C:\\new", L"--system"}), Printed({"Added C:\\new"}, 0));
    EXPECT_EQ(ReadValue(HKEY_LOCAL_MACHINE, kMachineKey),
              (StoredValue{REG_EXPAND_SZ, std::wstring(L"C:\\machine;C:\\new") + L'\0'}));
    EXPECT_EQ(UserPathText(), L"C:\\user");
}

TEST_F(ScopeTest, WhatTheElevationCheckLetsThrough) {
    struct Case {
        Args args;
        Outcome outcome;
    };
    const Case cases[] = {
        // Dry runs only read.
        {{L"dedupe", L"--system", L"--dry"}, Printed({"No duplicate paths found."}, 1)},
        {{L"sort", L"--system", L"-d"}, Printed({"PATH is already sorted by name."}, 1)},
        {{L"dedupe", L"--system"}, Refused({kAccess})},
        {{L"prune", L"--system"}, Refused({kAccess})},
        {{L"remove", L"C:\\machine", L"--system"}, Refused({kAccess})},
        // Commands that only read, or hand the option on, have no check.
        {{L"has", L"C:\\machine", L"--system"}, Printed({"C:\\machine is in PATH."}, 0)},
        {{L"gui", L"--system"}, Printed({"Could not find the GUI at " + Utf8(ProgramDirectory()) + "quillet.gui.exe."}, 1)},
        // Only an explicit, set --system is checked.
        {{L"add", L"C:\\x", L"--system", L"--user", L"false"}, Refused({kAccess})},
        {{L"dedupe", L"--system", L"--dry", L"false"}, Refused({kAccess})},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RunQuillet(c.args, kUnelevated), c.outcome) << Describe(c.args);
    }
    EXPECT_EQ(MachinePathText(), L"C:\\machine");

    // --system false falls to the default, the user's PATH when not elevated.
    EXPECT_EQ(RunQuillet({L"add", L"C:\\x", L"--system", L"false"}, kUnelevated), Printed({"Added C:\\x"}, 0));
    EXPECT_EQ(UserPathText(), L"C:\\user;C:\\x");
    EXPECT_EQ(MachinePathText(), L"C:\\machine");
}

TEST_F(ScopeTest, DeniedWriteIsReportedOnStandardOutput) {
    SetUserPath(L"C:\\before", REG_SZ);
    {
        DeniedSetValue deny;
        ASSERT_TRUE(deny.Active());
        EXPECT_EQ(RunQuillet({L"add", L"C:\\after", L"--user"}),
                  Printed({"Could not change the user PATH: access was denied."}, 1));
        EXPECT_EQ(RunQuillet({L"add", L"C:\\after"}, kUnelevated),
                  Printed({"Could not change the user PATH: access was denied."}, 1));
        // Reading is still allowed.
        EXPECT_EQ(RunQuillet({L"list", L"--user"}), Printed({"C:\\before"}, 0));
    }
    EXPECT_EQ(ReadValue(HKEY_CURRENT_USER, kUserKey), (StoredValue{REG_SZ, std::wstring(L"C:\\before") + L'\0'}));
}

TEST_F(ScopeTest, OtherFailuresAreOneLineOnStandardOutput) {
    // Without the user's Environment key there is nothing to write into; the key and its
    // values come back at the end.
    SavedKey environment(HKEY_CURRENT_USER, kUserKey);
    ASSERT_EQ(::RegDeleteTreeW(HKEY_CURRENT_USER, kUserKey), ERROR_SUCCESS);
    EXPECT_EQ(RunQuillet({L"list", L"--user"}), Printed({"PATH is empty."}, 1));
    EXPECT_EQ(RunQuillet({L"add", L"C:\\x", L"--user"}),
              Printed({"Could not open the User environment registry key."}, 1));
    HKEY key = nullptr;
    EXPECT_EQ(::RegOpenKeyExW(HKEY_CURRENT_USER, kUserKey, 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    if (key != nullptr) ::RegCloseKey(key);
}

} // namespace

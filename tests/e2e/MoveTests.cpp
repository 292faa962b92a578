// move through the real quillet.exe against the real registry: each destination option on a
// PATH with copies, the moves that change nothing, the refusals, and the hand-over to the
// picker without a console. Output, exit code and the stored value afterwards.
#include "tests/e2e/Outcome.h"
#include "tests/support/Registry.h"

#include <gtest/gtest.h>

#include <optional>
#include <span>

namespace {

using namespace Quillet::Test;

// Checks how move reorders PATH, when it declines to, and which complaint wins when several apply.
// The tests hand tables of runs to RunRewriteCases, which stores the starting PATH as REG_SZ
// before each row and appends --user. A row gives the expected new list, or nullopt when the value
// must keep its text and its REG_SZ type. Rows are therefore independent and may be reordered or
// added freely.
class MoveTest : public ::testing::Test {
protected:
    // Lives from before the test body until after it, around every rewrite of the user PATH that
    // the tables cause.
    SavedPaths saved_;
};


using Case = RewriteCase;

// --top, --bottom and --to gather the copies into one block in their stored order, while --up and
// --down shift each copy by one place. Without --after, --to places the block before its target.
TEST_F(MoveTest, EveryDestinationMovesAllCopiesAsOneBlock) {
    const Case cases[] = {
        {{L"move", L"C:\\A", L"--bottom"}, Printed({"Moved C:\\A to the bottom."}, 0), L"C:\\B;C:\\C;C:\\A;c:\\a\\"},
        {{L"move", L"C:\\C", L"--top"}, Printed({"Moved C:\\C to the top."}, 0), L"C:\\C;C:\\A;C:\\B;c:\\a\\"},
        {{L"move", L"C:\\A", L"--top"}, Printed({"Moved C:\\A to the top."}, 0), L"C:\\A;c:\\a\\;C:\\B;C:\\C"},
        {{L"move", L"C:\\B", L"--up"}, Printed({"Moved C:\\B up."}, 0), L"C:\\B;C:\\A;c:\\a\\;C:\\C"},
        {{L"move", L"C:\\B", L"--down"}, Printed({"Moved C:\\B down."}, 0), L"C:\\A;c:\\a\\;C:\\B;C:\\C"},
        // Each copy steps on its own; the first is at the top already.
        {{L"move", L"C:\\A", L"--up"}, Printed({"Moved C:\\A up."}, 0), L"C:\\A;c:\\a\\;C:\\B;C:\\C"},
        {{L"move", L"C:\\A", L"--down"}, Printed({"Moved C:\\A down."}, 0), L"C:\\B;C:\\A;C:\\C;c:\\a\\"},
        {{L"move", L"C:\\A", L"--to", L"C:\\C"}, Printed({"Moved C:\\A before C:\\C."}, 0),
         L"C:\\B;C:\\A;c:\\a\\;C:\\C"},
        {{L"move", L"C:\\A", L"--to", L"C:\\B", L"--after"}, Printed({"Moved C:\\A after C:\\B."}, 0),
         L"C:\\B;C:\\A;c:\\a\\;C:\\C"},
        {{L"move", L"C:\\C", L"--to", L"C:\\B", L"--before"}, Printed({"Moved C:\\C before C:\\B."}, 0),
         L"C:\\A;C:\\C;C:\\B;c:\\a\\"},
        // The messages name the entries as stored, not as typed.
        {{L"move", L"c:\\a\\", L"--to", L"c:\\c\\", L"--after"}, Printed({"Moved C:\\A after C:\\C."}, 0),
         L"C:\\B;C:\\C;C:\\A;c:\\a\\"},
        {{L"move", L"c:\\b\\", L"--bottom"}, Printed({"Moved C:\\B to the bottom."}, 0),
         L"C:\\A;c:\\a\\;C:\\C;C:\\B"},
    };
    RunRewriteCases(L"C:\\A;C:\\B;c:\\a\\;C:\\C", cases);
}

TEST_F(MoveTest, AMoveThatLeavesTheOrderChangesNothing) {
    // Takes the entry as stored: a row that types c:\a still expects C:\A in the message. An
    // unchanged order exits 1, although nothing went wrong with the registry.
    const auto there = [](const char* entry) {
        return Printed({std::string(entry) + " is already there, so PATH is unchanged."}, 1);
    };
    const Case cases[] = {
        {{L"move", L"C:\\A", L"--up"}, there("C:\\A"), std::nullopt},
        {{L"move", L"c:\\a", L"--top"}, there("C:\\A"), std::nullopt},
        {{L"move", L"C:\\C", L"--down"}, there("C:\\C"), std::nullopt},
        {{L"move", L"C:\\C\\", L"--bottom"}, there("C:\\C"), std::nullopt},
        {{L"move", L"C:\\B", L"--to", L"C:\\C"}, there("C:\\B"), std::nullopt},
        {{L"move", L"C:\\B", L"--to", L"C:\\A", L"--after"}, there("C:\\B"), std::nullopt},
    };
    // C:\B already lies right before C:\C and right after C:\A, so both --to rows ask for the
    // place it has.
    RunRewriteCases(L"C:\\A;C:\\B;C:\\C", cases);

    // Two copies side by side at the bottom stay where they are.
    const Case copies[] = {
        {{L"move", L"C:\\B", L"--bottom"}, there("C:\\B"), std::nullopt},
        {{L"move", L"C:\\B", L"--down"}, there("C:\\B"), std::nullopt},
        {{L"move", L"C:\\B", L"--to", L"C:\\A", L"--after"}, there("C:\\B"), std::nullopt},
    };
    // For --down the last copy has no room and the one above it does not change places with its
    // own copy, so the order holds.
    RunRewriteCases(L"C:\\A;C:\\B;c:\\b", copies);
}

TEST_F(MoveTest, Refusals) {
    TemporaryDirectory work;
    RunOptions inWork;
    // Relative paths are resolved against this directory before the lookup, which is why the rows
    // for tools expect an absolute path in the message.
    inWork.currentDirectory = work.Path();
    const std::string workTools = Utf8(work / L"tools");
    // The rows fix the order of the checks: the path to move is looked up first, then the target
    // is tested for being blank, equal to the path or absent. So C:\Z with an empty --to is told
    // about C:\Z, and C:\A with the same --to about the option.
    const Case cases[] = {
        // The path and the target are named as normalised, not as stored.
        {{L"move", L"C:\\A", L"--to", L"c:\\a\\"}, Printed({"C:\\A and c:\\a\\ are the same directory."}, 1),
         std::nullopt},
        {{L"move", L"C:\\B", L"--to", L"c:\\b"}, Printed({"C:\\B and c:\\b are the same directory."}, 1), std::nullopt},
        {{L"move", L"C:\\A", L"--to", L"C:\\Z"}, Printed({"C:\\Z is not in PATH."}, 1), std::nullopt},
        {{L"move", L"C:\\A", L"--to", L"tools"}, Printed({workTools + " is not in PATH."}, 1), std::nullopt},
        {{L"move", L"C:\\Z", L"--up"}, Printed({"C:\\Z is not in PATH."}, 1), std::nullopt},
        {{L"move", L"  tools  ", L"--top"}, Printed({workTools + " is not in PATH."}, 1), std::nullopt},
        // Before the picker's console check.
        {{L"move", L"C:\\Z"}, Printed({"C:\\Z is not in PATH."}, 1), std::nullopt},
        {{L"move", L"C:\\Z", L"--to", L""}, Printed({"C:\\Z is not in PATH."}, 1), std::nullopt},
        // An empty or blank target names nothing that could be made absolute.
        {{L"move", L"C:\\A", L"--to", L""}, Printed({"'--to' cannot be empty."}, 1), std::nullopt},
        {{L"move", L"C:\\A", L"--to=  \t"}, Printed({"'--to' cannot be empty."}, 1), std::nullopt},
        {{L"move", L"C:\\A", L"--to", L" ", L"--after"}, Printed({"'--to' cannot be empty."}, 1), std::nullopt},
    };
    RunRewriteCases(L"C:\\A;C:\\B;C:\\b\\;c:\\a\\", cases, inWork);
}

TEST_F(MoveTest, WithoutADestinationTheConsoleIsNeeded) {
    // The message lists the options that work without a console, so it changes whenever a
    // destination option is added or renamed.
    const Outcome refused =
        Printed({"Interactive mode needs a console. Use --up, --down, --top, --bottom or --to instead."}, 1);
    RunOptions withInput;
    // Two presses of Enter, which must not be taken as answers to the picker when they come from
    // redirected input.
    withInput.input = "\r\r";
    // c:\b is on PATH, so the second row gets past the lookup and reaches the console check.
    const Case cases[] = {
        {{L"move"}, refused, std::nullopt},
        {{L"move", L"c:\\b"}, refused, std::nullopt},
    };
    RunRewriteCases(L"C:\\A;C:\\B", cases);
    RunRewriteCases(L"C:\\A;C:\\B", cases, withInput);

    DeleteValue(HKEY_CURRENT_USER, kUserKey);
    // An empty PATH is reported ahead of everything else: the console check, the lookup of C:\A
    // and the blank --to.
    for (const Args& args : {Args{L"move", L"--user"}, Args{L"move", L"C:\\A", L"--user"},
                             Args{L"move", L"C:\\A", L"--top", L"--user"}, Args{L"move", L"C:\\A", L"--to", L"",
                                                                                 L"--user"}}) {
        EXPECT_EQ(RunQuillet(args), Printed({"PATH is empty."}, 1)) << Describe(args);
    }
    // The value was deleted above, and a move that has nothing to do must not create it.
    EXPECT_EQ(ReadValue(HKEY_CURRENT_USER, kUserKey), std::nullopt);
}

} // namespace

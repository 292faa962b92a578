// remove, prune, dedupe and sort through the real quillet.exe against the real registry and
// real directories: the exact output and exit code, and whether the stored value was left
// alone (same type, same bytes) or rewritten once as REG_EXPAND_SZ with the new list.
#include "tests/e2e/Outcome.h"
#include "tests/support/DeniedSetValue.h"
#include "tests/support/Registry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <span>

namespace {

using namespace Quillet::Test;

// Checks the commands that shorten or reorder PATH: what each one prints, and whether it rewrites
// the value or leaves it alone. Most tests build a table and pass it to RunRewriteCases, which
// stores the starting PATH as REG_SZ before each row, so a value that is still REG_SZ was not
// written. Rows with nullopt expect exactly that. Two tests check the value themselves, because
// they need an absent value or a registry that refuses the write. Directories and environment
// variables are prepared first, since the child sees them only as they are when it starts.
class RewriteTest : public ::testing::Test {
protected:
    // Spans the whole test body, including one cut short by a failed ASSERT, because the fixture
    // is destroyed either way.
    SavedPaths saved_;
};


using Case = RewriteCase;

TEST_F(RewriteTest, EveryCommandOnAnEmptyPath) {
    // Includes dry runs, an interactive run and plain ones: with no entries all of them stop at
    // the same message, before any option matters.
    const Args commands[] = {
        {L"remove", L"C:\\a"}, {L"remove", L"-i"}, {L"prune"}, {L"prune", L"-t", L"missing"},
        {L"dedupe"},           {L"dedupe", L"--dry"}, {L"sort"}, {L"sort", L"--by", L"length", L"-d"},
    };
    RunOptions withInput;
    withInput.input = "\r";
    for (bool absent : {true, false}) {
        for (const Args& command : commands) {
            // Set up again for each command, so that a command which wrote something could not
            // hide behind the next one.
            if (absent) DeleteValue(HKEY_CURRENT_USER, kUserKey);
            else SetUserPath(L" ;\t; ", REG_SZ);
            Args args = command;
            args.push_back(L"--user");
            EXPECT_EQ(RunQuillet(args, withInput), Printed({"PATH is empty."}, 1)) << Describe(args);
            // An absent value must stay absent; an empty one created in its place would also print
            // as an empty PATH.
            if (absent) EXPECT_EQ(ReadValue(HKEY_CURRENT_USER, kUserKey), std::nullopt) << Describe(args);
            else EXPECT_EQ(ReadValue(HKEY_CURRENT_USER, kUserKey), PlainString(L" ;\t; ")) << Describe(args);
        }
    }
}

TEST_F(RewriteTest, RemoveDeletesEveryEqualEntryAndNamesOnlyTheMissingValues) {
    TemporaryDirectory work;
    const std::wstring absoluteTools = work / L"tools";
    // Three entries can be confused with tools: two spellings of C:\Tools, the bare word, and the
    // absolute path under the current directory. A row that removes one kind must leave the
    // others.
    const std::wstring stored = L"C:\\Tools;D:\\bin;c:\\tools\\;%QUILLET_X%\\y;tools;" + absoluteTools +
                                L";E:\\\U0001F600";
    RunOptions options;
    // With this, %QUILLET_X%\y expands to C:\X\y, so the argument C:\X\Y removes it although the
    // texts differ.
    options.environment = {{L"QUILLET_X", L"C:\\X"}};
    options.currentDirectory = work.Path();
    const std::string tail = ";" + Utf8(absoluteTools);
    // Arguments are compared with the PATH as stored, so giving one value twice still finds it
    // both times. Values that are missing are printed without their outer blanks, in the order
    // given, and a repeated one is named again.
    const Case cases[] = {
        // All copies go, whatever their spelling; finding every value prints nothing.
        {{L"remove", L"C:\\TOOLS"}, Outcome{"", "", 0},
         L"D:\\bin;%QUILLET_X%\\y;tools;" + absoluteTools + L";E:\\\U0001F600"},
        {{L"remove", L"  D:\\bin\\  ", L"C:\\X\\Y"}, Outcome{"", "", 0},
         L"C:\\Tools;c:\\tools\\;tools;" + absoluteTools + L";E:\\\U0001F600"},
        {{L"remove", L"e:\\\U0001F600", L"e:\\\U0001F600"}, Outcome{"", "", 0},
         L"C:\\Tools;D:\\bin;c:\\tools\\;%QUILLET_X%\\y;tools;" + absoluteTools},
        // A relative value is not made absolute: only the entry spelled tools goes.
        {{L"remove", L"tools"}, Outcome{"", "", 0},
         L"C:\\Tools;D:\\bin;c:\\tools\\;%QUILLET_X%\\y;" + absoluteTools + L";E:\\\U0001F600"},
        // Some found: the rest are named, the found ones are still removed, and it is a failure.
        {{L"remove", L"C:\\Missing", L"D:\\bin", L" F:\\\U0001F600 "},
         Printed({"C:\\Missing is not in PATH.", "F:\\\xF0\x9F\x98\x80 is not in PATH."}, 1),
         L"C:\\Tools;c:\\tools\\;%QUILLET_X%\\y;tools;" + absoluteTools + L";E:\\\U0001F600"},
        // None found: nothing is written.
        {{L"remove", L"C:\\Missing", L"%QUILLET_X%\\z", L"C:\\Missing"},
         Printed({"C:\\Missing is not in PATH.", "%QUILLET_X%\\z is not in PATH.", "C:\\Missing is not in PATH."}, 1),
         std::nullopt},
    };
    RunRewriteCases(stored, cases, options);
}

TEST_F(RewriteTest, RemoveInteractiveNeedsAConsole) {
    const Outcome refused = Printed({"Interactive mode needs a console. Pass the paths to remove instead."}, 1);
    RunOptions withInput;
    // A space and Enter would mark and confirm an entry in a list, but input from a pipe must not
    // drive the picker.
    withInput.input = " \r";
    const Case cases[] = {
        {{L"remove", L"--interactive"}, refused, std::nullopt},
        {{L"remove", L"-i"}, refused, std::nullopt},
    };
    RunRewriteCases(L"C:\\a;C:\\b", cases);
    RunRewriteCases(L"C:\\a;C:\\b", cases, withInput);
}

TEST_F(RewriteTest, PruneRemovesWhatItsTargetNames) {
    TemporaryDirectory directory;
    const std::wstring full = directory / L"full";
    const std::wstring empty = directory / L"empty";
    // Will hold a single file that is hidden and a system file. Such a directory is not empty, and
    // prune must keep it.
    const std::wstring onlyHidden = directory / L"hidden";
    const std::wstring file = directory / L"file.txt";
    const std::wstring missing = directory / L"missing";
    // Stops the test at the first directory that cannot be made; missing is left out on purpose
    // and must not exist.
    for (const std::wstring& made : {full, empty, onlyHidden}) ASSERT_TRUE(::CreateDirectoryW(made.c_str(), nullptr));
    std::ofstream(std::filesystem::path(full) / "tool.exe") << "x";
    std::ofstream(std::filesystem::path(onlyHidden) / "h") << "x";
    // Set after the stream has closed the file. The attributes keep the file out of an ordinary
    // listing, which is the case under test.
    ASSERT_TRUE(::SetFileAttributesW((onlyHidden + L"\\h").c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
    std::ofstream(std::filesystem::path(file)) << "x";

    RunOptions options;
    // Lets the PATH refer to the same empty directory in a second spelling, so prune has to expand
    // an entry before it looks at the disk.
    options.environment = {{L"QUILLET_DIR", directory.Path()}};
    // Seven entries: full twice, the hidden one, and four stale ones. Missing directories and
    // files belong to the target missing, and the two spellings of empty to the target empty. Each
    // removed entry is printed as stored, so the reference stays unexpanded and the backslash
    // stays on.
    const std::wstring stored =
        full + L";" + missing + L";" + empty + L"\\;" + file + L";%QUILLET_DIR%\\empty;" + onlyHidden + L";" + full;
    const std::string removedMissing = "Removed " + Utf8(missing);
    const std::string removedEmpty = "Removed " + Utf8(empty) + "\\";
    const std::string removedFile = "Removed " + Utf8(file);
    const std::string removedReference = "Removed %QUILLET_DIR%\\empty";
    // What is left when both kinds of stale entry go. The two copies of full remain, because prune
    // does not remove duplicates.
    const std::wstring keptAll = full + L";" + onlyHidden + L";" + full;
    const Case cases[] = {
        {{L"prune"}, Printed({removedMissing, removedEmpty, removedFile, removedReference}, 0), keptAll},
        {{L"prune", L"--target", L"all"}, Printed({removedMissing, removedEmpty, removedFile, removedReference}, 0),
         keptAll},
        // Missing directories (and files) stay when only empty ones are asked for...
        {{L"prune", L"--target", L"empty"}, Printed({removedEmpty, removedReference}, 0),
         full + L";" + missing + L";" + file + L";" + onlyHidden + L";" + full},
        // ...and empty directories stay when only missing ones are.
        {{L"prune", L"-t", L"missing"}, Printed({removedMissing, removedFile}, 0),
         full + L";" + empty + L"\\;%QUILLET_DIR%\\empty;" + onlyHidden + L";" + full},
    };
    RunRewriteCases(stored, cases, options);

    const Case nothingStale[] = {
        {{L"prune"}, Printed({"No stale paths found."}, 1), std::nullopt},
        {{L"prune", L"-t", L"empty"}, Printed({"No stale paths found."}, 1), std::nullopt},
    };
    // The parent directory holds the items made above, so it is not empty either, and no target
    // finds anything.
    RunRewriteCases(full + L";" + directory.Path() + L";" + onlyHidden, nothingStale);
    const Case onlyMissing[] = {{{L"prune", L"-t", L"empty"}, Printed({"No stale paths found."}, 1), std::nullopt}};
    // Both entries are stale, yet neither is an empty directory, so the narrower target reports
    // nothing and writes nothing.
    RunRewriteCases(missing + L";" + file, onlyMissing);
}

TEST_F(RewriteTest, PruneOfAnAllStalePathWritesAnEmptyValue) {
    TemporaryDirectory directory;
    const std::wstring empty = directory / L"empty";
    const std::wstring missing = directory / L"missing";
    ASSERT_TRUE(::CreateDirectoryW(empty.c_str(), nullptr));
    // The written value is an empty string, not nullopt: the value must still exist, as
    // REG_EXPAND_SZ with only its terminator. Both copies of missing are reported, one line each.
    const Case cases[] = {
        {{L"prune"}, Printed({"Removed " + Utf8(missing), "Removed " + Utf8(empty), "Removed " + Utf8(missing)}, 0),
         L""},
    };
    RunRewriteCases(missing + L";" + empty + L";" + missing, cases);
    // Reads the value that the last row above has just written, so it must stay after that call.
    EXPECT_EQ(RunQuillet({L"list", L"--user"}), Printed({"PATH is empty."}, 1));
}

TEST_F(RewriteTest, DedupeKeepsOneSpellingPerDirectory) {
    RunOptions options;
    // Gives several names to one directory, and Z a bare drive, so that %Z%\y and D:\y are the
    // same place.
    options.environment = {{L"USERPROFILE", L"C:\\Users\\ann"},
                           {L"A", L"C:\\Users\\ann"},
                           {L"B", L"C:\\Users\\ann"},
                           {L"Z", L"D:"},
                           {L"NOPE", L""}};
    struct Example {
        std::wstring stored;
        std::wstring kept;
        std::vector<std::string> removed;
    };
    const Example examples[] = {
        {L"C:\\Users\\ann\\bin;D:\\x;%USERPROFILE%\\bin", L"%USERPROFILE%\\bin;D:\\x", {"C:\\Users\\ann\\bin"}},
        {L"C:\\Tools;c:\\tools\\", L"C:\\Tools", {"c:\\tools\\"}},
        {L"C:\\Users\\ann;%A%;%B%", L"%A%", {"C:\\Users\\ann", "%B%"}},
        {L"%A%\\bin;C:\\Users\\ann\\bin", L"%A%\\bin", {"C:\\Users\\ann\\bin"}},
        {L"C:\\x;D:\\y;c:\\X\\;%Z%\\y", L"C:\\x;%Z%\\y", {"c:\\X\\", "D:\\y"}},
        {L"%NOPE%\\bin;%nope%\\BIN", L"%NOPE%\\bin", {"%nope%\\BIN"}},
        {L"C:\\a;C:\\a;C:\\A\\;C:\\b", L"C:\\a;C:\\b", {"C:\\a", "C:\\A\\"}},
    };
    for (const Example& e : examples) {
        std::vector<std::string> wouldRemove;
        std::vector<std::string> removed;
        // A dry run and a real run must name the same entries in the same order and differ only in
        // the wording.
        for (const std::string& entry : e.removed) {
            wouldRemove.push_back("Would remove " + entry);
            removed.push_back("Removed " + entry);
        }
        // Only the last row may change the value; the dry rows exit 0 as well, because they found
        // duplicates.
        const Case cases[] = {
            {{L"dedupe", L"--dry"}, Printed(wouldRemove, 0), std::nullopt},
            {{L"dedupe", L"-d"}, Printed(wouldRemove, 0), std::nullopt},
            {{L"dedupe"}, Printed(removed, 0), e.kept},
        };
        RunRewriteCases(e.stored, cases, options);
    }

    const Case none[] = {
        {{L"dedupe"}, Printed({"No duplicate paths found."}, 1), std::nullopt},
        {{L"dedupe", L"--dry"}, Printed({"No duplicate paths found."}, 1), std::nullopt},
    };
    RunRewriteCases(L"C:\\a;D:\\b;%NOPE%\\a", none, options);
}

TEST_F(RewriteTest, SortByNameAndByLength) {
    RunOptions options;
    options.environment = {{L"USERPROFILE", L"C:\\Users\\ann"}};
    // By name, the reference sorts as C:\Users\ann\bin, between C:\Tools and C:\Windows\System32.
    // The two spellings of C:\Tools are equal keys and keep their stored order.
    const std::wstring stored = L"C:\\Windows\\System32;%USERPROFILE%\\bin;c:\\tools\\;C:\\Tools;D:\\apps";
    const std::vector<std::string> byName = {"c:\\tools\\", "C:\\Tools", "%USERPROFILE%\\bin", "C:\\Windows\\System32",
                                             "D:\\apps"};
    const std::vector<std::string> byLength = {"D:\\apps", "c:\\tools\\", "C:\\Tools", "%USERPROFILE%\\bin",
                                               "C:\\Windows\\System32"};
    // A sort prints the whole new list, dry or not. The last row also shows that the value of --by
    // may follow an equals sign and ignores case.
    const Case cases[] = {
        {{L"sort"}, Printed(byName, 0), L"c:\\tools\\;C:\\Tools;%USERPROFILE%\\bin;C:\\Windows\\System32;D:\\apps"},
        {{L"sort", L"--by", L"name", L"--dry"}, Printed(byName, 0), std::nullopt},
        {{L"sort", L"-b", L"length"}, Printed(byLength, 0),
         L"D:\\apps;c:\\tools\\;C:\\Tools;%USERPROFILE%\\bin;C:\\Windows\\System32"},
        {{L"sort", L"--by=Length", L"-d"}, Printed(byLength, 0), std::nullopt},
    };
    RunRewriteCases(stored, cases, options);

    const Case sortedByName[] = {
        {{L"sort"}, Printed({"PATH is already sorted by name."}, 1), std::nullopt},
        {{L"sort", L"--dry"}, Printed({"PATH is already sorted by name."}, 1), std::nullopt},
    };
    RunRewriteCases(L"c:\\tools\\;C:\\Tools;%USERPROFILE%\\bin;C:\\Windows\\System32;D:\\apps", sortedByName, options);
    // A single entry is in order by definition, so sort has nothing to write and exits 1.
    RunRewriteCases(L"C:\\only", sortedByName);
    // Equal keys keep their order, so a PATH of copies is already sorted.
    RunRewriteCases(L"C:\\b;c:\\B\\;C:\\B", sortedByName);

    const Case sortedByLength[] = {
        {{L"sort", L"--by", L"length"}, Printed({"PATH is already sorted by length."}, 1), std::nullopt},
        {{L"sort", L"--by", L"length", L"--dry"}, Printed({"PATH is already sorted by length."}, 1), std::nullopt},
    };
    // The lengths are 4, 5, 5 and 6. D:\b would come last by name, so this PATH counts as sorted
    // only when --by is obeyed.
    RunRewriteCases(L"D:\\b;C:\\aa;C:\\ab;C:\\b\\c", sortedByLength);
}

TEST_F(RewriteTest, DeniedWriteIsReportedAndChangesNothing) {
    // Gives every writing command some work: C:\a twice for dedupe, C:\b ahead of C:\a for sort,
    // and C:\b not yet at the bottom for move. The prune row relies on at least one of these
    // directories being missing or empty on the machine.
    const std::wstring stored = L"C:\\b;C:\\a;C:\\a";
    SetUserPath(stored, REG_SZ);
    const std::string denied = "Could not change the user PATH: access was denied.";
    // Not a RewriteCase, because RunRewriteCases stores the value before each row, which cannot be
    // done while writing is denied.
    struct DeniedCase {
        Args args;
        Outcome outcome;
    };
    // No row that fails to write prints a Removed line or a sorted list, so the report of a change
    // comes only after the change is stored.
    const DeniedCase cases[] = {
        {{L"remove", L"C:\\a"}, Printed({denied}, 1)},
        // The missing value is named before the write is tried.
        {{L"remove", L"C:\\z", L"C:\\b"}, Printed({"C:\\z is not in PATH.", denied}, 1)},
        {{L"prune"}, Printed({denied}, 1)},
        {{L"dedupe"}, Printed({denied}, 1)},
        {{L"sort"}, Printed({denied}, 1)},
        {{L"move", L"C:\\b", L"--bottom"}, Printed({denied}, 1)},
        // A dry run does not write, so it goes through.
        {{L"dedupe", L"--dry"}, Printed({"Would remove C:\\a"}, 0)},
    };
    {
        DeniedSetValue deny;
        // Without the denial in force the commands would really rewrite PATH, so the test stops
        // here instead of going on.
        ASSERT_TRUE(deny.Active());
        for (const DeniedCase& c : cases) {
            Args args = c.args;
            args.push_back(L"--user");
            EXPECT_EQ(RunQuillet(args), c.outcome) << Describe(args);
        }
    }
    // Read once the block has ended and deny is gone. The text and REG_SZ are as stored at the
    // start, so none of the runs got a write through.
    EXPECT_EQ(ReadValue(HKEY_CURRENT_USER, kUserKey), PlainString(stored));
}

} // namespace

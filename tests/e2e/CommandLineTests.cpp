// The real quillet.exe on command lines that stop before or right at a command: the parser's
// error texts on standard error, the validators' messages in their order, help, --version,
// and response files, byte for byte with their exit codes.
#include "tests/e2e/Outcome.h"
#include "tests/support/Registry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using namespace Quillet::Test;

// Expected only in the rows that run unelevated with '--system'. The same command line run
// elevated must not produce it.
const std::string kAccess = "Changing the system PATH requires administrator rights. Run quillet from an elevated "
                            "terminal, or use '--user' to change your own PATH.";
// One text answers two opposite mistakes: 'remove' with neither paths nor '--interactive', and
// 'remove' with both.
const std::string kRemove = "Specify the paths to remove, or use '--interactive' to choose them, but not both.";
// This and the next three texts belong to 'move'. They do not exclude each other: one command line
// can break all four rules and must then print all four, in the order in which they are defined
// here.
const std::string kOnlyOne = "Use only one of '--up', '--down', '--top', '--bottom' and '--to'.";
const std::string kBeforeAfter = "'--before' and '--after' cannot be used together.";
const std::string kOnlyWithTo = "'--before' and '--after' only work with '--to'.";
const std::string kSpecifyPath = "Specify the path to move.";

const std::string kRootHelp =
    "Description:\r\n"
    "  PATH Environment Variable Manager\r\n"
    "  " QUILLET_EXPECTED_COPYRIGHT "\r\n"
    "\r\n"
    "Usage:\r\n"
    "  quillet [command] [options]\r\n"
    "\r\n"
    "Options:\r\n"
    "  -?, -h, --help  Show help and usage information\r\n"
    "  --version       Show version information\r\n"
    "  --system        Use the system PATH, shared by all users (default when running as administrator)\r\n"
    "  --user          Use the current user's PATH (default when not running as administrator)\r\n"
    "\r\n"
    "Commands:\r\n"
    "  list                 Lists all paths in PATH\r\n"
    "  add <path>           Adds a path to PATH (if not already present)\r\n"
    "  remove [<paths>...]  Removes paths from PATH (if present)\r\n"
    "  has <path>           Checks if a path exists in PATH\r\n"
    "  prune                Removes paths that no longer exist or are empty directories from PATH\r\n"
    "  dedupe               Removes duplicate paths from PATH, keeping the spelling that uses variables like "
    "%USERPROFILE%\r\n"
    "  sort                 Sorts PATH by the expanded paths, which changes the order in which Windows searches "
    "them\r\n"
    "  move [<path>]        Moves a path within PATH, which changes the order in which Windows searches it. "
    "Without a destination, choose one from a list\r\n"
    "  gui                  Opens the quillet GUI\r\n"
    "\r\n";

// The padding fits a table whose longest label is "-i, --interactive": 17 characters and two
// blanks put the descriptions 19 characters after the start of the label. This string must stay
// above kRemoveHelp, which reads it during initialization; strings in one source file are
// initialized from top to bottom.
const std::string kScopeOptionRows =
    "  -?, -h, --help     Show help and usage information\r\n"
    "  --system           Use the system PATH, shared by all users (default when running as administrator)\r\n"
    "  --user             Use the current user's PATH (default when not running as administrator)\r\n";

const std::string kRemoveHelp = "Description:\r\n"
                                "  Removes paths from PATH (if present)\r\n"
                                "\r\n"
                                "Usage:\r\n"
                                "  quillet remove [<paths>...] [options]\r\n"
                                "\r\n"
                                "Arguments:\r\n"
                                "  <paths>  Paths to remove from PATH\r\n"
                                "\r\n"
                                "Options:\r\n"
                                "  -i, --interactive  Choose the entries to remove from a list\r\n" +
                                kScopeOptionRows + "\r\n";

// The option rows are written out here because kScopeOptionRows has the wrong padding. Without
// '--interactive' the longest label is "-?, -h, --help", 14 characters, so the descriptions start
// after 16 characters instead of 19.
const std::string kAddHelp =
    "Description:\r\n"
    "  Adds a path to PATH (if not already present)\r\n"
    "\r\n"
    "Usage:\r\n"
    "  quillet add <path> [options]\r\n"
    "\r\n"
    "Arguments:\r\n"
    "  <path>  Path to add to PATH\r\n"
    "\r\n"
    "Options:\r\n"
    "  -?, -h, --help  Show help and usage information\r\n"
    "  --system        Use the system PATH, shared by all users (default when running as administrator)\r\n"
    "  --user          Use the current user's PATH (default when not running as administrator)\r\n"
    "\r\n";

class CommandLineTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test and destroys it after the body, so this
    // object's lifetime encloses every SetUserPath call and every command that rewrites PATH.
    SavedPaths saved_;
};

TEST_F(CommandLineTest, ParseErrors) {
    TemporaryDirectory directory;
    // This file is never created; its name alone is needed for the "not found" message.
    const std::wstring missing = directory / L"missing.rsp";
    const std::wstring latin1 = directory / L"latin1.rsp";
    // The byte E9 opens a three-byte sequence in UTF-8, but the "e" after it cannot continue one,
    // and there is no byte-order mark, so the file matches neither accepted encoding. The literal
    // is split because "\xE9es" would take the "e" as another hexadecimal digit. The unnamed
    // stream closes at the end of the statement, so the file is complete before quillet reads it.
    std::ofstream(std::filesystem::path(latin1), std::ios::binary) << "C:\\Donn\xE9" "es\r\n";

    struct Case {
        Args args;
        Outcome outcome;
    };
    // Some rows pin down less obvious rules. An unknown word such as 'lst' gives two messages, the
    // missing command first. '-b' and '--by' count as one option, and the error names the spelling
    // used first. A number is no substitute for an enumeration name, so '--by 1' is refused with
    // the list of names.
    const Case cases[] = {
        {{}, Refused({"Required command was not provided."})},
        {{L"lst"}, Refused({"Required command was not provided.", "Unrecognized command or argument 'lst'."})},
        {{L"list", L"-u"}, Refused({"Unrecognized command or argument '-u'."})},
        {{L"add"}, Refused({"Required argument missing for command: 'add'."})},
        {{L"prune", L"--target"}, Refused({"Required argument missing for option: '--target'."})},
        {{L"prune", L"-t"}, Refused({"Required argument missing for option: '-t'."})},
        {{L"sort", L"-b", L"name", L"--by", L"length"},
         Refused({"Option '-b' expects a single argument but 2 were provided."})},
        {{L"move", L"C:\\x", L"--to", L"C:\\a", L"--to", L"C:\\b"},
         Refused({"Option '--to' expects a single argument but 2 were provided."})},
        {{L"prune", L"--target", L"stale"},
         Refused({"Cannot parse argument 'stale' for option '--target' as expected type 'Quillet.Lib.PruneTarget'. "
                  "Did you mean one of the following?\r\nAll\r\nEmpty\r\nMissing"})},
        {{L"sort", L"--by", L"1"},
         Refused({"Cannot parse argument '1' for option '--by' as expected type 'Quillet.Lib.PathSortKey'. "
                  "Did you mean one of the following?\r\nName\r\nLength"})},
        {{L"--version", L"list"}, Refused({"--version option cannot be combined with other arguments."})},
        {{L"list", L"@" + missing}, Refused({"Response file not found '" + Utf8(missing) + "'."})},
        {{L"list", L"@" + latin1},
         Refused({"Error reading response file '" + Utf8(latin1) +
                  "': The file is neither UTF-8 nor UTF-16 with a byte-order mark."})},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RunQuillet(c.args), c.outcome) << Describe(c.args);
    }
}

TEST_F(CommandLineTest, ValidatorMessagesInTheirOrder) {
    RunOptions unelevated;
    unelevated.unelevated = true;
    struct Case {
        Args args;
        // Selects the rights for the run, because the access message depends on them as well as on
        // the arguments.
        bool unelevated;
        Outcome outcome;
    };
    // The rules of the command itself come first, then the access rule, then the clash of the two
    // scope options. The first two rows show it: adding '--system' without elevation appends
    // kAccess to the same four messages. An empty path still counts as given, so 'move "" --up'
    // gets "cannot be empty" and not kSpecifyPath. Blanks alone count as empty, and two empty
    // paths in one 'remove' yield a single message.
    const Case cases[] = {
        {{L"move", L"--up", L"--down", L"--before", L"--after"}, false,
         Refused({kOnlyOne, kBeforeAfter, kOnlyWithTo, kSpecifyPath})},
        {{L"move", L"--up", L"--down", L"--before", L"--after", L"--system"}, true,
         Refused({kOnlyOne, kBeforeAfter, kOnlyWithTo, kSpecifyPath, kAccess})},
        {{L"add", L"C:\\x", L"--system", L"--user"}, true,
         Refused({kAccess, "'--system' and '--user' cannot be used together."})},
        {{L"add", L"C:\\x", L"--system", L"--user"}, false,
         Refused({"'--system' and '--user' cannot be used together."})},
        {{L"remove"}, false, Refused({kRemove})},
        {{L"remove", L"C:\\A", L"--interactive"}, false, Refused({kRemove})},
        // No argument validator runs once a command validator has spoken.
        {{L"remove", L"", L"--interactive"}, false, Refused({kRemove})},
        {{L"remove", L"C:\\A", L"", L"   "}, false, Refused({"'paths' cannot be empty."})},
        {{L"add", L""}, false, Refused({"'path' cannot be empty."})},
        {{L"has", L"   "}, false, Refused({"'path' cannot be empty."})},
        {{L"move", L"", L"--up"}, false, Refused({"'path' cannot be empty."})},
        {{L"move", L"--top"}, false, Refused({kSpecifyPath})},
        {{L"move", L"C:\\x", L"--after"}, false, Refused({kOnlyWithTo})},
        {{L"move", L"C:\\x", L"--up", L"--to", L"C:\\y"}, false, Refused({kOnlyOne})},
    };
    for (const Case& c : cases) {
        // The same arguments occur in both modes, so the failure text names the mode as well as
        // the command line.
        EXPECT_EQ(RunQuillet(c.args, c.unelevated ? unelevated : RunOptions{}), c.outcome)
            << Describe(c.args) << (c.unelevated ? " unelevated" : " elevated");
    }
}

TEST_F(CommandLineTest, HelpGoesToStandardOutputWithExitCodeZero) {
    // The two forms with a slash are accepted beside those with dashes, and all five must give the
    // same text.
    for (const wchar_t* help : {L"--help", L"-h", L"/h", L"-?", L"/?"}) {
        EXPECT_EQ(RunQuillet({help}), (Outcome{kRootHelp, "", 0})) << Utf8(help);
    }
    // Help wins over what would otherwise be refused.
    EXPECT_EQ(RunQuillet({L"remove", L"--help"}), (Outcome{kRemoveHelp, "", 0}));
    // The required path is missing here, yet no error about it appears, because help is handled
    // before the arguments are judged.
    EXPECT_EQ(RunQuillet({L"add", L"--help"}), (Outcome{kAddHelp, "", 0}));
    // An unknown command has no help of its own, so the root help is shown and the word is not
    // reported.
    EXPECT_EQ(RunQuillet({L"lst", L"-?"}), (Outcome{kRootHelp, "", 0}));
    // '--version' together with a command is refused in the Version test; adding '-h' turns that
    // refusal into help for the command.
    EXPECT_EQ(RunQuillet({L"--version", L"add", L"-h"}), (Outcome{kAddHelp, "", 0}));
}

TEST_F(CommandLineTest, RootCommandIsNamedAfterTheExecutable) {
    TemporaryDirectory directory;
    const std::wstring renamed = directory / L"my quillet.exe";
    // TRUE makes the copy fail if the target already exists, so the run cannot pick up some other
    // file of that name.
    ASSERT_TRUE(::CopyFileW((ProgramDirectory() + L"quillet.exe").c_str(), renamed.c_str(), TRUE));
    RunOptions options;
    options.program = renamed;
    std::string help = kRootHelp;
    // The 9 characters replaced are the two blanks of indentation and "quillet"; " [command]"
    // stays. The blank in "my quillet.exe" is dropped from the displayed name, giving "myquillet".
    // If the usage line in kRootHelp no longer matched, find would return npos and replace would
    // throw.
    help.replace(help.find("  quillet [command]"), 9, "  myquillet");
    EXPECT_EQ(RunQuillet({L"-?"}, options), (Outcome{help, "", 0}));
}

TEST_F(CommandLineTest, Version) {
    EXPECT_EQ(RunQuillet({L"--version"}), Printed({QUILLET_EXPECTED_VERSION}, 0));
    EXPECT_EQ(RunQuillet({L"--version", L"list"}),
              Refused({"--version option cannot be combined with other arguments."}));
}

TEST_F(CommandLineTest, BooleanAndEnumerationValues) {
    // Each value shows in what its command does, so the parse converted it as written.
    TemporaryDirectory directory;
    // Only this directory is created. The other name stays absent from the disk, which gives
    // 'prune' one entry of each kind.
    const std::wstring empty = directory / L"empty";
    const std::wstring missing = directory / L"missing";
    ASSERT_TRUE(::CreateDirectoryW(empty.c_str(), nullptr));
    const std::wstring stale = empty + L";" + missing;
    // One value serves both commands. The repeated C:\b gives 'dedupe' something to remove, and
    // the two sort keys disagree: by name C:\aa comes first, by length C:\b does, with 4
    // characters against 5.
    const std::wstring unsorted = L"C:\\b;C:\\aa;C:\\b";
    const std::string removedEmpty = "Removed " + Utf8(empty);
    const std::string removedMissing = "Removed " + Utf8(missing);
    struct Case {
        std::wstring stored;
        Args args;
        Outcome outcome;
    };
    // The rows cover the three ways to attach a value (a blank, "=" and ":"), both option
    // spellings and mixed case. '--dry false' must really remove, which shows as "Removed" instead
    // of "Would remove". The rows without an option fix the defaults: both kinds for 'prune', the
    // name for 'sort'.
    const Case cases[] = {
        {unsorted, {L"dedupe", L"--dry", L"false"}, Printed({"Removed C:\\b"}, 0)},
        {unsorted, {L"dedupe", L"-d", L"TRUE"}, Printed({"Would remove C:\\b"}, 0)},
        {stale, {L"prune", L"--target", L"empty"}, Printed({removedEmpty}, 0)},
        {stale, {L"prune", L"--target", L"EMPTY"}, Printed({removedEmpty}, 0)},
        {stale, {L"prune", L"-t", L"Empty"}, Printed({removedEmpty}, 0)},
        {stale, {L"prune", L"--target=missing"}, Printed({removedMissing}, 0)},
        {stale, {L"prune"}, Printed({removedEmpty, removedMissing}, 0)},
        {unsorted, {L"sort", L"--by:LENGTH"}, Printed({"C:\\b", "C:\\b", "C:\\aa"}, 0)},
        {unsorted, {L"sort"}, Printed({"C:\\aa", "C:\\b", "C:\\b"}, 0)},
    };
    for (const Case& c : cases) {
        // Most of these commands rewrite PATH, so each row needs its starting value stored again;
        // otherwise it would see what the previous row left.
        SetUserPath(c.stored);
        Args args = c.args;
        // The scope is given explicitly because the default depends on whether the run is
        // elevated, while the value under test was stored in the user's PATH.
        args.push_back(L"--user");
        EXPECT_EQ(RunQuillet(args), c.outcome) << Describe(args);
    }
    // A Boolean leaves a word that is not true or false alone: here it is the path.
    SetUserPath(L"C:\\Tools");
    EXPECT_EQ(RunQuillet({L"has", L"--quiet", L"C:\\Tools", L"--user"}), (Outcome{"", "", 0}));
    // Here "false" is taken as the value of '--quiet', so the answer is printed again. Had it been
    // read as the path, C:\Tools would have been one argument too many.
    EXPECT_EQ(RunQuillet({L"has", L"--quiet", L"false", L"C:\\Tools", L"--user"}), Printed({"C:\\Tools is in PATH."}, 0));
}

TEST_F(CommandLineTest, ResponseFileWith100000Paths) {
    TemporaryDirectory directory;
    const std::wstring file = directory / L"paths.rsp";
    {
        // The inner block closes the stream, so all lines are on disk before quillet starts.
        // Binary mode keeps "\r\n" as written; text mode on Windows would add a second carriage
        // return.
        std::ofstream out(std::filesystem::path(file), std::ios::binary);
        // Neither the byte-order mark nor the comment line may become an argument, or the expected
        // output would hold an additional "is not in PATH" line.
        out << "\xEF\xBB\xBF# paths to remove\r\n";
        // The quotes keep the blank in "Program Files" from splitting one path into two arguments.
        for (int i = 0; i < 100000; ++i) out << "\"C:\\Program Files\\p" << i << "\"\r\n";
    }
    // Every path is read and looked for: the one in PATH goes, the others are named.
    SetUserPath(L"C:\\keep;c:\\program files\\P5\\");
    std::string notFound;
    for (int i = 0; i < 100000; ++i) {
        // Number 5 is skipped because PATH holds it as "c:\program files\P5\": the comparison
        // ignores case and the closing backslash. The other 99,999 paths are reported in file
        // order.
        if (i != 5) notFound += "C:\\Program Files\\p" + std::to_string(i) + " is not in PATH.\r\n";
    }
    // The exit code is 1 although one path was removed, since others were not found. The check
    // below shows that the removal was stored all the same.
    EXPECT_EQ(RunQuillet({L"remove", L"@" + file, L"--user"}), (Outcome{notFound, "", 1}));
    EXPECT_EQ(UserPathText(), L"C:\\keep");

    // One more on the command line is one too many.
    EXPECT_EQ(RunQuillet({L"remove", L"@" + file, L"C:\\extra", L"--user"}),
              Refused({"Unrecognized command or argument 'C:\\extra'."}));
}

} // namespace

// list, add and has through the real quillet.exe against the real registry and real
// directories: what each prints, its exit code, and the stored value and its type afterwards.
#include "tests/e2e/Outcome.h"
#include "tests/support/Registry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using namespace Quillet::Test;

// Drives list, add and has as child processes and compares output, exit code and, where it
// matters, the stored value. A test first puts the user PATH into a known state in
// HKEY_CURRENT_USER, then runs the program with --user, then reads the value back if the command
// could have touched it. The registry value is shared by the whole user session, so tests that run
// at the same time would overwrite each other's PATH. Commands never follow on from one another
// unless a test stores nothing in between.
class ListAddHasTest : public ::testing::Test {
protected:
    // Constructed by the fixture before each test body and destroyed after it, so its lifetime
    // encloses every change a body makes to PATH. The bodies hold no clean-up of their own.
    SavedPaths saved_;
};


TEST_F(ListAddHasTest, ListPrintsEntriesAsStored) {
    // Covers the reading rules in one value: empty and blank pieces vanish, blanks around an entry
    // are cut, blanks inside Program Files stay, the reference is not expanded and the second C:\a
    // is still listed.
    SetUserPath(L"C:\\a;%USERPROFILE%\\bin;; \t C:\\Program Files\\b ;C:\\a", REG_SZ);
    EXPECT_EQ(RunQuillet({L"list", L"--user"}),
              Printed({"C:\\a", "%USERPROFILE%\\bin", "C:\\Program Files\\b", "C:\\a"}, 0));
    // list never writes: the value keeps its type and its spelling.
    EXPECT_EQ(ReadValue(HKEY_CURRENT_USER, kUserKey),
              (StoredValue{REG_SZ, std::wstring(L"C:\\a;%USERPROFILE%\\bin;; \t C:\\Program Files\\b ;C:\\a") + L'\0'}));
}

TEST_F(ListAddHasTest, ListWritesNonAsciiEntriesAsUtf8WhenRedirected) {
    SetUserPath(L"C:\\Donn\u00E9es\\bin;C:\\\u5DE5\u5177;D:\\\U0001F600");
    // The expected bytes are UTF-8, for example U+00E9 as C3 A9 and U+1F600 as F0 9F 98 80. The
    // first literal is split after \xA9 because a hex escape takes every hex digit that follows,
    // and the e of "es" is one.
    EXPECT_EQ(RunQuillet({L"list", L"--user"}),
              (Outcome{"C:\\Donn\xC3\xA9" "es\\bin\r\nC:\\\xE5\xB7\xA5\xE5\x85\xB7\r\nD:\\\xF0\x9F\x98\x80\r\n", "", 0}));
}

TEST_F(ListAddHasTest, ListOnAnEmptyPath) {
    // A value that does not exist and one made only of blanks and separators must give the same
    // answer.
    for (bool absent : {true, false}) {
        if (absent) DeleteValue(HKEY_CURRENT_USER, kUserKey);
        else SetUserPath(L" ; ;");
        // The rows with -i and -si show that emptiness is reported before the check for a console;
        // -si is -s and -i in one argument.
        for (const Args& args : {Args{L"list", L"--user"}, Args{L"list", L"--user", L"--stale"},
                                 Args{L"list", L"--user", L"-i"}, Args{L"list", L"--user", L"-si"}}) {
            EXPECT_EQ(RunQuillet(args), Printed({"PATH is empty."}, 1)) << Describe(args) << " absent=" << absent;
        }
    }
}

TEST_F(ListAddHasTest, ListStaleKeepsMissingAndEmptyDirectories) {
    TemporaryDirectory directory;
    const std::wstring full = directory / L"full";
    const std::wstring empty = directory / L"empty";
    const std::wstring file = directory / L"file.txt";
    const std::wstring missing = directory / L"missing";
    // ASSERT stops the test here if the directory cannot be made, since the expectations below
    // would then be about the wrong files.
    ASSERT_TRUE(::CreateDirectoryW(full.c_str(), nullptr));
    ASSERT_TRUE(::CreateDirectoryW(empty.c_str(), nullptr));
    // The stream is a temporary, so the file is written and closed at the end of this statement,
    // before the program looks at the directory.
    std::ofstream(std::filesystem::path(full) / "tool.exe") << "x";
    std::ofstream(std::filesystem::path(file)) << "x";

    // Of the five entries only full, listed twice, is a directory with something in it. A path
    // that names a file counts as stale too, and the empty directory is printed with the trailing
    // backslash it was stored with.
    SetUserPath(full + L";" + missing + L";" + empty + L"\\;" + file + L";" + full);
    EXPECT_EQ(RunQuillet({L"list", L"--user", L"--stale"}),
              Printed({Utf8(missing), Utf8(empty) + "\\", Utf8(file)}, 0));
    // The pager would get the stale entries, but output is redirected here.
    EXPECT_EQ(RunQuillet({L"list", L"--user", L"--stale", L"--interactive"}),
              Printed({"Interactive mode needs a console."}, 1));

    // The temporary directory itself holds full, empty and file.txt by now, so neither entry is
    // stale.
    SetUserPath(full + L";" + directory.Path());
    EXPECT_EQ(RunQuillet({L"list", L"--user", L"-s"}), Printed({"No stale paths found."}, 1));
    // With nothing stale there is nothing to page through, so this answer comes before the one
    // about the console.
    EXPECT_EQ(RunQuillet({L"list", L"--user", L"-s", L"-i"}), Printed({"No stale paths found."}, 1));
}

TEST_F(ListAddHasTest, ListInteractiveNeedsAConsole) {
    SetUserPath(L"C:\\a");
    EXPECT_EQ(RunQuillet({L"list", L"--user", L"--interactive"}), Printed({"Interactive mode needs a console."}, 1));
    RunOptions withInput;
    // Redirected input does not stand in for a console, even when it holds a key press.
    withInput.input = "q";
    EXPECT_EQ(RunQuillet({L"list", L"--user", L"--interactive"}, withInput),
              Printed({"Interactive mode needs a console."}, 1));
}

TEST_F(ListAddHasTest, AddAppendsTheNormalizedPath) {
    TemporaryDirectory work;
    RunOptions inWork;
    // Only QUILLET_TOOLS is defined for the child. The row with QUILLET_UNDEFINED depends on that
    // name being unset: its reference cannot be resolved, so the argument is treated as a relative
    // path and put under the current directory.
    inWork.environment = {{L"QUILLET_TOOLS", L"D:\\Tools"}};
    inWork.currentDirectory = work.Path();
    struct Case {
        std::wstring argument;
        std::wstring stored; // what is appended to C:\old
    };
    // Relative arguments become absolute against the current directory and lose their dot
    // segments. Arguments that are absolute, directly or through a defined variable, keep their
    // spelling, including forward slashes and a trailing slash; only outer blanks go.
    const Case cases[] = {
        {L"tools", work / L"tools"},
        {L"..\\bin", std::filesystem::path(work.Path()).parent_path().wstring() + L"\\bin"},
        {L"%USERPROFILE%\\bin", L"%USERPROFILE%\\bin"},
        {L"%QUILLET_TOOLS%\\bin", L"%QUILLET_TOOLS%\\bin"},
        {L"%QUILLET_UNDEFINED%\\bin", work / L"%QUILLET_UNDEFINED%\\bin"},
        {L"  C:\\Tools  ", L"C:\\Tools"},
        {L"C:/Tools/", L"C:/Tools/"},
    };
    for (const Case& c : cases) {
        // Stored as REG_SZ so that the REG_EXPAND_SZ expected below can only come from the write
        // that add makes.
        SetUserPath(L"C:\\old", REG_SZ);
        EXPECT_EQ(RunQuillet({L"add", c.argument, L"--user"}, inWork), Printed({"Added " + Utf8(c.stored)}, 0))
            << Utf8(c.argument);
        EXPECT_EQ(ReadValue(HKEY_CURRENT_USER, kUserKey), ExpandString(L"C:\\old;" + c.stored)) << Utf8(c.argument);
    }
}

TEST_F(ListAddHasTest, AddRefusesAnEqualEntryAndWritesNothing) {
    // Entries are equal regardless of letter case, a trailing backslash and the case of a variable
    // name; the message repeats the argument, not the stored spelling.
    const std::wstring stored = L"C:\\tools;%SystemRoot%\\system32";
    struct Case {
        std::wstring argument;
        std::string message;
    };
    const Case cases[] = {
        {L"C:\\Tools\\", "C:\\Tools\\ is already in PATH."},
        {L"c:\\TOOLS", "c:\\TOOLS is already in PATH."},
        {L"%SYSTEMROOT%\\System32\\", "%SYSTEMROOT%\\System32\\ is already in PATH."},
    };
    for (const Case& c : cases) {
        SetUserPath(stored, REG_SZ);
        EXPECT_EQ(RunQuillet({L"add", c.argument, L"--user"}), Printed({c.message}, 1)) << Utf8(c.argument);
        // A write by add would leave REG_EXPAND_SZ, so the surviving REG_SZ shows that none took
        // place.
        EXPECT_EQ(ReadValue(HKEY_CURRENT_USER, kUserKey), (StoredValue{REG_SZ, stored + L'\0'}));
    }
}

TEST_F(ListAddHasTest, AddOnAnEmptyPathAndRewritingTheWholeValue) {
    DeleteValue(HKEY_CURRENT_USER, kUserKey);
    EXPECT_EQ(RunQuillet({L"add", L"C:\\first", L"--user"}), Printed({"Added C:\\first"}, 0));
    EXPECT_EQ(ReadValue(HKEY_CURRENT_USER, kUserKey), ExpandString(L"C:\\first"));

    // A value that exists but is empty must not produce a leading separator before the first
    // entry.
    SetUserPath(L"");
    EXPECT_EQ(RunQuillet({L"add", L"C:\\first", L"--user"}), Printed({"Added C:\\first"}, 0));
    EXPECT_EQ(ReadValue(HKEY_CURRENT_USER, kUserKey), ExpandString(L"C:\\first"));

    // Empty entries and blanks around entries are gone after a write.
    SetUserPath(L" C:\\a ;;C:\\b;\t;");
    EXPECT_EQ(RunQuillet({L"add", L"C:\\Donn\u00E9es", L"--user"}), Printed({"Added C:\\Donn\xC3\xA9" "es"}, 0));
    EXPECT_EQ(ReadValue(HKEY_CURRENT_USER, kUserKey), ExpandString(L"C:\\a;C:\\b;C:\\Donn\u00E9es"));
}

TEST_F(ListAddHasTest, HasFindsEqualEntries) {
    TemporaryDirectory work;
    // The absolute path of tools is on PATH, so a has that resolved relative arguments, as add
    // does, would wrongly find it.
    SetUserPath(L"c:\\tools\\;%SystemRoot%\\system32;" + (work / L"tools"));
    struct Case {
        Args args;
        Outcome outcome;
    };
    const Case cases[] = {
        {{L"has", L"C:\\TOOLS"}, Printed({"C:\\TOOLS is in PATH."}, 0)},
        {{L"has", L"  C:\\TOOLS  "}, Printed({"C:\\TOOLS is in PATH."}, 0)},
        {{L"has", L"%SYSTEMROOT%\\SYSTEM32\\"}, Printed({"%SYSTEMROOT%\\SYSTEM32\\ is in PATH."}, 0)},
        // Not made absolute: tools itself is looked for.
        {{L"has", L"tools"}, Printed({"tools is not in PATH."}, 1)},
        {{L"has", L"C:\\other"}, Printed({"C:\\other is not in PATH."}, 1)},
        {{L"has", L"--quiet", L"C:\\tools"}, Outcome{"", "", 0}},
        {{L"has", L"-q", L"C:\\other"}, Outcome{"", "", 1}},
    };
    RunOptions inWork;
    inWork.currentDirectory = work.Path();
    for (const Case& c : cases) {
        Args args = c.args;
        args.push_back(L"--user");
        EXPECT_EQ(RunQuillet(args, inWork), c.outcome) << Describe(args);
    }

    DeleteValue(HKEY_CURRENT_USER, kUserKey);
    EXPECT_EQ(RunQuillet({L"has", L"C:\\tools", L"--user"}), Printed({"PATH is empty."}, 1));
    // --quiet drops the message but not the exit code.
    EXPECT_EQ(RunQuillet({L"has", L"C:\\tools", L"--user", L"--quiet"}), (Outcome{"", "", 1}));
    EXPECT_EQ(RunQuillet({L"has", L"C:\\*", L"--user", L"--glob"}), Printed({"PATH is empty."}, 1));
}

TEST_F(ListAddHasTest, HasGlobPrintsEveryMatchInPathOrder) {
    // Seven entries chosen against C:\Program Files\*: a single star does not cross a backslash,
    // so B\bin and the bare parent stay out. Case is ignored, %QUILLET_PF%\E matches by its
    // expanded text but prints as stored, and A is printed twice because it is there twice.
    SetUserPath(L"C:\\Program Files\\A;C:\\Program Files\\B\\bin;D:\\x;c:\\program files\\c;%QUILLET_PF%\\E;"
                L"C:\\Program Files\\A;C:\\Program Files");
    RunOptions withVariable;
    withVariable.environment = {{L"QUILLET_PF", L"C:\\Program Files"}};
    struct Case {
        Args args;
        Outcome outcome;
    };
    const Case cases[] = {
        {{L"has", L"--glob", L"C:\\Program Files\\*"},
         Printed({"C:\\Program Files\\A", "c:\\program files\\c", "%QUILLET_PF%\\E", "C:\\Program Files\\A"}, 0)},
        {{L"has", L"-g", L"**\\bin"}, Printed({"C:\\Program Files\\B\\bin"}, 0)},
        {{L"has", L"-g", L"  D:\\?  "}, Printed({"D:\\x"}, 0)},
        {{L"has", L"-g", L"E:\\*"}, Printed({"No matches found."}, 1)},
        {{L"has", L"-gq", L"C:\\Program Files\\*"}, Outcome{"", "", 0}},
        {{L"has", L"-gq", L"E:\\*"}, Outcome{"", "", 1}},
    };
    for (const Case& c : cases) {
        Args args = c.args;
        args.push_back(L"--user");
        EXPECT_EQ(RunQuillet(args, withVariable), c.outcome) << Describe(args);
    }
}

TEST_F(ListAddHasTest, HasGlobRefusesAPatternTheEngineCannotBuild) {
    SetUserPath(L"C:\\a");
    // Reported even with --quiet: it is no answer to the question.
    for (const Args& args : {Args{L"has", L"-g", L"C:\\[z-a]", L"--user"}, Args{L"has", L"-gq", L"[z-a]", L"--user"}}) {
        // The pattern is the third argument in both rows, hence args[2]. The message goes to
        // standard output, like the other answers of has.
        EXPECT_EQ(RunQuillet(args), Printed({"'" + Utf8(args[2]) +
                                    "' is not a valid glob pattern: range in reverse order in the character class: z-a"},
                                   1))
            << Describe(args);
    }
}

} // namespace

// quillet's own command tree through the parser: what each command line binds, what the
// parser and the validators refuse and in which order, the scope rule, and how path
// arguments are made absolute.
#include "cli/CommandLine/Parser.h"
#include "cli/Program.h"
#include "lib/Errors.h"
#include "tests/support/Process.h"
#include "platform/Windows.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace Quillet::Cli;
using CommandLine::ParseResult;
using Quillet::Lib::PathScope;
using Quillet::Test::Describe;
using Quillet::Test::Utf8;
using Words = std::vector<std::wstring>;

// The refusal tests compare whole message texts, so a change of wording in the program has to be
// made here too. This one is expected only when the tests run without elevation.
const std::wstring kAccess = L"Changing the system PATH requires administrator rights. Run quillet from an elevated "
                             L"terminal, or use '--user' to change your own PATH.";
const std::wstring kScopes = L"'--system' and '--user' cannot be used together.";
// One text covers both wrong forms of remove: neither paths nor '--interactive', and the two
// together.
const std::wstring kRemove = L"Specify the paths to remove, or use '--interactive' to choose them, but not both.";

// Holds the real command tree, so the tests fail when a command, an option or a validator changes.
// One tree serves all the cases of a test, which means that anything a parse left behind in it
// would show up in the cases after it.
struct Tree {
    std::unique_ptr<CommandLine::RootCommand> root = Program::BuildCommandTree(L"quillet", L"description");

    ParseResult Parse(const Words& words) const {
        CommandLine::ParseSettings settings;
        // Discards what the parser writes through this setting, so that it does not mix with the
        // test output.
        settings.output = [](std::wstring_view) {};
        return CommandLine::Parse(*root, words, std::move(settings));
    }
};


// Turns a list that was not given into an empty one for easy comparison. A test that must tell the
// two apart has to call GetTextList itself, as the 'remove --interactive' case does with
// std::nullopt.
Words TextList(ParseResult& parse, const wchar_t* name) {
    auto list = parse.GetTextList(name);
    return list ? Words(list->begin(), list->end()) : Words{};
}

TEST(CommandTreeTest, BindsWhatEachCommandReads) {
    Tree tree;
    struct Case {
        Words words;
        const wchar_t* command;
        std::function<void(ParseResult&)> check;
    };
    // Values are looked up by the long option name even when the short one was typed: '-is' sets
    // both '--interactive' and '--stale'. Enumerations come back as positions in the order of the
    // names that the refusal message lists, so for '--target' All is 0, Empty is 1 and Missing is
    // 2, whatever the case of the typed word.
    const Case cases[] = {
        {{L"list", L"-is"}, L"list",
         [](ParseResult& p) {
             EXPECT_TRUE(p.GetBoolean(L"--interactive"));
             EXPECT_TRUE(p.GetBoolean(L"--stale"));
         }},
        {{L"--user", L"list"}, L"list", [](ParseResult& p) { EXPECT_TRUE(p.GetBoolean(L"--user")); }},
        {{L"list", L"--user"}, L"list", [](ParseResult& p) { EXPECT_TRUE(p.GetBoolean(L"--user")); }},
        {{L"list", L"--system", L"--user", L"false"}, L"list",
         [](ParseResult& p) {
             // '--system' is followed by another option, not by a value, and so becomes true,
             // while '--user' takes the word 'false'. An option set to false does not count as a
             // conflict, so the scope validator stays silent here.
             EXPECT_TRUE(p.GetBoolean(L"--system"));
             EXPECT_FALSE(p.GetBoolean(L"--user"));
         }},
        // A Boolean does not take a word that is not true or false.
        {{L"has", L"--quiet", L"C:\\Tools"}, L"has",
         [](ParseResult& p) {
             EXPECT_TRUE(p.GetBoolean(L"--quiet"));
             EXPECT_FALSE(p.GetBoolean(L"--glob"));
             EXPECT_EQ(p.GetText(L"path"), L"C:\\Tools");
         }},
        {{L"has", L"-gq", L"  C:\\Program Files\\*  "}, L"has",
         [](ParseResult& p) {
             EXPECT_TRUE(p.GetBoolean(L"--quiet"));
             EXPECT_TRUE(p.GetBoolean(L"--glob"));
             EXPECT_EQ(p.GetText(L"path"), L"  C:\\Program Files\\*  "); // untrimmed
         }},
        {{L"dedupe", L"--dry", L"false"}, L"dedupe", [](ParseResult& p) { EXPECT_FALSE(p.GetBoolean(L"--dry")); }},
        {{L"dedupe", L"-d"}, L"dedupe", [](ParseResult& p) { EXPECT_TRUE(p.GetBoolean(L"--dry")); }},
        {{L"prune"}, L"prune", [](ParseResult& p) { EXPECT_EQ(p.GetEnumeration(L"--target"), 0); }},
        {{L"prune", L"--target", L"empty"}, L"prune", [](ParseResult& p) { EXPECT_EQ(p.GetEnumeration(L"--target"), 1); }},
        {{L"prune", L"--target", L"EMPTY"}, L"prune", [](ParseResult& p) { EXPECT_EQ(p.GetEnumeration(L"--target"), 1); }},
        {{L"prune", L"-t", L"Empty"}, L"prune", [](ParseResult& p) { EXPECT_EQ(p.GetEnumeration(L"--target"), 1); }},
        {{L"prune", L"--target=missing"}, L"prune", [](ParseResult& p) { EXPECT_EQ(p.GetEnumeration(L"--target"), 2); }},
        {{L"sort"}, L"sort",
         [](ParseResult& p) {
             // Without '--by' the key is 0, the first of the names the parser offers for it, Name
             // before Length.
             EXPECT_EQ(p.GetEnumeration(L"--by"), 0);
             EXPECT_FALSE(p.GetBoolean(L"--dry"));
         }},
        {{L"sort", L"--by:LENGTH", L"-d"}, L"sort",
         [](ParseResult& p) {
             // A colon joins a value to its option just as '=' does, and LENGTH matches Length,
             // the second name, hence 1.
             EXPECT_EQ(p.GetEnumeration(L"--by"), 1);
             EXPECT_TRUE(p.GetBoolean(L"--dry"));
         }},
        {{L"remove", L"a", L"b", L"c"}, L"remove",
         [](ParseResult& p) { EXPECT_EQ(TextList(p, L"paths"), (Words{L"a", L"b", L"c"})); }},
        {{L"remove", L"--interactive"}, L"remove", [](ParseResult& p) { EXPECT_EQ(p.GetTextList(L"paths"), std::nullopt); }},
        {{L"add", L"tools"}, L"add", [](ParseResult& p) { EXPECT_EQ(p.GetText(L"path"), L"tools"); }},
        // move without a destination is the interactive form, with or without a path.
        {{L"move"}, L"move", [](ParseResult& p) { EXPECT_EQ(p.GetText(L"path"), std::nullopt); }},
        {{L"move", L"C:\\x"}, L"move", [](ParseResult& p) { EXPECT_EQ(p.GetText(L"path"), L"C:\\x"); }},
        {{L"move", L"C:\\x", L"--to", L"C:\\y", L"--after"}, L"move",
         [](ParseResult& p) {
             EXPECT_EQ(p.GetText(L"--to"), L"C:\\y");
             EXPECT_TRUE(p.GetBoolean(L"--after"));
             EXPECT_FALSE(p.GetBoolean(L"--before"));
         }},
        {{L"move", L"C:\\x", L"--to", L""}, L"move", [](ParseResult& p) { EXPECT_EQ(p.GetText(L"--to"), L""); }},
        {{L"move", L"C:\\x", L"--up", L"false", L"--down"}, L"move",
         [](ParseResult& p) {
             // '--up false' counts as not given. Only '--down' is left as a direction, so the rule
             // that allows just one of them is kept and the line is accepted.
             EXPECT_FALSE(p.GetBoolean(L"--up"));
             EXPECT_TRUE(p.GetBoolean(L"--down"));
         }},
        {{L"gui", L"--system"}, L"gui", [](ParseResult& p) { EXPECT_TRUE(p.GetBoolean(L"--system")); }},
        {{L"has", L"--system", L"x"}, L"has", [](ParseResult& p) { EXPECT_TRUE(p.GetBoolean(L"--system")); }},
    };
    for (const Case& c : cases) {
        // Adds the command line to each failure below, including those raised inside the case's
        // check, which would otherwise point only at a lambda in the table.
        SCOPED_TRACE(Describe(c.words));
        ParseResult parse = tree.Parse(c.words);
        EXPECT_EQ(parse.Errors(), Words{});
        EXPECT_EQ(parse.MatchedCommand().Name(), c.command);
        // An accepted line must lead to the command itself; the help test further down expects
        // Chosen::Help from the same call.
        EXPECT_EQ(parse.ChosenAction(), ParseResult::Chosen::Command);
        c.check(parse);
    }
}

TEST(CommandTreeTest, RemoveTakesUpTo100000Paths) {
    Tree tree;
    Words words{L"remove"};
    // Numbers 0 to 99999 give exactly 100000 paths, the most that remove accepts; the command's
    // name is one more word in front of them.
    for (int i = 0; i < 100000; ++i) words.push_back(L"C:\\p" + std::to_wstring(i));
    ParseResult accepted = tree.Parse(words);
    EXPECT_EQ(accepted.Errors(), Words{});
    EXPECT_EQ(accepted.GetTextList(L"paths")->size(), 100000u);

    // The same vector now holds path number 100001. Only this surplus word may be reported, and
    // only once; the 100000 before it must raise no error.
    words.push_back(L"C:\\one-too-many");
    ParseResult refused = tree.Parse(words);
    EXPECT_EQ(refused.Errors(), Words{L"Unrecognized command or argument 'C:\\one-too-many'."});
}

TEST(CommandTreeTest, RefusesWithMessagesInOrder) {
    Tree tree;
    // The expected errors depend on the process that runs the tests, so elevation is asked for
    // once here and the table is built to suit either answer.
    const bool elevated = Program::IsElevated();
    // Takes its list by value because it may put the access line in front. For 'add C:\x --system
    // --user' the result is the scopes message alone when elevated, and the access message
    // followed by the scopes message when not.
    auto access = [&](Words rest) {
        if (!elevated) rest.insert(rest.begin(), kAccess);
        return rest;
    };
    struct Case {
        Words words;
        Words errors;
    };
    // Each list is compared as a whole, so a missing, extra or reordered message fails. 'move --up
    // --down --before --after' breaks four rules at once: two directions, both placements,
    // placements without '--to', and no path. That makes four lines in this order. 'list --system
    // --user' gets no access line, unlike add and move with '--system'. 'sort -b 1' is refused
    // although 1 is a valid position, because an enumeration is read by name only.
    const Case cases[] = {
        {{}, {L"Required command was not provided."}},
        {{L"lst"}, {L"Required command was not provided.", L"Unrecognized command or argument 'lst'."}},
        {{L"add"}, {L"Required argument missing for command: 'add'."}},
        {{L"has", L"-q"}, {L"Required argument missing for command: 'has'."}},
        {{L"list", L"-u"}, {L"Unrecognized command or argument '-u'."}},
        {{L"list", L"extra"}, {L"Unrecognized command or argument 'extra'."}},
        {{L"add", L"a", L"b"}, {L"Unrecognized command or argument 'b'."}},
        {{L"--version", L"list"}, {L"--version option cannot be combined with other arguments."}},
        {{L"prune", L"--target", L"stale"},
         {L"Cannot parse argument 'stale' for option '--target' as expected type 'Quillet.Lib.PruneTarget'. Did "
          L"you mean one of the following?\r\nAll\r\nEmpty\r\nMissing"}},
        {{L"sort", L"-b", L"1"},
         {L"Cannot parse argument '1' for option '--by' as expected type 'Quillet.Lib.PathSortKey'. Did you mean "
          L"one of the following?\r\nName\r\nLength"}},
        {{L"prune", L"--target"}, {L"Required argument missing for option: '--target'."}},
        {{L"list", L"--system", L"--user"}, {kScopes}},
        {{L"--user", L"true", L"list", L"--system", L"true"}, {kScopes}},
        {{L"add", L"C:\\x", L"--system", L"--user"}, access({kScopes})},
        // remove: neither or both, and a blank path only once no command validator spoke.
        {{L"remove"}, {kRemove}},
        {{L"remove", L"C:\\A", L"--interactive"}, {kRemove}},
        {{L"remove", L"", L"-i"}, {kRemove}},
        {{L"remove", L"C:\\A", L"", L"  "}, {L"'paths' cannot be empty."}},
        {{L"add", L""}, {L"'path' cannot be empty."}},
        {{L"has", L" \t\u3000"}, {L"'path' cannot be empty."}},
        {{L"move", L"", L"--up"}, {L"'path' cannot be empty."}},
        {{L"move", L"  "}, {L"'path' cannot be empty."}},
        // move: four independent tests, each adding its own line.
        {{L"move", L"--up", L"--down", L"--before", L"--after"},
         {L"Use only one of '--up', '--down', '--top', '--bottom' and '--to'.",
          L"'--before' and '--after' cannot be used together.", L"'--before' and '--after' only work with '--to'.",
          L"Specify the path to move."}},
        {{L"move", L"--up", L"--down", L"--before", L"--after", L"--system"},
         access({L"Use only one of '--up', '--down', '--top', '--bottom' and '--to'.",
                 L"'--before' and '--after' cannot be used together.",
                 L"'--before' and '--after' only work with '--to'.", L"Specify the path to move."})},
        {{L"move", L"C:\\x", L"--up", L"--to", L"C:\\y"},
         {L"Use only one of '--up', '--down', '--top', '--bottom' and '--to'."}},
        {{L"move", L"C:\\x", L"--after"}, {L"'--before' and '--after' only work with '--to'."}},
        {{L"move", L"--top"}, {L"Specify the path to move."}},
        {{L"move", L"--to", L"C:\\y"}, {L"Specify the path to move."}},
        // --to without a value: its own message, and it counts as not given.
        {{L"move", L"C:\\x", L"--to"}, {L"Required argument missing for option: '--to'."}},
        {{L"move", L"C:\\x", L"--to", L"a", L"--to", L"b"},
         {L"Option '--to' expects a single argument but 2 were provided."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Describe(c.words));
        // The parse result is a temporary that lives until the end of this statement, so the
        // comparison is done before it goes.
        EXPECT_EQ(tree.Parse(c.words).Errors(), c.errors);
    }
}

TEST(CommandTreeTest, HelpIsChosenOnAnyCommandLine) {
    Tree tree;
    // Without the help option each of these lines would be refused: remove and add lack their
    // paths, move has two directions and no path, and 'lst' is no command. Asking for help must
    // drop those errors, in any of its four spellings here.
    for (const Words& words : {Words{L"remove", L"--help"}, Words{L"add", L"-?"}, Words{L"move", L"--up", L"--down", L"/h"},
                               Words{L"lst", L"-h"}}) {
        ParseResult parse = tree.Parse(words);
        EXPECT_EQ(parse.Errors(), Words{}) << Describe(words);
        EXPECT_EQ(parse.ChosenAction(), ParseResult::Chosen::Help) << Describe(words);
    }
}

TEST(ScopeTest, SystemThenUserThenElevation) {
    Tree tree;
    // The scope expected when neither option is in force. It follows the rights of the test
    // process, so the test passes both elevated and not.
    const PathScope byElevation = Program::IsElevated() ? PathScope::Machine : PathScope::User;
    struct Case {
        Words words;
        PathScope scope;
    };
    // An explicit false is the same as leaving the option out: 'list --system false' falls back to
    // elevation, while 'list --system false --user' gives User. Both options set to true cannot
    // appear here, since the parser refuses that line.
    const Case cases[] = {
        {{L"list"}, byElevation},
        {{L"list", L"--system"}, PathScope::Machine},
        {{L"list", L"--user"}, PathScope::User},
        {{L"--system", L"list"}, PathScope::Machine},
        {{L"list", L"--system", L"false"}, byElevation},
        {{L"list", L"--user", L"false"}, byElevation},
        {{L"list", L"--system", L"--user", L"false"}, PathScope::Machine},
        {{L"list", L"--system", L"false", L"--user"}, PathScope::User},
    };
    for (const Case& c : cases) {
        ParseResult parse = tree.Parse(c.words);
        // GetScope is asked only about a line that was accepted. A refused one ends the whole test
        // here, and the cases after it do not run.
        ASSERT_EQ(parse.Errors(), Words{}) << Describe(c.words);
        EXPECT_EQ(Program::GetScope(parse), c.scope) << Describe(c.words);
    }
}

// Makes a directory the current one while it lives.
class CurrentDirectory {
public:
    explicit CurrentDirectory(const std::wstring& path) {
        wchar_t old[32768];
        DWORD n = ::GetCurrentDirectoryW(32768, old);
        // On success the call returns the length without the closing null, so exactly the path is
        // copied.
        old_.assign(old, n);
        // GoogleTest's ASSERT macros return from the function and cannot be used in a constructor,
        // so a failure is only recorded here and the test goes on.
        EXPECT_TRUE(::SetCurrentDirectoryW(path.c_str()));
    }
    ~CurrentDirectory() { ::SetCurrentDirectoryW(old_.c_str()); }
    // A copy would run the destructor a second time and could switch the directory back while the
    // original is still in use.
    CurrentDirectory(const CurrentDirectory&) = delete;
    CurrentDirectory& operator=(const CurrentDirectory&) = delete;

private:
    std::wstring old_;
};

TEST(NormalizePathArgumentTest, KeepsQualifiedTextAndResolvesTheRest) {
    Quillet::Test::TemporaryDirectory temporary;
    const std::wstring work = temporary / L"Work";
    ASSERT_TRUE(::CreateDirectoryW(work.c_str(), nullptr));
    // Declared after the temporary directory and therefore destroyed before it. The process has to
    // leave Work first, because Windows does not remove a directory that is some process's current
    // one.
    CurrentDirectory current(work);
    // A path such as '\Apps' is resolved against the current drive, which is the drive of Work.
    // This takes the temporary directory to have a drive letter, not a network path.
    const std::wstring drive = work.substr(0, 2); // "C:"
    const std::wstring parent = temporary.Path();

    struct Case {
        std::wstring path;
        std::wstring result;
    };
    // Blanks around the argument go in either case, the wide space U+3000 included. A fully
    // qualified path is then left alone, so 'c:\tools\..\x\' keeps its dots and 'C:/Tools' its
    // slash. Other paths are resolved against Work: '.\x\..\y' becomes Work\y, 'a/b' becomes
    // Work\a\b, and the closing backslash of 'tools\' stays.
    const Case cases[] = {
        {L"  C:\\Tools  ", L"C:\\Tools"},
        {L"\u3000C:\\Tools\t", L"C:\\Tools"},
        {L"%SystemRoot%\\System32", L"%SystemRoot%\\System32"},
        {L"C:/Tools", L"C:/Tools"},
        {L"c:\\tools\\..\\x\\", L"c:\\tools\\..\\x\\"},
        {L"\\\\server\\share\\bin", L"\\\\server\\share\\bin"},
        {L"//server/share", L"//server/share"},
        {L"tools", work + L"\\tools"},
        {L"tools\\", work + L"\\tools\\"},
        {L"..\\bin", parent + L"\\bin"},
        {L".\\x\\..\\y", work + L"\\y"},
        {L"a/b", work + L"\\a\\b"},
        {L"\\Apps", drive + L"\\Apps"},
        // A reference whose expansion is not fully qualified stays inside the result.
        {L"%QUILLET_TEST_UNDEFINED%\\bin", work + L"\\%QUILLET_TEST_UNDEFINED%\\bin"},
        // Quotes are no part of the path: a quoted absolute path is kept as typed.
        {L"\"C:\\x;y\"", L"\"C:\\x;y\""},
        {L" \"C:\\Program Files\"\\bin ", L"\"C:\\Program Files\"\\bin"},
        {L"\"\\\\server\\share\"", L"\"\\\\server\\share\""},
        {L"\"tools\"", work + L"\\\"tools\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Program::NormalizePathArgument(c.path), c.result) << Utf8(c.path);
    }

    // A variable that expands to a qualified path keeps the reference as typed.
    ASSERT_TRUE(::SetEnvironmentVariableW(L"QUILLET_TEST_TOOLS", L"D:\\Tools"));
    // The expansion, D:\Tools\bin, serves only to decide that the path is qualified. The variable
    // exists in this process alone and is deleted right after, so later tests do not see it.
    EXPECT_EQ(Program::NormalizePathArgument(L"%QUILLET_TEST_TOOLS%\\bin"), L"%QUILLET_TEST_TOOLS%\\bin");
    ::SetEnvironmentVariableW(L"QUILLET_TEST_TOOLS", nullptr);

    // Nothing is left after trimming, and there is no path to resolve, so the call throws instead
    // of returning the current directory.
    EXPECT_THROW((void)Program::NormalizePathArgument(L"  "), Quillet::Lib::ArgumentError);
}

TEST(NormalizePathArgumentTest, FullyQualified) {
    struct Case {
        const wchar_t* path;
        bool qualified;
    };
    // Qualified means an ASCII letter, a colon and a slash of either kind, or a start of two
    // slashes or '\?'. 'C:Tools' depends on the current directory of drive C and '\Tools' on the
    // current drive, so both are false, as is 'C:' with nothing after it.
    const Case cases[] = {
        {L"C:\\Tools", true}, {L"C:/Tools", true},     {L"z:\\", true},      {L"\\\\server\\share", true},
        {L"//server/share", true}, {L"\\?", true},     {L"\\\\", true},      {L"C:Tools", false},
        {L"\\Tools", false},   {L"Tools", false},      {L"C:", false},       {L"", false},
        {L"\\", false},        {L"1:\\x", false},      {L"\u00C4:\\x", false}, {L"/x", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Program::IsFullyQualified(c.path), c.qualified) << Utf8(c.path);
    }
}

TEST(RootCommandTest, NameAndDescription) {
    struct Case {
        const wchar_t* executable;
        const wchar_t* name;
    };
    // The directory and the last extension are dropped and spaces are taken out: 'my quillet.exe'
    // gives 'myquillet', while 'q.v2.exe' loses only '.exe' and keeps its inner dot. Forward
    // slashes separate directories too.
    const Case cases[] = {
        {L"C:\\bin\\quillet.exe", L"quillet"},
        {L"C:\\Program Files\\my quillet.exe", L"myquillet"},
        {L"D:/tools/q.v2.exe", L"q.v2"},
        {L"quillet", L"quillet"},
    };
    for (const Case& c : cases) EXPECT_EQ(Program::RootCommandName(c.executable), c.name) << Utf8(c.executable);

    EXPECT_EQ(Program::RootDescription(L"Copyright (c) 2026 X"),
              L"PATH Environment Variable Manager\r\nCopyright (c) 2026 X");
    EXPECT_EQ(Program::RootDescription(std::nullopt), L"PATH Environment Variable Manager\r\n");
}

} // namespace

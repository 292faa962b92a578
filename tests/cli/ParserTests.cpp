// The command-line parser on a small tree of its own: how words become options, values and
// arguments, the parser's error texts and their order, the built-in help, version and
// completions, response files, and the order in which validators run.
#include "cli/CommandLine/Help.h"
#include "cli/CommandLine/Parser.h"
#include "lib/Errors.h"
#include "tests/support/Process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

namespace {

using namespace Quillet::Cli::CommandLine;
using Quillet::Test::Describe;
using Quillet::Test::Utf8;

using Words = std::vector<std::wstring>;

// tool [command] [options]
//   copy <source> [options]: --force/-f, --verbose/-v (Booleans), --name/-n (text, help name
//                            "label"), --mode/-m (Fast|Slow, default Fast)
//   list [<items>...]
//   --global/-g (Boolean, valid on every command)
struct Fixture {
    // The root owns the whole command tree. The two raw pointers below point into it, so they hold
    // only while the fixture lives. The line break in the description lets the help test check
    // that a second line gets the same indent as the first.
    std::unique_ptr<RootCommand> root = std::make_unique<RootCommand>(L"tool", L"A tool\r\nSecond line");
    Command* copy = nullptr;
    Command* list = nullptr;

    // The order of these calls shows up in expected results: help lists a command's options and
    // the root's commands in the order they were added here. Completions come out sorted instead,
    // so they do not depend on it.
    Fixture() {
        auto copyCommand = std::make_unique<Command>(L"copy", L"Copies a thing");
        copyCommand->AddArgument(Argument(L"source", ValueKind::Text, L"What to copy"));
        // AddOption hands back something that can be chained on, so the alias goes to the option
        // just added. "--force" stays the name that values are asked for by, while error texts
        // quote the spelling that was typed, such as '-f'.
        copyCommand->AddOption(Option(L"--force", ValueKind::Boolean, L"Overwrite")).AddAlias(L"-f");
        copyCommand->AddOption(Option(L"--verbose", ValueKind::Boolean, L"Talk")).AddAlias(L"-v");
        copyCommand->AddOption(Option(L"--name", ValueKind::Text, L"New name")).AddAlias(L"-n").SetHelpName(L"label");
        // The default is a callback returning member number 0, which is Fast. Reading "--mode"
        // when it was not given therefore yields 0, and help prints "[default: Fast]". The type
        // name "Tool.Mode" is what a failed conversion quotes.
        copyCommand->AddOption(Option(L"--mode", ValueKind::Enumeration, L"How"))
            .AddAlias(L"-m")
            .SetEnumeration({L"Tool.Mode", {{L"Fast", 0}, {L"Slow", 1}}})
            .SetDefaultValue([] { return Value(std::int32_t{0}); });
        copyCommand->SetAction(std::make_unique<Recorder>(L"copy"));
        // The command moves into the root, which leaves copyCommand null, so the pointer is taken
        // from the reference AddCommand returns.
        copy = &root->AddCommand(std::move(copyCommand));

        auto listCommand = std::make_unique<Command>(L"list", L"");
        listCommand->AddArgument(Argument(L"items", ValueKind::TextList, L"Items"));
        listCommand->SetAction(std::make_unique<Recorder>(L"list"));
        list = &root->AddCommand(std::move(listCommand));

        // SetRecursive is what makes "-g" valid after "copy" and "list" as well as before them.
        // ValidatorFixture finds this option as the last one on the root, so a root option added
        // after it would receive the "--global" validator instead.
        root->AddOption(Option(L"--global", ValueKind::Boolean, L"Everywhere")).AddAlias(L"-g").SetRecursive();
    }

    // The constructor above can already use this class because member function bodies are compiled
    // once the enclosing class is complete.
    class Recorder final : public CommandAction {
    public:
        explicit Recorder(std::wstring name) : name_(std::move(name)) {}
        // The result 7 differs from the 0 of the built-in actions and the 1 of a refused command
        // line, so a test can tell which path Invoke took. The text has no line break, which is
        // why the expected output is exactly "ran copy".
        int Invoke(ParseResult& parse) override {
            parse.Write(L"ran " + name_);
            return 7;
        }

    private:
        std::wstring name_;
    };
};

// Parses with an in-memory response-file reader and captures what the built-in actions print.
struct Parsed {
    ParseResult result;
    // Shared with the output callback inside the parse settings, so text written by a later Invoke
    // still arrives here after RunParser has returned.
    std::shared_ptr<std::wstring> output;
};

// The result refers to commands of the given tree, as the address comparisons on MatchedCommand
// show, so the root has to outlive the returned Parsed. With no files passed, any response file is
// reported as not found.
Parsed RunParser(const RootCommand& root, const Words& words, std::map<std::wstring, ResponseFileContent> files = {}) {
    auto output = std::make_shared<std::wstring>();
    ParseSettings settings;
    settings.version = L"1.2.3+abc";
    // Captures the shared pointer by value. A reference to the local would dangle as soon as this
    // function returns, before the tests call Invoke. Text is appended, so several writes add up
    // in order.
    settings.output = [output](std::wstring_view text) { *output += text; };
    // The map is copied into the callback for the same lifetime reason. Keys are paths without the
    // leading "@", and a path not in the map gives NotFound, so no test that goes through here
    // touches the disk.
    settings.readResponseFile = [files](const std::wstring& path) {
        auto it = files.find(path);
        if (it == files.end()) return ResponseFileContent{ResponseFileContent::Status::NotFound, {}, {}};
        return it->second;
    };
    return {Parse(root, words, std::move(settings)), output};
}


TEST(ParserTest, BindsOptionsValuesAndArguments) {
    Fixture tree;
    struct Case {
        Words words;
        bool force;
        bool verbose;
        // Empty optional means the option was not given, while an empty string means it was given
        // an empty value, as in "--name=". The parser has to keep the two apart.
        std::optional<std::wstring> name;
        std::int32_t mode;
        std::wstring source;
        bool global;
    };
    // The first separator ends an option's name, so "--name:x=y" gives "x=y" and "--name=C:\x"
    // keeps its colon. In a bundle, letters are read until one takes a value: "-vfnx" sets v and
    // f, then n takes the rest, "x". In "-vm slow" nothing follows m, so the next word becomes its
    // value and gives member 1. "copy list" binds "list" as the source, because "list" is a
    // command of the root and not of "copy".
    const Case cases[] = {
        {{L"copy", L"a"}, false, false, std::nullopt, 0, L"a", false},
        {{L"copy", L"-f", L"a"}, true, false, std::nullopt, 0, L"a", false},
        {{L"copy", L"a", L"--force"}, true, false, std::nullopt, 0, L"a", false},
        // A Boolean takes a following true or false, case ignored, and nothing else.
        {{L"copy", L"--force", L"FALSE", L"a"}, false, false, std::nullopt, 0, L"a", false},
        {{L"copy", L"--force", L"True", L"a"}, true, false, std::nullopt, 0, L"a", false},
        {{L"copy", L"--force", L"maybe"}, true, false, std::nullopt, 0, L"maybe", false},
        {{L"copy", L"--force=false", L"a"}, false, false, std::nullopt, 0, L"a", false},
        {{L"copy", L"--force", L"--force", L"a"}, true, false, std::nullopt, 0, L"a", false},
        // Values after a blank, '=' or ':', and after a bundled letter.
        {{L"copy", L"a", L"-n", L"x y"}, false, false, L"x y", 0, L"a", false},
        {{L"copy", L"--name=C:\\x", L"a"}, false, false, L"C:\\x", 0, L"a", false},
        {{L"copy", L"--name:x=y", L"a"}, false, false, L"x=y", 0, L"a", false},
        {{L"copy", L"--name=", L"a"}, false, false, L"", 0, L"a", false},
        {{L"copy", L"-n", L"-x", L"a"}, false, false, L"-x", 0, L"a", false},
        {{L"copy", L"-fv", L"a"}, true, true, std::nullopt, 0, L"a", false},
        {{L"copy", L"-vfnx", L"a"}, true, true, L"x", 0, L"a", false},
        {{L"copy", L"-vm", L"slow", L"a"}, false, true, std::nullopt, 1, L"a", false},
        // Enumeration members by name, case ignored.
        {{L"copy", L"-m", L"SLOW", L"a"}, false, false, std::nullopt, 1, L"a", false},
        {{L"copy", L"--mode:fast", L"a"}, false, false, std::nullopt, 0, L"a", false},
        // A recursive option before or after the command's name.
        {{L"--global", L"copy", L"a"}, false, false, std::nullopt, 0, L"a", true},
        {{L"copy", L"a", L"-g"}, false, false, std::nullopt, 0, L"a", true},
        // "--" ends the options; a dash word that names nothing is positional.
        {{L"copy", L"--", L"-f"}, false, false, std::nullopt, 0, L"-f", false},
        {{L"copy", L"-x"}, false, false, std::nullopt, 0, L"-x", false},
        {{L"copy", L"C:\\x"}, false, false, std::nullopt, 0, L"C:\\x", false},
        {{L"copy", L"list"}, false, false, std::nullopt, 0, L"list", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Describe(c.words));
        Parsed run = RunParser(*tree.root, c.words);
        ParseResult& parse = run.result;
        // Errors are checked here and again after the reads, because a value may be converted only
        // when it is first asked for, and a failed conversion adds an error at that point.
        EXPECT_EQ(parse.Errors(), Words{});
        EXPECT_EQ(&parse.MatchedCommand(), tree.copy);
        // Command means the matched command's own action would run on Invoke, as opposed to a
        // built-in one or none at all.
        EXPECT_EQ(parse.ChosenAction(), ParseResult::Chosen::Command);
        EXPECT_EQ(parse.GetBoolean(L"--force"), c.force);
        EXPECT_EQ(parse.GetBoolean(L"--verbose"), c.verbose);
        EXPECT_EQ(parse.GetText(L"--name"), c.name);
        EXPECT_EQ(parse.GetEnumeration(L"--mode"), c.mode);
        EXPECT_EQ(parse.GetText(L"source"), c.source);
        EXPECT_EQ(parse.GetBoolean(L"--global"), c.global);
        EXPECT_EQ(parse.Errors(), Words{}) << "reading the values added errors";
    }
}

TEST(ParserTest, TextListTakesEveryPositionalWordInOrder) {
    Fixture tree;
    Parsed none = RunParser(*tree.root, {L"list"});
    EXPECT_EQ(none.result.Errors(), Words{});
    // With no words bound, the list is absent rather than present and empty, so callers must test
    // the optional before using it.
    EXPECT_EQ(none.result.GetTextList(L"items"), std::nullopt);

    // "-g" is taken out as an option although it stands between positional words. After "--" the
    // word "--global" is plain text, and the repeated "b" is kept, leaving b, a, --global, b.
    Parsed some = RunParser(*tree.root, {L"list", L"b", L"-g", L"a", L"--", L"--global", L"b"});
    EXPECT_EQ(some.result.Errors(), Words{});
    auto items = some.result.GetTextList(L"items");
    ASSERT_TRUE(items.has_value());
    EXPECT_EQ(Words(items->begin(), items->end()), (Words{L"b", L"a", L"--global", L"b"}));
    EXPECT_TRUE(some.result.GetBoolean(L"--global"));
}

TEST(ParserTest, RefusesWithTheParserMessagesInOrder) {
    Fixture tree;
    // The text for a bad enumeration value, with "{}" marking where the typed word goes. The
    // members follow one to a line, in the order in which the fixture declares them.
    const std::wstring modeMessage = L"Cannot parse argument '{}' for option '--mode' as expected type 'Tool.Mode'. "
                                     L"Did you mean one of the following?\r\nFast\r\nSlow";
    // Puts the word in place of the two characters "{}" in a fresh copy, so the template can be
    // reused. An empty word leaves '' in the message, which is what the row with an empty "--mode"
    // value expects.
    auto mode = [&](const std::wstring& word) {
        std::wstring message = modeMessage;
        return message.replace(message.find(L"{}"), 2, word);
    };
    struct Case {
        Words words;
        Words errors;
    };
    // Both spellings count towards one option, so "-n x --name y" is two values, reported under
    // the first spelling, "-n". Repeating "--force" without values is accepted elsewhere, but "-f
    // true --force false" supplies two and is refused. A word that names a known option is not
    // taken as a value: "-n --force" lacks one, whereas "-n -x" binds "-x". Enumeration members go
    // by name alone, so "1" fails even though Slow is stored as 1.
    const Case cases[] = {
        {{}, {L"Required command was not provided."}},
        {{L"-g"}, {L"Required command was not provided."}},
        {{L"cpy"}, {L"Required command was not provided.", L"Unrecognized command or argument 'cpy'."}},
        {{L"COPY", L"a"},
         {L"Required command was not provided.", L"Unrecognized command or argument 'COPY'.",
          L"Unrecognized command or argument 'a'."}},
        {{L"copy"}, {L"Required argument missing for command: 'copy'."}},
        {{L"copy", L"a", L"b", L"c"},
         {L"Unrecognized command or argument 'b'.", L"Unrecognized command or argument 'c'."}},
        {{L"copy", L"a", L"--Force"}, {L"Unrecognized command or argument '--Force'."}},
        {{L"copy", L"a", L"-fz"}, {L"Unrecognized command or argument '-fz'."}},
        {{L"copy", L"a", L"--name"}, {L"Required argument missing for option: '--name'."}},
        {{L"copy", L"a", L"-n", L"--force"}, {L"Required argument missing for option: '-n'."}},
        {{L"copy", L"a", L"-n", L"x", L"--name", L"y"},
         {L"Option '-n' expects a single argument but 2 were provided."}},
        {{L"copy", L"a", L"-f", L"true", L"--force", L"false"},
         {L"Option '-f' expects a single argument but 2 were provided."}},
        {{L"copy", L"a", L"--mode", L"medium"}, {mode(L"medium")}},
        {{L"copy", L"a", L"--mode", L"1"}, {mode(L"1")}},
        {{L"copy", L"a", L"--mode", L"Fast,Slow"}, {mode(L"Fast,Slow")}},
        {{L"copy", L"a", L"--mode", L""}, {mode(L"")}},
        {{L"copy", L"a", L"--mode"}, {L"Required argument missing for option: '--mode'."}},
        // Each problem in the order found, unrecognized words last.
        {{L"copy", L"--name", L"--mode", L"x"},
         {L"Required argument missing for option: '--name'.", mode(L"x"),
          L"Required argument missing for command: 'copy'."}},
        {{L"stray", L"copy", L"a", L"more"},
         {L"Unrecognized command or argument 'stray'.", L"Unrecognized command or argument 'more'."}},
        // --version with anything else keeps only its own error.
        {{L"--version", L"copy", L"a"}, {L"--version option cannot be combined with other arguments."}},
        {{L"--version", L"cpy"}, {L"--version option cannot be combined with other arguments."}},
        {{L"--version", L"-g"}, {L"--version option cannot be combined with other arguments."}},
        // --version is the root's own: below it, it is an unknown word.
        {{L"copy", L"a", L"--version"}, {L"Unrecognized command or argument '--version'."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Describe(c.words));
        Parsed run = RunParser(*tree.root, c.words);
        EXPECT_EQ(run.result.Errors(), c.errors);
        // Any of these errors leaves no action chosen. Invoke then returns 1 and writes nothing
        // through the output callback, so showing the messages is up to the caller.
        EXPECT_EQ(run.result.ChosenAction(), ParseResult::Chosen::None);
        EXPECT_EQ(run.result.Invoke(), 1);
        EXPECT_EQ(*run.output, L"");
    }
}

TEST(ParserTest, HelpDropsEveryErrorAndShowsTheInnermostCommand) {
    Fixture tree;
    struct Case {
        Words words;
        const Command* command;
    };
    // Help wins over the version option and over mistakes around it. In "--help copy --mode x -n"
    // the bad mode and the missing value for "-n" are both dropped, yet parsing still goes on far
    // enough to find "copy" as the command to describe. "-fh" shows that the short form also works
    // inside a bundle.
    const Case cases[] = {
        {{L"--help"}, tree.root.get()},
        {{L"-h"}, tree.root.get()},
        {{L"/h"}, tree.root.get()},
        {{L"-?"}, tree.root.get()},
        {{L"/?"}, tree.root.get()},
        {{L"cpy", L"-?", L"--version"}, tree.root.get()},
        {{L"copy", L"--help"}, tree.copy},
        {{L"--help", L"copy", L"--mode", L"x", L"-n"}, tree.copy},
        {{L"copy", L"-fh"}, tree.copy},
        {{L"list", L"a", L"/?", L"b"}, tree.list},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Describe(c.words));
        Parsed run = RunParser(*tree.root, c.words);
        EXPECT_EQ(run.result.Errors(), Words{});
        EXPECT_EQ(run.result.ChosenAction(), ParseResult::Chosen::Help);
        // Compares addresses, so the match must be the very command object in the tree and not an
        // equal copy.
        EXPECT_EQ(&run.result.MatchedCommand(), c.command);
        EXPECT_EQ(run.result.Invoke(), 0);
        // The action must print exactly what HelpText returns for that command. The layout itself
        // is pinned down in the HelpText test.
        EXPECT_EQ(*run.output, HelpText(*c.command));
    }
}

TEST(ParserTest, HelpText) {
    Fixture tree;
    // The description column starts two blanks after the widest entry of its section. "-?, -h,
    // --help" has 14 characters, so "--version" with 9 is followed by 7 blanks. "list" has no
    // description, and its line ends without padding. The slash spellings "/h" and "/?" work on
    // the command line but are left out here.
    EXPECT_EQ(HelpText(*tree.root), L"Description:\r\n"
                                    L"  A tool\r\n"
                                    L"  Second line\r\n"
                                    L"\r\n"
                                    L"Usage:\r\n"
                                    L"  tool [command] [options]\r\n"
                                    L"\r\n"
                                    L"Options:\r\n"
                                    L"  -?, -h, --help  Show help and usage information\r\n"
                                    L"  --version       Show version information\r\n"
                                    L"  -g, --global    Everywhere\r\n"
                                    L"\r\n"
                                    L"Commands:\r\n"
                                    L"  copy <source>      Copies a thing\r\n"
                                    L"  list [<items>...]\r\n"
                                    L"\r\n");
    // A command's own options come first, then help, then the recursive options from the root.
    // "--version" is missing because it belongs to the root alone. The value placeholder is the
    // help name if one is set, as in "<label>", and the member names for an enumeration.
    EXPECT_EQ(HelpText(*tree.copy), L"Description:\r\n"
                                    L"  Copies a thing\r\n"
                                    L"\r\n"
                                    L"Usage:\r\n"
                                    L"  tool copy <source> [options]\r\n"
                                    L"\r\n"
                                    L"Arguments:\r\n"
                                    L"  <source>  What to copy\r\n"
                                    L"\r\n"
                                    L"Options:\r\n"
                                    L"  -f, --force             Overwrite\r\n"
                                    L"  -v, --verbose           Talk\r\n"
                                    L"  -n, --name <label>      New name\r\n"
                                    L"  -m, --mode <Fast|Slow>  How [default: Fast]\r\n"
                                    L"  -?, -h, --help          Show help and usage information\r\n"
                                    L"  -g, --global            Everywhere\r\n"
                                    L"\r\n");
}

TEST(ParserTest, VersionAloneRunsTheVersionAction) {
    Fixture tree;
    Parsed run = RunParser(*tree.root, {L"--version"});
    EXPECT_EQ(run.result.Errors(), Words{});
    EXPECT_EQ(run.result.ChosenAction(), ParseResult::Chosen::Version);
    EXPECT_EQ(run.result.Invoke(), 0);
    // The version string from the settings is printed unchanged, including the part after "+", and
    // followed by a line break.
    EXPECT_EQ(*run.output, L"1.2.3+abc\r\n");
}

TEST(ParserTest, InvokeRunsTheMatchedCommandsAction) {
    Fixture tree;
    Parsed run = RunParser(*tree.root, {L"copy", L"a"});
    // Invoke passes the action's own result through, so the exit code of a successful parse is
    // decided by the command.
    EXPECT_EQ(run.result.Invoke(), 7);
    EXPECT_EQ(*run.output, L"ran copy");
}

TEST(ParserTest, ValuesByNameFollowTheMatchedCommand) {
    Fixture tree;
    Parsed run = RunParser(*tree.root, {L"copy", L"a"});
    ParseResult& parse = run.result;
    EXPECT_TRUE(parse.Declares(L"--force"));
    EXPECT_TRUE(parse.Declares(L"--global"));
    EXPECT_TRUE(parse.Declares(L"source"));
    EXPECT_FALSE(parse.Declares(L"-f")); // aliases are not names
    EXPECT_FALSE(parse.Declares(L"items"));
    // The root's "--version" is not recursive, so it is unknown to "copy", unlike "--global"
    // above.
    EXPECT_FALSE(parse.Declares(L"--version"));
    // Asking for an undeclared name, or for a declared one as the wrong kind, is a mistake in the
    // calling code. It throws instead of being added to the errors meant for the user. "--name"
    // holds text and "source" a single text, hence the next two.
    EXPECT_THROW((void)parse.GetBoolean(L"--dry"), Quillet::Lib::InvalidOperationError);
    EXPECT_THROW((void)parse.GetBoolean(L"--name"), Quillet::Lib::InvalidOperationError);
    EXPECT_THROW((void)parse.GetTextList(L"source"), Quillet::Lib::InvalidOperationError);
    // GetBoolean gives false both for an absent option and for an explicit "false". IsPresent
    // tells whether it was on the command line at all.
    EXPECT_FALSE(parse.IsPresent(L"--force"));

    Parsed aliased = RunParser(*tree.root, {L"copy", L"-f", L"a"});
    // Presence is asked for by the option's name, even when the user typed the alias.
    EXPECT_TRUE(aliased.result.IsPresent(L"--force"));
}

TEST(ParserTest, FailedConversionIsReportedOnceWhenFirstAskedFor) {
    // A command validator that reads a value first reports its error before its own.
    Fixture tree;
    // The validator runs during the parse. Reading "--mode" inside it forces the conversion, so
    // that error is recorded before AddError adds "validator".
    tree.copy->AddValidator([](CommandResult& result) {
        (void)result.Parse().GetEnumeration(L"--mode");
        result.AddError(L"validator");
    });
    Parsed run = RunParser(*tree.root, {L"copy", L"a", L"-m", L"x"});
    // An assertion that stops the test, because the next lines index into the list.
    ASSERT_EQ(run.result.Errors().size(), 2u);
    EXPECT_TRUE(run.result.Errors()[0].starts_with(L"Cannot parse argument 'x'"));
    EXPECT_EQ(run.result.Errors()[1], L"validator");
    // After a failed conversion the getter falls back to the default, 0 for Fast. The failure is
    // remembered, so asking again does not report it twice and the count stays at 2.
    EXPECT_EQ(run.result.GetEnumeration(L"--mode"), 0); // the default, and no further error
    EXPECT_EQ(run.result.Errors().size(), 2u);
}

// Validators that record their calls and report when told to.
struct ValidatorFixture : Fixture {
    // Names in the order in which the validators ran. Since nothing clears it, a test needs a
    // fresh fixture for each parse.
    std::vector<std::wstring> calls;
    // Names of the validators that should add an error. It is consulted when a validator runs, so
    // a test may fill it after construction but must do so before parsing.
    std::map<std::wstring, bool> reports;

    ValidatorFixture() {
        // Builds a validator that logs its name and may report it. The generic parameter lets one
        // factory serve commands, options and arguments, whose result types differ but all offer
        // AddError. The captured this pointer means the fixture must stay where it was
        // constructed.
        auto validator = [this](std::wstring name) {
            return [this, name](auto& result) {
                calls.push_back(name);
                // Indexing the map adds a false entry for a name that is not there, so validators
                // stay silent unless told otherwise.
                if (reports[name]) result.AddError(name);
            };
        };
        copy->AddValidator(validator(L"command 1")).AddValidator(validator(L"command 2"));
        // Options are picked by name rather than by position, so adding another option to "copy"
        // does not disturb this. The arguments below are taken by index and rely on being first.
        for (const auto& option : copy->Options()) {
            if (option->Name() == L"--name") option->AddValidator(validator(L"--name"));
            if (option->Name() == L"--mode") option->AddValidator(validator(L"--mode"));
        }
        copy->Arguments()[0]->AddValidator(validator(L"source"));
        list->Arguments()[0]->AddValidator(validator(L"items"));
        // Counts on "--global" being the last option the base fixture added to the root.
        root->Options().back()->AddValidator(validator(L"--global"));
    }
};

TEST(ParserTest, ValidatorsRunInTheirOrder) {
    struct Case {
        Words words;
        std::vector<std::wstring> reporting;
        std::vector<std::wstring> calls;
        Words errors;
    };
    // In the first row "--mode" has a default, but its validator stays silent because the option
    // was not typed. An error from an option's validator does not stop the argument's: with
    // "--name" reporting, "source" still runs. The place of "-g" on the command line makes no
    // difference, as its validator comes last either way.
    const Case cases[] = {
        // Option validators run only for options on the command line; arguments and then
        // the recursive options follow the command's own options.
        {{L"copy", L"a"}, {}, {L"command 1", L"command 2", L"source"}, {}},
        {{L"copy", L"a", L"-n", L"x", L"-g"},
         {L"command 1", L"command 2", L"--name", L"source", L"--global"},
         {L"command 1", L"command 2", L"--global"},
         {L"command 1", L"command 2", L"--global"}},
        // Every command validator runs; once one reported, own options and arguments are
        // skipped, but the recursive options are still checked.
        {{L"copy", L"a", L"-n", L"x", L"-g"},
         {L"command 1", L"--name", L"--global"},
         {L"command 1", L"command 2", L"--global"},
         {L"command 1", L"--global"}},
        {{L"-g", L"copy", L"a", L"-n", L"x"},
         {L"--name", L"source", L"--global"},
         {L"command 1", L"command 2", L"--name", L"source", L"--global"},
         {L"--name", L"source", L"--global"}},
        // A value that cannot be converted keeps its option's validators from running.
        {{L"copy", L"a", L"-m", L"x"}, {}, {L"command 1", L"command 2", L"source"}, {}},
        // An argument without a value gets no validator.
        {{L"list"}, {}, {}, {}},
        {{L"list", L"x", L"y"}, {L"items"}, {L"items"}, {L"items"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Describe(c.words));
        // A new tree for each row, so calls and reports from an earlier row cannot leak into this
        // one.
        ValidatorFixture tree;
        for (const std::wstring& name : c.reporting) tree.reports[name] = true;
        Parsed run = RunParser(*tree.root, c.words);
        // Invoke has not been called, so this also shows that validators run as part of parsing.
        EXPECT_EQ(tree.calls, c.calls);
        // Held in a separate vector because the next step removes entries from it.
        std::vector<std::wstring> errors = run.result.Errors();
        // The conversion error of "-m x" is the parser's, not a validator's.
        std::erase_if(errors, [](const std::wstring& e) { return e.starts_with(L"Cannot parse"); });
        EXPECT_EQ(errors, c.errors);
    }
}

TEST(ParserTest, HelpAndVersionRunNoValidator) {
    // "copy" is given without its source in two of these lines. The built-in action is chosen
    // anyway, and even the command's own validators, which otherwise run first, are left alone.
    for (const Words& words : {Words{L"copy", L"--help"}, Words{L"--version"}, Words{L"[suggest]", L"copy"}}) {
        ValidatorFixture tree;
        Parsed run = RunParser(*tree.root, words);
        EXPECT_EQ(tree.calls, std::vector<std::wstring>{}) << Describe(words);
    }
}

TEST(ParserTest, ArgumentValidatorSeesTheBoundWordsInOrder) {
    Fixture tree;
    std::vector<std::wstring> seen;
    // An empty word on the command line counts as a value, so the validator must see three entries
    // and not two. The expectation on the name sits inside the callback, and the comparison of
    // seen below fails if the callback did not run.
    tree.list->Arguments()[0]->AddValidator([&](ArgumentResult& result) {
        EXPECT_EQ(result.Name(), L"items");
        seen.assign(result.Values().begin(), result.Values().end());
    });
    Parsed run = RunParser(*tree.root, {L"list", L"b", L"", L"a"});
    EXPECT_EQ(seen, (std::vector<std::wstring>{L"b", L"", L"a"}));
}

TEST(ParserTest, ResponseFilesAddTheirWords) {
    Fixture tree;
    using Status = ResponseFileContent::Status;
    // In items.txt the comment line yields no words, the quoted path stays one word despite its
    // blank, and the indented "-g" loses the blanks around it. It then works as an option, just as
    // if it had been typed.
    std::map<std::wstring, ResponseFileContent> files{
        {L"items.txt", {Status::Read, L"# what to list\r\n\"C:\\Program Files\\x\" b\n\n  -g  \r\n@nested\n", {}}},
        {L"locked.txt", {Status::Failed, {}, L"Access is denied."}},
    };
    // The file's words take the place of "@items.txt", between "a" and "z", rather than being
    // added at the end.
    Parsed read = RunParser(*tree.root, {L"list", L"a", L"@items.txt", L"z"}, files);
    EXPECT_EQ(read.result.Errors(), Words{});
    auto items = read.result.GetTextList(L"items");
    ASSERT_TRUE(items.has_value());
    // A file's words are not searched for further response files.
    EXPECT_EQ(Words(items->begin(), items->end()), (Words{L"a", L"C:\\Program Files\\x", L"b", L"@nested", L"z"}));
    EXPECT_TRUE(read.result.GetBoolean(L"--global"));

    // A file that cannot be read does not stop the parse: both failures are reported, in the order
    // of the words. The reader's own error text is appended to the second message.
    Parsed failed = RunParser(*tree.root, {L"list", L"@missing.txt", L"@locked.txt"}, files);
    EXPECT_EQ(failed.result.Errors(), (Words{L"Response file not found 'missing.txt'.",
                                             L"Error reading response file 'locked.txt': Access is denied."}));

    // After "--", and alone, "@" is an ordinary word.
    Parsed literal = RunParser(*tree.root, {L"list", L"@", L"--", L"@items.txt"}, files);
    EXPECT_EQ(literal.result.Errors(), Words{});
    items = literal.result.GetTextList(L"items");
    ASSERT_TRUE(items.has_value());
    EXPECT_EQ(Words(items->begin(), items->end()), (Words{L"@", L"@items.txt"}));

    // A command line that is only a response file with --version in it is --version alone.
    Parsed version = RunParser(*tree.root, {L"@v"}, {{L"v", {Status::Read, L"--version", {}}}});
    EXPECT_EQ(version.result.ChosenAction(), ParseResult::Chosen::Version);
}

TEST(ResponseFileTest, Words) {
    struct Case {
        const wchar_t* text;
        Words words;
    };
    // CR, LF and the pair each end a line, and a line of Unicode blanks counts as empty. "#"
    // starts a comment only as the first non-blank character of a line, so "a#b" is a word. Quotes
    // are dropped and may open inside a word: a"b c"d becomes "ab cd". An empty pair gives an
    // empty word, and an unclosed quote runs to the end of the text. Backslashes are ordinary
    // characters, so Windows paths need no doubling.
    const Case cases[] = {
        {L"", {}},
        {L"a b\tc", {L"a", L"b", L"c"}},
        {L"a\r\nb\nc\rd", {L"a", L"b", L"c", L"d"}},
        {L"\r\n\r\n  \u3000\r\n x \r\n", {L"x"}},
        {L"# comment\r\n   # indented comment\r\na#b", {L"a#b"}},
        {L"\"C:\\Program Files\\x\"", {L"C:\\Program Files\\x"}},
        {L"a\"b c\"d e", {L"ab cd", L"e"}},
        {L"\"\" x", {L"", L"x"}},
        {L"\"unclosed quote", {L"unclosed quote"}},
        {L"C:\\Donn\u00E9es\\bin \u5DE5\u5177", {L"C:\\Donn\u00E9es\\bin", L"\u5DE5\u5177"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ResponseFileWords(c.text), c.words) << Utf8(c.text);
    }
}

TEST(ResponseFileTest, Decoding) {
    struct Case {
        std::string bytes;
        // Empty means the bytes were refused. An empty file is valid and gives an empty string, as
        // the first row shows.
        std::optional<std::wstring> text;
    };
    // Some literals are split because a hex escape takes in all hex digits after it: the "C" of a
    // path or the "e" of "es" would otherwise become part of the byte. Rows with zero bytes give
    // an explicit length, since a string built from the bare literal would end at the first zero.
    // Those zero bytes are also valid UTF-8, so UTF-16 without its mark has to be refused by a
    // rule of its own.
    const Case cases[] = {
        {"", L""},
        {"a b", L"a b"},
        {"\xEF\xBB\xBF" "C:\\x", L"C:\\x"},
        {"Donn\xC3\xA9" "es \xE5\xB7\xA5 \xF0\x9F\x98\x80", L"Donn\u00E9es \u5DE5 \U0001F600"},
        {std::string("\xFF\xFE" "a\0\xE9\0", 6), L"a\u00E9"},
        {std::string("\xFE\xFF\0a\0\xE9", 6), L"a\u00E9"},
        {std::string("\xFF\xFE" "a\0b", 5), std::nullopt},           // odd length
        {std::string("a\0b\0", 4), std::nullopt},                     // UTF-16 without its mark
        {"caf\xE9", std::nullopt},                                    // Latin-1, not UTF-8
        {"\xC0\xAF", std::nullopt},                                   // overlong
        {"\xED\xA0\x80", std::nullopt},                               // encoded surrogate
        {"\xF4\x90\x80\x80", std::nullopt},                           // above U+10FFFF
        {"\xE5\xB7", std::nullopt},                                   // cut short
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DecodeText(c.bytes), c.text) << testing::PrintToString(c.bytes);
    }
}

TEST(ResponseFileTest, ReadsFromTheFileSystem) {
    Quillet::Test::TemporaryDirectory directory;
    const std::wstring utf8 = directory / L"utf8.rsp";
    const std::wstring utf16 = directory / L"utf16.rsp";
    const std::wstring latin1 = directory / L"latin1.rsp";
    // Binary mode keeps "\r\n" as written, where text mode on Windows would turn the "\n" into
    // another pair. The stream is a temporary, so the file is flushed and closed at the end of the
    // statement, before it is read below.
    std::ofstream(std::filesystem::path(utf8), std::ios::binary) << "\xEF\xBB\xBF" "C:\\Donn\xC3\xA9" "es\\bin\r\n";
    // The explicit length of 4 gets the final zero byte written. Streaming the bare literal would
    // stop before it and leave half a character.
    std::ofstream(std::filesystem::path(utf16), std::ios::binary) << std::string("\xFF\xFE" "x\0", 4);
    std::ofstream(std::filesystem::path(latin1), std::ios::binary) << "caf\xE9";

    ResponseFileContent content = ReadResponseFile(utf8);
    EXPECT_EQ(content.status, ResponseFileContent::Status::Read);
    // The byte-order mark is gone but the line ending is still there, because splitting into words
    // is a separate step.
    EXPECT_EQ(content.text, L"C:\\Donn\u00E9es\\bin\r\n");
    EXPECT_EQ(ReadResponseFile(utf16).text, L"x");

    content = ReadResponseFile(latin1);
    // Bytes that cannot be decoded make the read fail with a message, rather than giving text with
    // replaced characters.
    EXPECT_EQ(content.status, ResponseFileContent::Status::Failed);
    EXPECT_EQ(content.error, L"The file is neither UTF-8 nor UTF-16 with a byte-order mark.");

    // A missing file and a missing folder on the way to it are treated alike.
    EXPECT_EQ(ReadResponseFile(directory / L"absent.rsp").status, ResponseFileContent::Status::NotFound);
    EXPECT_EQ(ReadResponseFile(directory / L"no\\such\\dir.rsp").status, ResponseFileContent::Status::NotFound);
    // A directory exists but cannot be read as a file, so it must be Failed and not NotFound. The
    // wording is not compared, only that there is some.
    content = ReadResponseFile(directory.Path());
    EXPECT_EQ(content.status, ResponseFileContent::Status::Failed);
    EXPECT_FALSE(content.error.empty());
}

TEST(ParserTest, Completions) {
    Fixture tree;
    struct Case {
        Words words;
        Words completions;
    };
    // Without a position, the words after the directive are already split and leave out the tool's
    // name. With one, a single word holds the whole line and the number is the cursor. In "tool
    // copy", 6 falls after "c", so "c" is completed. In "tool copy --m", 10 falls just before
    // "--m", so everything valid there is offered, while 13 is the end and leaves "--mode".
    // Results are in character order, dashes before slashes before letters, and prefixes match
    // without regard to case: "s" finds "Slow".
    const Case cases[] = {
        {{L"[suggest]"}, {L"--global", L"--help", L"--version", L"-?", L"-g", L"-h", L"/?", L"/h", L"copy", L"list"}},
        {{L"[suggest]", L"c"}, {L"copy"}},
        {{L"[suggest]", L"copy", L"--"}, {L"--force", L"--global", L"--help", L"--mode", L"--name", L"--verbose"}},
        {{L"[suggest]", L"copy", L"--mode", L""}, {L"Fast", L"Slow"}},
        {{L"[suggest]", L"copy", L"-m", L"s"}, {L"Slow"}},
        {{L"[suggest:7]", L"tool co"}, {L"copy"}},
        {{L"[suggest:6]", L"tool copy"}, {L"copy"}},
        {{L"[suggest:10]", L"tool copy --m"},
         {L"--force", L"--global", L"--help", L"--mode", L"--name", L"--verbose", L"-?", L"-f", L"-g", L"-h", L"-m",
          L"-n", L"-v", L"/?", L"/h"}},
        {{L"[suggest:13]", L"tool copy --m"}, {L"--mode"}},
        {{L"[suggest]", L"zzz"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Describe(c.words));
        Parsed run = RunParser(*tree.root, c.words);
        // The missing source and the unfinished options are not errors here, since a line being
        // completed is usually incomplete.
        EXPECT_EQ(run.result.Errors(), Words{});
        EXPECT_EQ(run.result.ChosenAction(), ParseResult::Chosen::Completion);
        EXPECT_EQ(run.result.Completions(), c.completions);
        EXPECT_EQ(run.result.Invoke(), 0);
        // The action prints one completion per line. With none, as for "zzz", it writes nothing
        // and still returns 0.
        std::wstring expected;
        for (const std::wstring& completion : c.completions) expected += completion + L"\r\n";
        EXPECT_EQ(*run.output, expected);
    }
    // Not the directive: not first, or a position that is no number.
    EXPECT_EQ(RunParser(*tree.root, {L"copy", L"[suggest]"}).result.GetText(L"source"), L"[suggest]");
    // A malformed directive falls back to being an ordinary word, so the usual errors for a
    // missing command and an unknown word apply.
    EXPECT_EQ(RunParser(*tree.root, {L"[suggest:x]"}).result.Errors(),
              (Words{L"Required command was not provided.", L"Unrecognized command or argument '[suggest:x]'."}));
}

} // namespace

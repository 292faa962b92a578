// Program::Main: builds the command tree, parses, prints the parse errors or runs the chosen
// action; and the scope rule and path normalization that the actions share.
#include "cli/Program.h"

#include "cli/AddPathCommandAction.h"
#include "cli/CommandLine/Parser.h"
#include "cli/DedupePathsCommandAction.h"
#include "cli/HasPathCommandAction.h"
#include "cli/ListCommandAction.h"
#include "cli/Messages.h"
#include "cli/MovePathCommandAction.h"
#include "cli/OpenGuiCommandAction.h"
#include "cli/PrunePathsCommandAction.h"
#include "cli/RemovePathCommandAction.h"
#include "cli/SortPathsCommandAction.h"
#include "lib/Errors.h"
#include "lib/Text.h"
#include "platform/Environment.h"
#include "platform/Output.h"
#include "platform/ProcessInfo.h"

#ifndef QUILLET_VERSION_TEXT
// Used when the build defines no version text. A definition from the build must be a wide literal
// too.
#define QUILLET_VERSION_TEXT L"0.0.0+unknown"
#endif

namespace Quillet::Cli::Program {
namespace {

using CommandLine::Argument;
using CommandLine::Arity;
using CommandLine::Command;
using CommandLine::EnumerationType;
using CommandLine::Option;
using CommandLine::ValueKind;

// A null alias leaves the option with its long name only, as for the destination flags of move.
Option Flag(const wchar_t* name, const wchar_t* alias, const wchar_t* description) {
    Option option(name, ValueKind::Boolean, description);
    if (alias != nullptr) option.AddAlias(alias);
    return option;
}

// An enumeration as the command line shows it, its members read from the library's names.
template <class Enum> EnumerationType Enumeration(const wchar_t* typeName) {
    EnumerationType type{typeName, {}};
    // Counts up from 0 and stops at the first value without a name. The members of Enum must
    // therefore be numbered from 0 without gaps: with 0, 1 and 3 named, the command line would
    // never offer 3.
    for (std::int32_t value = 0;; ++value) {
        std::optional<std::wstring_view> name = Lib::MemberName(static_cast<Enum>(value));
        if (!name) break;
        type.members.push_back({std::wstring(*name), value});
    }
    return type;
}

// An option whose value is one member of Enum, member 0 when absent.
template <class Enum> Option EnumerationOption(const wchar_t* name, const wchar_t* alias, const wchar_t* typeName,
                                               const wchar_t* description) {
    Option option(name, ValueKind::Enumeration, description);
    // Because the default is the number 0, whichever member stands first in Enum is what the
    // command does without the option. Reordering the members changes that behaviour.
    option.AddAlias(alias).SetEnumeration(Enumeration<Enum>(typeName)).SetDefaultValue([] {
        return CommandLine::Value(std::int32_t{0});
    });
    return option;
}

Argument PathArgument(const wchar_t* name, ValueKind kind, Arity arity, const wchar_t* description) {
    Argument argument(name, kind, description);
    // Every positional path is checked for blanks here. The --to option of move is not built by
    // this function, and the move action tests it for blanks itself.
    argument.SetArity(arity).AddValidator(ValidateNotBlank);
    return argument;
}

// The command owns its action, and each Action must be constructible without arguments, since
// everything it needs comes from the ParseResult given to Invoke.
template <class Action> std::unique_ptr<Command> NewCommand(const wchar_t* name, const wchar_t* description) {
    auto command = std::make_unique<Command>(name, description);
    command->SetAction(std::make_unique<Action>());
    return command;
}

bool IsSeparator(wchar_t c) noexcept { return c == L'\\' || c == L'/'; }

} // namespace

// The option and argument names given here are also the keys by which actions and GetScope look up
// values, such as L"--to" in MovePathCommandAction::Invoke. A name changed here must be changed
// there too.
std::unique_ptr<CommandLine::RootCommand> BuildCommandTree(std::wstring rootName, std::wstring description) {
    auto list = NewCommand<ListCommandAction>(L"list", L"Lists all paths in PATH");
    list->AddOption(Flag(L"--interactive", L"-i", L"Interactively navigate through the PATH entries"));
    list->AddOption(Flag(L"--stale", L"-s", L"Only list paths that no longer exist or are empty directories"));

    auto add = NewCommand<AddPathCommandAction>(L"add", L"Adds a path to PATH (if not already present)");
    add->AddArgument(PathArgument(L"path", ValueKind::Text, {1, 1}, L"Path to add to PATH"));
    // The commands that can rewrite PATH from their arguments carry this validator; has and gui do
    // without it.
    add->AddValidator(ValidateSystemAccess);

    auto remove = NewCommand<RemovePathCommandAction>(L"remove", L"Removes paths from PATH (if present)");
    // No path at all is accepted by the arity, because --interactive picks the entries from a
    // list.
    remove->AddArgument(PathArgument(L"paths", ValueKind::TextList, {0, 100000}, L"Paths to remove from PATH"));
    remove->AddOption(Flag(L"--interactive", L"-i", L"Choose the entries to remove from a list"));
    remove->AddValidator(ValidateRemoveArguments).AddValidator(ValidateSystemAccess);

    auto has = NewCommand<HasPathCommandAction>(L"has", L"Checks if a path exists in PATH");
    has->AddArgument(PathArgument(L"path", ValueKind::Text, {1, 1}, L"Path to check for in PATH"));
    has->AddOption(Flag(L"--quiet", L"-q", L"Only return 0 if the path exists, otherwise return 1"));
    has->AddOption(Flag(L"--glob", L"-g", L"Treat the path as a glob pattern and search for matches"));

    auto prune = NewCommand<PrunePathsCommandAction>(
        L"prune", L"Removes paths that no longer exist or are empty directories from PATH");
    prune->AddOption(EnumerationOption<Lib::PruneTarget>(L"--target", L"-t", L"Quillet.Lib.PruneTarget",
                                                         L"Which stale paths to remove"));
    prune->AddValidator(ValidateSystemAccess);

    auto dedupe = NewCommand<DedupePathsCommandAction>(
        L"dedupe", L"Removes duplicate paths from PATH, keeping the spelling that uses variables like %USERPROFILE%");
    dedupe->AddOption(
        Flag(L"--dry", L"-d", L"Only list the duplicates that would be removed, without changing PATH"));
    dedupe->AddValidator(ValidateSystemAccess);

    auto sort = NewCommand<SortPathsCommandAction>(
        L"sort", L"Sorts PATH by the expanded paths, which changes the order in which Windows searches them");
    sort->AddOption(EnumerationOption<Lib::PathSortKey>(L"--by", L"-b", L"Quillet.Lib.PathSortKey",
                                                        L"What to sort the paths by"));
    sort->AddOption(Flag(L"--dry", L"-d", L"Only list the paths in their sorted order, without changing PATH"));
    sort->AddValidator(ValidateSystemAccess);

    auto move = NewCommand<MovePathCommandAction>(
        L"move", L"Moves a path within PATH, which changes the order in which Windows searches it. Without a "
                 L"destination, choose one from a list");
    // Without a path and without a destination, the picker starts at step 1 with the cursor on the
    // first entry.
    move->AddArgument(
        PathArgument(L"path", ValueKind::Text, {0, 1}, L"Path to move, or none to choose it from a list"));
    move->AddOption(Flag(L"--up", nullptr, L"Move the path up by one"));
    move->AddOption(Flag(L"--down", nullptr, L"Move the path down by one"));
    move->AddOption(Flag(L"--top", nullptr, L"Move the path to the top"));
    move->AddOption(Flag(L"--bottom", nullptr, L"Move the path to the bottom"));
    {
        Option to(L"--to", ValueKind::Text, L"Move the path next to this path");
        to.SetHelpName(L"target");
        move->AddOption(std::move(to));
    }
    // The action reads only --after. This flag lets the user spell out the default.
    move->AddOption(Flag(L"--before", nullptr, L"With --to, move the path before the target (default)"));
    move->AddOption(Flag(L"--after", nullptr, L"With --to, move the path after the target"));
    move->AddValidator(ValidateMoveOptions).AddValidator(ValidateSystemAccess);

    auto gui = NewCommand<OpenGuiCommandAction>(L"gui", L"Opens the quillet GUI");

    Option system(L"--system", ValueKind::Boolean,
                  L"Use the system PATH, shared by all users (default when running as administrator)");
    // Recursive, so that the option is accepted with the subcommands as well, and GetScope can ask
    // for it whichever action runs.
    system.SetRecursive();
    Option user(L"--user", ValueKind::Boolean,
                L"Use the current user's PATH (default when not running as administrator)");
    user.SetRecursive().AddValidator(ValidateScopeOptions);

    auto root = std::make_unique<CommandLine::RootCommand>(std::move(rootName), std::move(description));
    // A braced list would have to copy the unique pointers, which cannot be copied, so it holds
    // their addresses and each command is moved out through them. The local variables are empty
    // afterwards, so any change to a command must come before this loop.
    for (auto* command : {&list, &add, &remove, &has, &prune, &dedupe, &sort, &move, &gui}) {
        root->AddCommand(std::move(*command));
    }
    root->AddOption(std::move(system));
    root->AddOption(std::move(user));
    return root;
}

// Turns the path of the executable into the name of the root command: C:\My Apps\my tool.exe gives
// mytool. A renamed executable thus goes by its new name.
std::wstring RootCommandName(std::wstring_view executablePath) {
    std::wstring_view name = executablePath;
    // The directory goes first, so that a dot in it is not taken for the extension:
    // C:\v1.2\quillet gives quillet. Only the last dot counts, so quillet.gui.exe gives
    // quillet.gui.
    if (std::size_t slash = name.find_last_of(L"\\/"); slash != std::wstring_view::npos) name.remove_prefix(slash + 1);
    if (std::size_t dot = name.find_last_of(L'.'); dot != std::wstring_view::npos) name = name.substr(0, dot);
    std::wstring result;
    for (wchar_t c : name) {
        if (c != L' ') result += c;
    }
    return result;
}

std::wstring RootDescription(const std::optional<std::wstring>& legalNotice) {
    std::wstring description = L"PATH Environment Variable Manager\r\n";
    // The notice goes on the line after the title. Without one the text ends with the title's line
    // ending.
    if (legalNotice) description += *legalNotice;
    return description;
}

int Main(std::span<const std::wstring> arguments) {
    const std::wstring executable = Platform::ExecutablePath();
    std::unique_ptr<CommandLine::RootCommand> root = BuildCommandTree(RootCommandName(executable), {});
    root->SetDescriptionSource([executable] { return RootDescription(Platform::ReadLegalCopyright(executable)); });

    CommandLine::ParseSettings settings;
    settings.version = QUILLET_VERSION_TEXT;
    CommandLine::ParseResult parse = CommandLine::Parse(*root, arguments, std::move(settings));

    // Parse errors go to standard error in one write, and no action runs.
    if (!parse.Errors().empty()) {
        Platform::WriteErr(JoinLines(parse.Errors()));
        return 1;
    }
    // The refusals a user can act on, each one line naming the scope; nothing was stored.
    std::wstring_view reason;
    // The action's return value is the exit code of the process. Only these three errors become a
    // message here; any other exception leaves Main. Each handler just sets the reason, and the
    // line after the handlers builds the sentence, for example "Could not change the system PATH:
    // access was denied."
    try {
        return parse.Invoke();
    } catch (const Lib::AccessDeniedError&) {
        reason = L"access was denied.";
    } catch (const Lib::LockUnavailableError&) {
        reason = L"another program is holding the lock that guards it.";
    } catch (const Lib::ValueNotTextError&) {
        reason = L"its value is not text.";
    }
    // GetScope is enough here, because only the word for the scope is needed and the variables in
    // use need not change again.
    WriteLine(L"Could not change the " + std::wstring(ScopeWord(GetScope(parse))) + L" PATH: " + std::wstring(reason));
    return 1;
}

// The words are literals, so the returned view stays valid for the whole run.
std::wstring_view ScopeWord(Lib::PathScope scope) noexcept {
    return scope == Lib::PathScope::Machine ? L"system" : L"user";
}

bool IsElevated() {
    // Asked once, at the first call, and kept, since the elevation of a process does not change
    // while it runs.
    static const bool elevated = Platform::QueryProcessElevation();
    return elevated;
}

// An explicit option beats the default, so --user keeps an elevated process on the user's PATH.
// --system is looked at first and would win if both were set. Elevation is queried only when
// neither is given.
Lib::PathScope GetScope(CommandLine::ParseResult& parse) {
    if (parse.GetBoolean(L"--system")) return Lib::PathScope::Machine;
    if (parse.GetBoolean(L"--user")) return Lib::PathScope::User;
    return IsElevated() ? Lib::PathScope::Machine : Lib::PathScope::User;
}

// Unlike GetScope this has an effect on the process: it selects whose variables are used. An
// action that expands paths calls it first, as move does before NormalizePathArgument; gui only
// passes the scope on and calls GetScope.
Lib::PathScope ChooseScope(CommandLine::ParseResult& parse) {
    const Lib::PathScope scope = GetScope(parse);
    Platform::UseVariablesOf(scope);
    return scope;
}

// True only for a path that depends on neither the current drive nor the current directory.
// C:\Tools and \\server\share pass, while C:Tools, \Tools and a bare C: do not.
bool IsFullyQualified(std::wstring_view path) noexcept {
    if (path.size() < 2) return false;
    if (IsSeparator(path[0])) return IsSeparator(path[1]) || path[1] == L'?';
    const wchar_t drive = path[0];
    const bool letter = (drive >= L'A' && drive <= L'Z') || (drive >= L'a' && drive <= L'z');
    // The length test stands first, so path[2] is not read for a path of two characters.
    return path.size() >= 3 && letter && path[1] == L':' && IsSeparator(path[2]);
}

// The expanded text serves only to judge the path; the result is built from the text as typed. So
// %USERPROFILE%\bin is returned with its variable, while tools\bin typed in C:\Work becomes
// C:\Work\tools\bin.
std::wstring NormalizePathArgument(std::wstring_view path) {
    const std::wstring trimmed(Lib::Trim(path));
    // Main does not turn this error into a message, so blank text should be refused before the
    // call, by ValidateNotBlank for arguments and by the action for --to.
    if (trimmed.empty()) throw Lib::ArgumentError(L"The path is empty.", L"path");
    // What Windows cannot expand whole is judged as typed.
    std::wstring expanded = Platform::ExpandEnvironmentFully(trimmed).value_or(trimmed);
    // Quotes are no part of a path: a quoted absolute path (one that holds ';', say) is taken
    // as typed, not joined to the current directory.
    std::erase(expanded, L'"');
    // Returns the typed text, so variables and quotes stay in it although both were resolved for
    // the test.
    if (IsFullyQualified(expanded)) return trimmed;
    return Platform::GetFullPath(trimmed);
}

} // namespace Quillet::Cli::Program

// has: tells whether a path is in PATH (by entry equality), or prints the entries that a
// glob pattern matches; with --quiet only the exit code tells.
#include "cli/HasPathCommandAction.h"

#include "cli/CommandLine/ParseResult.h"
#include "cli/Messages.h"
#include "cli/Program.h"
#include "lib/Glob.h"
#include "lib/PathVariable.h"
#include "lib/Text.h"
#include "lib/regex/Regex.h"

#include <optional>

namespace Quillet::Cli {
namespace {

// The engine's reason without the expression it was given, which the user never typed:
// "range in reverse order in the character class: z-a".
std::wstring Reason(const Lib::RegexPatternError& error) {
    const std::wstring prefix = L"Invalid pattern '" + error.Pattern() + L"': ";
    const std::wstring& message = error.Message();
    return message.starts_with(prefix) ? message.substr(prefix.size()) : message;
}

} // namespace

int HasPathCommandAction::Invoke(CommandLine::ParseResult& parse) {
    const std::wstring path(Lib::Trim(parse.GetText(L"path").value_or(L"")));
    const bool quiet = parse.GetBoolean(L"--quiet");
    const bool glob = parse.GetBoolean(L"--glob");

    const Lib::PathScope scope = Program::ChooseScope(parse);
    const Lib::EntryList entries = Lib::PathVariable::Split(Lib::PathVariable::Read(scope));
    if (entries.empty()) {
        if (!quiet) WriteLine(L"PATH is empty.");
        return 1;
    }

    if (!glob) {
        const bool found = Lib::PathVariable::Contains(entries, path);
        if (!quiet) WriteLine(path + (found ? L" is in PATH." : L" is not in PATH."));
        return found ? 0 : 1;
    }

    // A pattern the engine refuses, or a match that runs out of time, is a failure of the
    // command line, not a "no": it is reported even with --quiet.
    std::optional<Lib::Glob> pattern;
    try {
        pattern.emplace(path, true);
    } catch (const Lib::RegexPatternError& error) {
        WriteLine(L"'" + path + L"' is not a valid glob pattern: " + Reason(error));
        return 1;
    }
    std::vector<std::wstring> matches;
    try {
        for (const std::wstring& entry : entries) {
            if (!pattern->IsMatch(entry)) continue;
            if (quiet) return 0;
            matches.push_back(entry);
        }
    } catch (const Lib::RegexTimeoutError&) {
        WriteLine(L"The glob pattern '" + path + L"' took too long to match an entry.");
        return 1;
    }
    if (matches.empty()) {
        if (!quiet) WriteLine(L"No matches found.");
        return 1;
    }
    WriteLines(matches);
    return 0;
}

} // namespace Quillet::Cli

// sort: reorders PATH by the expanded entries (by name, or shortest first) and prints the
// new order; --dry only prints it.
#include "cli/SortPathsCommandAction.h"

#include "cli/CommandLine/ParseResult.h"
#include "cli/Messages.h"
#include "cli/PathUpdate.h"
#include "cli/Program.h"
#include "lib/PathVariable.h"

#include <algorithm>

namespace Quillet::Cli {
namespace {

// "name" or "length": the key's member name as the message shows it.
std::wstring KeyWord(Lib::PathSortKey key) {
    std::wstring word(Lib::MemberName(key).value_or(L""));
    for (wchar_t& c : word) {
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
    }
    return word;
}

} // namespace

int SortPathsCommandAction::Invoke(CommandLine::ParseResult& parse) {
    const auto key = static_cast<Lib::PathSortKey>(parse.GetEnumeration(L"--by"));

    const bool dry = parse.GetBoolean(L"--dry");
    return UpdatePath(Program::ChooseScope(parse), [&](const Lib::EntryList& entries) {
        if (entries.empty()) return NoChange(L"PATH is empty.", 1);
        PathChange change;
        const Lib::EntryList& sorted = change.entries.emplace(Lib::PathVariable::Sort(entries, key));
        // Exact texts: entries that differ only in case but changed places are a new order.
        if (std::ranges::equal(sorted, entries)) return NoChange(L"PATH is already sorted by " + KeyWord(key) + L".", 1);
        change.report = JoinLines(sorted);
        if (dry) change.entries.reset();
        change.exitCode = 0;
        return change;
    });
}

} // namespace Quillet::Cli

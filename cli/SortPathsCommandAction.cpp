// sort: reorders PATH by the expanded entries (by name, or shortest first) and prints the
// new order; --dry only prints it.
#include "cli/SortPathsCommandAction.h"

#include "cli/CommandLine/ParseResult.h"
#include "cli/Messages.h"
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

    const Lib::PathScope scope = Program::GetScope(parse);
    const Lib::EntryList entries = Lib::PathVariable::Split(Lib::PathVariable::Read(scope));
    if (entries.empty()) {
        WriteLine(L"PATH is empty.");
        return 1;
    }

    const Lib::EntryList sorted = Lib::PathVariable::Sort(entries, key);
    // Exact texts: entries that differ only in case but changed places are a new order.
    if (std::ranges::equal(sorted, entries)) {
        WriteLine(L"PATH is already sorted by " + KeyWord(key) + L".");
        return 1;
    }
    if (!parse.GetBoolean(L"--dry")) {
        Lib::PathVariable::Write(scope, sorted);
        Lib::PathVariable::BroadcastChange();
    }
    WriteLines(sorted);
    return 0;
}

} // namespace Quillet::Cli

// The validators of the command tree: they refuse, before any command runs, a command line
// that the command could not carry out. Each only adds a fixed message to the parse.
#include "cli/Program.h"

#include "lib/Text.h"

namespace Quillet::Cli::Program {

// Adds its error only when both switches are true; a command line that names neither passes.
void ValidateScopeOptions(CommandLine::OptionResult& result) {
    CommandLine::ParseResult& parse = result.Parse();
    if (!parse.GetBoolean(L"--system")) return;
    if (!parse.GetBoolean(L"--user")) return;
    result.AddError(L"'--system' and '--user' cannot be used together.");
}

// Refuses only when --system is set, the process is not elevated and the run is not dry. --dry is
// read only after Declares confirms it, so a command without that option can share this validator.
void ValidateSystemAccess(CommandLine::CommandResult& result) {
    CommandLine::ParseResult& parse = result.Parse();
    if (!parse.GetBoolean(L"--system")) return;
    if (IsElevated()) return;
    // A dry run only reads the machine's PATH, which needs no administrator rights.
    if (parse.Declares(L"--dry") && parse.GetBoolean(L"--dry")) return;
    result.AddError(L"Changing the system PATH requires administrator rights. Run quillet from an elevated "
                    L"terminal, or use '--user' to change your own PATH.");
}

void ValidateRemoveArguments(CommandLine::CommandResult& result) {
    CommandLine::ParseResult& parse = result.Parse();
    const auto paths = parse.GetTextList(L"paths");
    const bool hasPaths = paths && !paths->empty();
    const bool interactive = parse.GetBoolean(L"--interactive");
    // Equal flags are the two bad cases: both false means nothing was chosen, both true means two
    // ways of choosing at once.
    if (hasPaths != interactive) return;
    result.AddError(L"Specify the paths to remove, or use '--interactive' to choose them, but not both.");
}

// The checks are independent, so one command line can collect several messages: --up --down
// --before without a path gets three.
void ValidateMoveOptions(CommandLine::CommandResult& result) {
    CommandLine::ParseResult& parse = result.Parse();
    const bool to = parse.GetText(L"--to").has_value();
    // --to carries a text and counts by its presence; the four switches below count by their
    // value.
    int count = to ? 1 : 0;
    for (const wchar_t* name : {L"--up", L"--down", L"--top", L"--bottom"}) {
        if (parse.GetBoolean(name)) ++count;
    }
    if (count > 1) result.AddError(L"Use only one of '--up', '--down', '--top', '--bottom' and '--to'.");

    const bool before = parse.GetBoolean(L"--before");
    const bool after = parse.GetBoolean(L"--after");
    if (before && after) result.AddError(L"'--before' and '--after' cannot be used together.");
    if ((before || after) && !to) result.AddError(L"'--before' and '--after' only work with '--to'.");

    // Without a placement option a missing path passes this check.
    if (count > 0 && !parse.GetText(L"path").has_value()) result.AddError(L"Specify the path to move.");
}

void ValidateNotBlank(CommandLine::ArgumentResult& result) {
    // Stops at the first blank value, so an argument with several gets one message; an empty list
    // passes.
    for (const std::wstring& value : result.Values()) {
        if (Lib::IsBlank(value)) {
            result.AddError(L"'" + result.Name() + L"' cannot be empty.");
            return;
        }
    }
}

} // namespace Quillet::Cli::Program

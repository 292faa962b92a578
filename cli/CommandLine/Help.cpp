// The help text (see Help.h).
#include "cli/CommandLine/Help.h"

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

namespace Quillet::Cli::CommandLine {
namespace {

constexpr std::wstring_view kIndent = L"  ";
constexpr std::wstring_view kGutter = L"  ";
constexpr std::wstring_view kLineEnd = L"\r\n";

using Row = std::pair<std::wstring, std::wstring>;

// Lines of a description; CR LF or LF both end a line, and trailing empty lines go.
std::vector<std::wstring_view> Lines(std::wstring_view text) {
    // The views point into text, so they are valid only as long as the caller's string is.
    std::vector<std::wstring_view> lines;
    std::size_t start = 0;
    // With <=, the empty piece after a final line end is visited too, and start = end + 1 then
    // ends the loop. "a\r\n\r\nb\n" gives "a", "", "b" and "", of which the last is dropped below;
    // an empty text gives no lines at all.
    while (start <= text.size()) {
        std::size_t end = text.find(L'\n', start);
        if (end == std::wstring_view::npos) end = text.size();
        std::wstring_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == L'\r') line.remove_suffix(1);
        lines.push_back(line);
        start = end + 1;
    }
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
}

// Takes two passes, because the second column can only be placed once the longest first column is
// known. With first columns of 6 and 10 characters, the shorter gets 4 blanks and then the gutter.
// A line break inside a second column is written as it is, without indenting what follows.
void AppendRows(std::wstring& text, const std::vector<Row>& rows) {
    std::size_t width = 0;
    for (const Row& row : rows) width = std::max(width, row.first.size());
    for (const Row& row : rows) {
        text += kIndent;
        text += row.first;
        // A row without a second column ends right after the first, so no trailing blanks are
        // written.
        if (!row.second.empty()) {
            text.append(width - row.first.size(), L' ');
            text += kGutter;
            text += row.second;
        }
        text += kLineEnd;
    }
}

// The option's names as the help lists them: dash forms only (the slash forms are
// alternatives for Windows habits), shortest first.
std::wstring OptionNames(const Option& option) {
    std::vector<std::wstring_view> names;
    // The main name is listed whatever it starts with; the slash filter below applies to aliases
    // only.
    names.push_back(option.Name());
    for (const std::wstring& alias : option.Aliases()) {
        if (!alias.empty() && alias[0] != L'/') names.push_back(alias);
    }
    // Names of equal length go by character order, so the result does not depend on the order of
    // the aliases: --user with the alias -u gives "-u, --user".
    std::stable_sort(names.begin(), names.end(), [](std::wstring_view a, std::wstring_view b) {
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    });
    std::wstring text;
    for (std::wstring_view name : names) {
        if (!text.empty()) text += L", ";
        text += name;
    }
    return text;
}

std::wstring EnumerationNames(const EnumerationType& type) {
    std::wstring text;
    for (const EnumerationMember& member : type.members) {
        if (!text.empty()) text += L'|';
        text += member.name;
    }
    return text;
}

std::wstring OptionColumn(const Option& option) {
    std::wstring column = OptionNames(option);
    // An option that takes no value shows its names alone, and so does a Boolean one even if its
    // arity allows a value.
    if (option.Kind() == ValueKind::Boolean || option.GetArity().maximum == 0) return column;
    column += L" <";
    // An explicit help name wins over the list of enumeration names, and the option's own name is
    // the last resort: --scope with neither shows as <scope>.
    if (option.HelpName()) {
        column += *option.HelpName();
    } else if (option.Enumeration() != nullptr) {
        column += EnumerationNames(*option.Enumeration());
    } else {
        std::wstring_view name = option.Name();
        while (!name.empty() && (name.front() == L'-' || name.front() == L'/')) name.remove_prefix(1);
        column += name;
    }
    column += L">";
    return column;
}

std::wstring DefaultText(const Option& option) {
    if (!option.DefaultValue()) return {};
    // The first call fetches the function that makes the default, the second runs it, so it runs
    // each time the help text is built.
    Value value = option.DefaultValue()();
    std::wstring shown;
    // An enumeration's default is held as its number, so the member's name is looked up here; a
    // number that matches no member is shown in digits.
    if (const std::int32_t* number = std::get_if<std::int32_t>(&value)) {
        const EnumerationMember* member =
            option.Enumeration() != nullptr ? option.Enumeration()->FindByValue(*number) : nullptr;
        shown = member != nullptr ? member->name : std::to_wstring(*number);
    } else if (const bool* flag = std::get_if<bool>(&value)) {
        shown = *flag ? L"True" : L"False";
    } else if (const std::wstring* text = std::get_if<std::wstring>(&value)) {
        shown = *text;
    } else {
        // A value of any other kind adds nothing to the description.
        return {};
    }
    // The leading blank separates this from the description, which HelpText joins directly in
    // front of it.
    return L" [default: " + shown + L"]";
}

std::wstring CommandColumn(const Command& command) {
    std::wstring column = command.Name();
    for (const auto& argument : command.Arguments()) column += L" " + ArgumentPlaceholder(*argument);
    return column;
}

std::wstring UsageLine(const Command& command) {
    std::vector<const Command*> chain;
    // Parents are reached from the inside out, so the chain is collected first and then written in
    // reverse, root first. Only the command's own arguments follow, not those of its parents.
    for (const Command* c = &command; c != nullptr; c = c->Parent()) chain.push_back(c);
    std::wstring line;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (!line.empty()) line += L' ';
        line += (*it)->Name();
    }
    for (const auto& argument : command.Arguments()) line += L" " + ArgumentPlaceholder(*argument);
    if (!command.Subcommands().empty()) line += L" [command]";
    if (!command.ValidOptions().empty()) line += L" [options]";
    return line;
}

} // namespace

// The dots go on before the brackets, so they end up inside: arity 0 to 1 gives [<x>], 1 to many
// gives <x>..., and 0 to many gives [<x>...].
std::wstring ArgumentPlaceholder(const Argument& argument) {
    std::wstring text = L"<" + argument.HelpName().value_or(argument.Name()) + L">";
    if (argument.GetArity().maximum > 1) text += L"...";
    if (argument.GetArity().minimum == 0) text = L"[" + text + L"]";
    return text;
}

// Each section is built with its heading and closing line end, and then all are joined. Usage is
// always there; the others appear only if the command has something to put in them.
std::wstring HelpText(const Command& command) {
    std::vector<std::wstring> sections;

    if (!command.Description().empty()) {
        std::wstring section = L"Description:";
        section += kLineEnd;
        for (std::wstring_view line : Lines(command.Description())) {
            section += kIndent;
            section += line;
            section += kLineEnd;
        }
        sections.push_back(std::move(section));
    }

    {
        std::wstring section = L"Usage:";
        section += kLineEnd;
        section += kIndent;
        section += UsageLine(command);
        section += kLineEnd;
        sections.push_back(std::move(section));
    }

    if (!command.Arguments().empty()) {
        std::vector<Row> rows;
        for (const auto& argument : command.Arguments()) {
            // Just the name in angle brackets: whether the argument is optional or repeats is left
            // to the usage line.
            rows.emplace_back(L"<" + argument->HelpName().value_or(argument->Name()) + L">", argument->Description());
        }
        std::wstring section = L"Arguments:";
        section += kLineEnd;
        AppendRows(section, rows);
        sections.push_back(std::move(section));
    }

    // UsageLine asks for the same list, so "[options]" stands in the usage exactly when this
    // section follows.
    std::vector<const Option*> options = command.ValidOptions();
    if (!options.empty()) {
        std::vector<Row> rows;
        for (const Option* option : options) {
            // The default belongs to the second column, so an option without a description still
            // shows its default there.
            rows.emplace_back(OptionColumn(*option), option->Description() + DefaultText(*option));
        }
        std::wstring section = L"Options:";
        section += kLineEnd;
        AppendRows(section, rows);
        sections.push_back(std::move(section));
    }

    if (!command.Subcommands().empty()) {
        std::vector<Row> rows;
        for (const auto& sub : command.Subcommands()) rows.emplace_back(CommandColumn(*sub), sub->Description());
        std::wstring section = L"Commands:";
        section += kLineEnd;
        AppendRows(section, rows);
        sections.push_back(std::move(section));
    }

    // A blank line after every section, the last one included.
    std::wstring text;
    for (const std::wstring& section : sections) {
        text += section;
        text += kLineEnd;
    }
    return text;
}

} // namespace Quillet::Cli::CommandLine

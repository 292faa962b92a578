// The parse result: values by name, converted on first use, with the parser's conversion
// messages (see ParseResult.h).
#include "cli/CommandLine/ParseResult.h"

#include "cli/CommandLine/Help.h"
#include "lib/Errors.h"

namespace Quillet::Cli::CommandLine {
namespace {

// Turns the words that the parser bound to options and arguments into typed values and answers
// lookups by name. A getter goes through ValueOf, which finds the option or argument, checks its
// kind and calls Convert. Convert keeps its result in the state, so a second request adds no
// second error. Binding therefore has to be finished before the first conversion: words added
// later would not change a stored result. Conversion errors join the list that the parser reads
// before it lets a command run.
std::wstring Quoted(std::wstring_view text) {
    std::wstring quoted = L"'";
    quoted += text;
    quoted += L"'";
    return quoted;
}

// Dereferences the option's enumeration without a test, so the option must be of the enumeration
// kind. Each member name follows a CR LF, which leaves no line break at the end.
std::wstring EnumerationMessage(std::wstring_view word, const Option& option) {
    const EnumerationType& type = *option.Enumeration();
    std::wstring message = L"Cannot parse argument " + Quoted(word) + L" for option " + Quoted(option.Name()) +
                           L" as expected type " + Quoted(type.typeName) + L". Did you mean one of the following?";
    for (const EnumerationMember& member : type.members) message += L"\r\n" + member.name;
    return message;
}

// Setting bit 0x20 turns "F" (0x46) into "f" (0x66) and leaves "f" as it is, so "FALSE" and
// "False" match too. The length is tested first because the indexes rely on it.
bool IsFalse(std::wstring_view word) noexcept {
    return word.size() == 5 && (word[0] | 0x20) == L'f' && (word[1] | 0x20) == L'a' && (word[2] | 0x20) == L'l' &&
           (word[3] | 0x20) == L's' && (word[4] | 0x20) == L'e';
}

const wchar_t* KindName(ValueKind kind) noexcept {
    switch (kind) {
    case ValueKind::Boolean: return L"Boolean";
    case ValueKind::Text: return L"text";
    case ValueKind::TextList: return L"text list";
    case ValueKind::Enumeration: return L"enumeration";
    }
    return L"unknown";
}

} // namespace

// The matched command starts as the root, so it can be read before anything is bound. The root is
// held by pointer and must outlive this result.
ParseResult::ParseResult(const RootCommand& root, std::function<void(std::wstring_view)> output, std::wstring version)
    : root_(&root), command_(&root), output_(std::move(output)), version_(std::move(version)) {}

ParseResult::~ParseResult() = default;

// A command's action comes from the command, while a built-in one belongs to this result and ends
// with it.
CommandAction* ParseResult::Action() const noexcept {
    switch (chosen_) {
    case Chosen::Command: return command_->Action();
    case Chosen::Help:
    case Chosen::Version:
    case Chosen::Completion: return builtIn_.get();
    case Chosen::None: break;
    }
    return nullptr;
}

// The parser chooses no action when it found errors, so such a parse returns 1 here.
int ParseResult::Invoke() {
    CommandAction* action = Action();
    return action == nullptr ? 1 : action->Invoke(*this);
}

// Compares the option's name exactly; an alias such as "-t" finds nothing here.
const Option* ParseResult::FindOption(std::wstring_view name) const noexcept {
    for (const Option* option : command_->ValidOptions()) {
        if (option->Name() == name) return option;
    }
    return nullptr;
}

ParseResult::ArgumentState* ParseResult::FindArgument(std::wstring_view name) noexcept {
    for (ArgumentState& state : arguments_) {
        if (state.argument->Name() == name) return &state;
    }
    return nullptr;
}

bool ParseResult::Declares(std::wstring_view name) const noexcept {
    if (FindOption(name) != nullptr) return true;
    for (const auto& argument : command_->Arguments()) {
        if (argument->Name() == name) return true;
    }
    return false;
}

// Reads the flag rather than the existence of a state, because StateOf also creates states for
// options that were not given. An undeclared name gives false instead of an error.
bool ParseResult::IsPresent(std::wstring_view name) const {
    const Option* option = FindOption(name);
    if (option == nullptr) return false;
    for (const OptionState& state : options_) {
        if (state.option == option) return state.present;
    }
    return false;
}

// Adding to the end of a deque leaves references to earlier states valid, so callers may hold one
// while another is created.
ParseResult::OptionState& ParseResult::StateOf(const Option& option) {
    for (OptionState& state : options_) {
        if (state.option == &option) return state;
    }
    OptionState& state = options_.emplace_back();
    state.option = &option;
    return state;
}

const ParseResult::Converted& ParseResult::Convert(OptionState& state) {
    // A failed conversion is stored as well, which keeps its message from being added again.
    if (state.converted) return *state.converted;
    const Option& option = *state.option;
    Converted result;
    if (!state.present) {
        if (option.DefaultValue()) {
            result.value = option.DefaultValue()();
        } else if (option.Kind() == ValueKind::Boolean) {
            result.value = false;
        }
        return state.converted.emplace(std::move(result));
    }

    const Arity arity = option.GetArity();
    const std::size_t count = state.words.size();
    // The casts need counts that are not negative: -1 would become the largest size. With a
    // minimum of 1 and no word, the message quotes the spelling typed, alias or long name.
    if (count < static_cast<std::size_t>(arity.minimum)) {
        AddError(L"Required argument missing for option: " + Quoted(state.spelling) + L".");
        result.failed = true;
    } else if (count > static_cast<std::size_t>(arity.maximum)) {
        // With a maximum of 1, an option given twice with a value each time has two words and ends
        // here.
        if (arity.maximum <= 1) {
            AddError(L"Option " + Quoted(state.spelling) + L" expects a single argument but " +
                     std::to_wstring(count) + L" were provided.");
        } else {
            AddError(L"Option " + Quoted(state.spelling) + L" expects at most " + std::to_wstring(arity.maximum) +
                     L" arguments but " + std::to_wstring(count) + L" were provided.");
        }
        result.failed = true;
    } else {
        switch (option.Kind()) {
        case ValueKind::Boolean:
            // The parser only lets the words true and false follow a Boolean option.
            result.value = count == 0 || !IsFalse(state.words[0]);
            break;
        case ValueKind::Text:
            // An option given without its optional word keeps an unset value, so GetText returns
            // none; IsPresent tells this from an absent option.
            if (count > 0) result.value = state.words[0];
            break;
        case ValueKind::TextList:
            result.value = state.words;
            break;
        case ValueKind::Enumeration:
            if (count > 0) {
                const EnumerationMember* member = option.Enumeration()->FindByName(state.words[0]);
                if (member != nullptr) {
                    result.value = member->value;
                } else {
                    AddError(EnumerationMessage(state.words[0], option));
                    result.failed = true;
                }
            }
            break;
        }
    }
    // After a failure the getters see what an absent option would give. Without a default, the
    // value stays unset.
    if (result.failed && option.DefaultValue()) result.value = option.DefaultValue()();
    return state.converted.emplace(std::move(result));
}

// There is no test of the maximum, since Bind stops adding words to an argument once it is full.
// After a list is converted, its words have to be read from the value.
const ParseResult::Converted& ParseResult::Convert(ArgumentState& state) {
    if (state.converted) return *state.converted;
    const Argument& argument = *state.argument;
    Converted result;
    if (state.words.size() < static_cast<std::size_t>(argument.GetArity().minimum)) {
        AddError(L"Required argument missing for command: " + Quoted(command_->Name()) + L".");
        result.failed = true;
    } else if (!state.words.empty()) {
        // A list is moved, not copied: it can hold a hundred thousand paths.
        if (argument.Kind() == ValueKind::TextList) result.value = std::move(state.words);
        else result.value = state.words[0];
    }
    return state.converted.emplace(std::move(result));
}

// An option hides an argument of the same name. The kind is checked before converting, so a getter
// of the wrong kind throws without adding a parse error.
const Value& ParseResult::ValueOf(std::wstring_view name, ValueKind kind) {
    if (const Option* option = FindOption(name)) {
        if (option->Kind() != kind) {
            throw Lib::InvalidOperationError(L"The option '" + std::wstring(name) + L"' is not a " + KindName(kind) +
                                             L" option.");
        }
        return Convert(StateOf(*option)).value;
    }
    if (ArgumentState* argument = FindArgument(name)) {
        if (argument->argument->Kind() != kind) {
            throw Lib::InvalidOperationError(L"The argument '" + std::wstring(name) + L"' is not a " +
                                             KindName(kind) + L" argument.");
        }
        return Convert(*argument).value;
    }
    throw Lib::InvalidOperationError(L"The command '" + command_->Name() + L"' has no option or argument named '" +
                                     std::wstring(name) + L"'.");
}

bool ParseResult::GetBoolean(std::wstring_view name) {
    const Value& value = ValueOf(name, ValueKind::Boolean);
    const bool* flag = std::get_if<bool>(&value);
    return flag != nullptr && *flag;
}

std::optional<std::wstring> ParseResult::GetText(std::wstring_view name) {
    const Value& value = ValueOf(name, ValueKind::Text);
    if (const std::wstring* text = std::get_if<std::wstring>(&value)) return *text;
    return std::nullopt;
}

// The span points into the stored list and must not outlive this result.
std::optional<std::span<const std::wstring>> ParseResult::GetTextList(std::wstring_view name) {
    const Value& value = ValueOf(name, ValueKind::TextList);
    if (const auto* list = std::get_if<std::vector<std::wstring>>(&value)) {
        return std::span<const std::wstring>(*list);
    }
    return std::nullopt;
}

// 0 stands for a value that is unset, for example after a failed conversion without a default.
std::int32_t ParseResult::GetEnumeration(std::wstring_view name) {
    const Value& value = ValueOf(name, ValueKind::Enumeration);
    const std::int32_t* number = std::get_if<std::int32_t>(&value);
    return number != nullptr ? *number : 0;
}

// The qualified name reaches the free function; the bare name would find this member.
std::wstring ParseResult::HelpText() const { return CommandLine::HelpText(*command_); }

// Without an output function the text is dropped.
void ParseResult::Write(std::wstring_view text) const {
    if (output_) output_(text);
}

} // namespace Quillet::Cli::CommandLine

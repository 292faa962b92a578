// What one parse of a command line produced: the errors in the order found, the command it
// matched, the action it chose and the values by name. Values are converted when first asked
// for; a word that cannot be converted adds its error to the list at that moment, once.
#pragma once

#include "cli/CommandLine/CommandAction.h"
#include "cli/CommandLine/Symbols.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Quillet::Cli::CommandLine {

class ParseResult {
public:
    // Which action Invoke runs.
    enum class Chosen { None, Command, Help, Version, Completion };

    ParseResult(const ParseResult&) = delete;
    ParseResult& operator=(const ParseResult&) = delete;
    ParseResult(ParseResult&&) = default;
    ParseResult& operator=(ParseResult&&) = default;
    ~ParseResult();

    [[nodiscard]] const std::vector<std::wstring>& Errors() const noexcept { return errors_; }
    void AddError(std::wstring message) { errors_.push_back(std::move(message)); }

    [[nodiscard]] const RootCommand& Root() const noexcept { return *root_; }
    // The innermost command named on the command line (the root when none was).
    [[nodiscard]] const Command& MatchedCommand() const noexcept { return *command_; }
    [[nodiscard]] Chosen ChosenAction() const noexcept { return chosen_; }
    [[nodiscard]] CommandAction* Action() const noexcept;
    // Runs the chosen action and returns its exit code; whatever it throws reaches the caller.
    // 1 without running anything when no action was chosen.
    [[nodiscard]] int Invoke();

    // Whether the matched command has an option or argument of that name (the long option
    // name with its dashes, or the argument's name).
    [[nodiscard]] bool Declares(std::wstring_view name) const noexcept;
    // Whether the option was given on the command line, under any of its names.
    [[nodiscard]] bool IsPresent(std::wstring_view name) const;

    // The values by name. Absent: false, none, none, the default value. A value that cannot
    // be converted reads as if absent. A name that the matched command does not declare, or
    // the getter of another kind, raises Lib::InvalidOperationError.
    [[nodiscard]] bool GetBoolean(std::wstring_view name);
    [[nodiscard]] std::optional<std::wstring> GetText(std::wstring_view name);
    [[nodiscard]] std::optional<std::span<const std::wstring>> GetTextList(std::wstring_view name);
    [[nodiscard]] std::int32_t GetEnumeration(std::wstring_view name);

    // The help of the matched command, the completions asked for, the version text.
    [[nodiscard]] std::wstring HelpText() const;
    [[nodiscard]] const std::vector<std::wstring>& Completions() const noexcept { return completions_; }
    [[nodiscard]] const std::wstring& VersionText() const noexcept { return version_; }
    // Where the parser's own actions print.
    void Write(std::wstring_view text) const;

private:
    friend class Parser;
    friend class OptionResult;
    friend class ArgumentResult;

    struct Converted {
        Value value;
        bool failed = false;
    };
    struct OptionState {
        const Option* option = nullptr;
        bool present = false;
        std::wstring spelling; // as first typed: the long name or an alias
        std::vector<std::wstring> words;
        std::optional<Converted> converted;
    };
    struct ArgumentState {
        const Argument* argument = nullptr;
        std::vector<std::wstring> words; // a list's words move into its value when converted
        std::optional<Converted> converted;
    };

    ParseResult(const RootCommand& root, std::function<void(std::wstring_view)> output, std::wstring version);

    [[nodiscard]] const Option* FindOption(std::wstring_view name) const noexcept;
    [[nodiscard]] ArgumentState* FindArgument(std::wstring_view name) noexcept;
    [[nodiscard]] OptionState& StateOf(const Option& option);
    [[nodiscard]] const Converted& Convert(OptionState& state);
    [[nodiscard]] const Converted& Convert(ArgumentState& state);
    [[nodiscard]] const Value& ValueOf(std::wstring_view name, ValueKind kind);

    const RootCommand* root_;
    const Command* command_;
    std::vector<std::wstring> errors_;
    Chosen chosen_ = Chosen::None;
    std::unique_ptr<CommandAction> builtIn_; // the help, version or completion action
    // A deque: states are added while validators hold references to earlier ones.
    std::deque<OptionState> options_;
    std::deque<ArgumentState> arguments_;
    std::vector<std::wstring> completions_;
    std::function<void(std::wstring_view)> output_;
    std::wstring version_;
};

// What a command validator is given: the matched command in the current parse.
class CommandResult {
public:
    CommandResult(ParseResult& parse, const Command& command) noexcept : parse_(parse), command_(command) {}
    [[nodiscard]] ParseResult& Parse() const noexcept { return parse_; }
    [[nodiscard]] const Command& GetCommand() const noexcept { return command_; }
    void AddError(std::wstring message) const { parse_.AddError(std::move(message)); }

private:
    ParseResult& parse_;
    const Command& command_;
};

// What an option validator is given: an option that the command line holds.
class OptionResult {
public:
    OptionResult(ParseResult& parse, const Option& option) noexcept : parse_(parse), option_(option) {}
    [[nodiscard]] ParseResult& Parse() const noexcept { return parse_; }
    [[nodiscard]] const Option& GetOption() const noexcept { return option_; }
    void AddError(std::wstring message) const { parse_.AddError(std::move(message)); }

private:
    ParseResult& parse_;
    const Option& option_;
};

// What an argument validator is given: an argument and the words bound to it, in order.
class ArgumentResult {
public:
    ArgumentResult(ParseResult& parse, const Argument& argument, std::span<const std::wstring> values) noexcept
        : parse_(parse), argument_(argument), values_(values) {}
    [[nodiscard]] ParseResult& Parse() const noexcept { return parse_; }
    [[nodiscard]] const std::wstring& Name() const noexcept { return argument_.Name(); }
    [[nodiscard]] std::span<const std::wstring> Values() const noexcept { return values_; }
    void AddError(std::wstring message) const { parse_.AddError(std::move(message)); }

private:
    ParseResult& parse_;
    const Argument& argument_;
    std::span<const std::wstring> values_;
};

} // namespace Quillet::Cli::CommandLine

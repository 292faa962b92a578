// The command tree that the parser matches a command line against: commands with their
// sub-commands, options and positional arguments, each with the value it takes, its help text
// and its validators. The tree knows nothing of what the program does; the program builds it
// once per run and hands it to Parse (Parser.h).
#pragma once

#include "cli/CommandLine/CommandAction.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Quillet::Cli::CommandLine {

class CommandResult;
class OptionResult;
class ArgumentResult;

// What one option or argument converts its words into.
enum class ValueKind {
    Boolean,     // alone: true; or followed by the word true or false
    Text,        // one word as given
    TextList,    // the words in command-line order
    Enumeration, // one member name, case ignored
};

// How many words an option takes after it, or an argument binds.
struct Arity {
    std::int32_t minimum = 0;
    std::int32_t maximum = 0;
    static constexpr std::int32_t Unbounded = std::numeric_limits<std::int32_t>::max();
};

struct EnumerationMember {
    std::wstring name;
    std::int32_t value = 0;
};

// An enumeration as the command line sees it: the dotted type name that messages show and
// the members in declaration order.
struct EnumerationType {
    std::wstring typeName;
    std::vector<EnumerationMember> members;

    [[nodiscard]] const EnumerationMember* FindByName(std::wstring_view name) const noexcept;
    [[nodiscard]] const EnumerationMember* FindByValue(std::int32_t value) const noexcept;
};

// A converted value; monostate stands for "no value".
using Value = std::variant<std::monostate, bool, std::wstring, std::vector<std::wstring>, std::int32_t>;
using DefaultValueFunction = std::function<Value()>;

using CommandValidator = std::function<void(CommandResult&)>;
using OptionValidator = std::function<void(OptionResult&)>;
using ArgumentValidator = std::function<void(ArgumentResult&)>;

class Option {
public:
    // name is the long form with its dashes ("--dry"); the arity follows the kind (Boolean
    // 0..1, every other kind 1..1) until SetArity changes it.
    Option(std::wstring name, ValueKind kind, std::wstring description);

    Option& AddAlias(std::wstring alias);
    Option& SetArity(Arity arity);
    // Valid on every command below the one that declares it, before or after their names.
    Option& SetRecursive(bool recursive = true);
    // The word the help shows for the value.
    Option& SetHelpName(std::wstring helpName);
    Option& SetEnumeration(EnumerationType type);
    // Produces the value when the option is absent; the help shows it.
    Option& SetDefaultValue(DefaultValueFunction function);
    Option& AddValidator(OptionValidator validator);

    [[nodiscard]] const std::wstring& Name() const noexcept { return name_; }
    [[nodiscard]] const std::vector<std::wstring>& Aliases() const noexcept { return aliases_; }
    [[nodiscard]] bool HasName(std::wstring_view token) const noexcept;
    [[nodiscard]] ValueKind Kind() const noexcept { return kind_; }
    [[nodiscard]] Arity GetArity() const noexcept { return arity_; }
    [[nodiscard]] bool Recursive() const noexcept { return recursive_; }
    [[nodiscard]] const std::wstring& Description() const noexcept { return description_; }
    [[nodiscard]] const std::optional<std::wstring>& HelpName() const noexcept { return helpName_; }
    [[nodiscard]] const EnumerationType* Enumeration() const noexcept { return enumeration_ ? &*enumeration_ : nullptr; }
    [[nodiscard]] const DefaultValueFunction& DefaultValue() const noexcept { return default_; }
    [[nodiscard]] const std::vector<OptionValidator>& Validators() const noexcept { return validators_; }

private:
    std::wstring name_;
    std::vector<std::wstring> aliases_;
    ValueKind kind_;
    Arity arity_;
    bool recursive_ = false;
    std::wstring description_;
    std::optional<std::wstring> helpName_;
    std::optional<EnumerationType> enumeration_;
    DefaultValueFunction default_;
    std::vector<OptionValidator> validators_;
};

// A positional argument: Text binds 1..1 words and TextList 0..unbounded until SetArity.
class Argument {
public:
    Argument(std::wstring name, ValueKind kind, std::wstring description);

    Argument& SetArity(Arity arity);
    Argument& SetHelpName(std::wstring helpName);
    Argument& AddValidator(ArgumentValidator validator);

    [[nodiscard]] const std::wstring& Name() const noexcept { return name_; }
    [[nodiscard]] ValueKind Kind() const noexcept { return kind_; }
    [[nodiscard]] Arity GetArity() const noexcept { return arity_; }
    [[nodiscard]] const std::wstring& Description() const noexcept { return description_; }
    [[nodiscard]] const std::optional<std::wstring>& HelpName() const noexcept { return helpName_; }
    [[nodiscard]] const std::vector<ArgumentValidator>& Validators() const noexcept { return validators_; }

private:
    std::wstring name_;
    ValueKind kind_;
    Arity arity_;
    std::wstring description_;
    std::optional<std::wstring> helpName_;
    std::vector<ArgumentValidator> validators_;
};

class Command {
public:
    Command(std::wstring name, std::wstring description);
    virtual ~Command() = default;
    Command(const Command&) = delete;
    Command& operator=(const Command&) = delete;

    // Each returns the symbol as it now lives in the tree, for further settings.
    Command& AddCommand(std::unique_ptr<Command> command);
    Option& AddOption(Option option);
    Argument& AddArgument(Argument argument);
    Command& AddValidator(CommandValidator validator);
    Command& SetAction(std::unique_ptr<CommandAction> action);
    // Replaces the description by one built the first time it is read: the root's costs a
    // look into the executable's version resource, which only the help needs.
    Command& SetDescriptionSource(std::function<std::wstring()> source);

    [[nodiscard]] const std::wstring& Name() const noexcept { return name_; }
    [[nodiscard]] const std::wstring& Description() const;
    [[nodiscard]] const Command* Parent() const noexcept { return parent_; }
    [[nodiscard]] const std::vector<std::unique_ptr<Command>>& Subcommands() const noexcept { return subcommands_; }
    [[nodiscard]] const std::vector<std::unique_ptr<Option>>& Options() const noexcept { return options_; }
    [[nodiscard]] const std::vector<std::unique_ptr<Argument>>& Arguments() const noexcept { return arguments_; }
    [[nodiscard]] const std::vector<CommandValidator>& Validators() const noexcept { return validators_; }
    [[nodiscard]] CommandAction* Action() const noexcept { return action_.get(); }

    [[nodiscard]] const Command* FindSubcommand(std::wstring_view name) const noexcept;
    // The option that a word names here: this command's own, then the recursive ones of
    // the commands above it, nearest first.
    [[nodiscard]] const Option* FindOptionToken(std::wstring_view token) const noexcept;
    // Every option valid on this command, in the order the help lists them.
    [[nodiscard]] std::vector<const Option*> ValidOptions() const;

private:
    std::wstring name_;
    mutable std::wstring description_;
    mutable std::function<std::wstring()> describe_; // set until the description is built
    const Command* parent_ = nullptr;
    std::vector<std::unique_ptr<Command>> subcommands_;
    std::vector<std::unique_ptr<Option>> options_;
    std::vector<std::unique_ptr<Argument>> arguments_;
    std::vector<CommandValidator> validators_;
    std::unique_ptr<CommandAction> action_;
};

// The top of the tree. It comes with the help option (--help, -h, /h, -?, /?, valid on
// every command) and the version option (--version, on the root only).
class RootCommand final : public Command {
public:
    RootCommand(std::wstring name, std::wstring description);

    [[nodiscard]] const Option& HelpOption() const noexcept { return *help_; }
    [[nodiscard]] const Option& VersionOption() const noexcept { return *version_; }

private:
    const Option* help_;
    const Option* version_;
};

} // namespace Quillet::Cli::CommandLine

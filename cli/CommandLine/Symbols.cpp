// The command tree's symbols (see Symbols.h).
#include "cli/CommandLine/Symbols.h"

#include "lib/Text.h"

namespace Quillet::Cli::CommandLine {
namespace {

// Builds the command tree and answers lookups in it. Setters return their own object for chaining,
// while adding a command, option or argument returns the stored element. AddCommand sets the
// parent link that FindOptionToken and ValidOptions later follow upwards to reach recursive
// options. Each symbol sits in its own heap allocation, so pointers and references to it survive
// growth of the lists. The functions here supply the arities that the constructors start from.
Arity DefaultOptionArity(ValueKind kind) noexcept {
    return kind == ValueKind::Boolean ? Arity{0, 1} : Arity{1, 1};
}

// An option of kind TextList starts at 1..1 instead, so the two defaults are not interchangeable.
Arity DefaultArgumentArity(ValueKind kind) noexcept {
    return kind == ValueKind::TextList ? Arity{0, Arity::Unbounded} : Arity{1, 1};
}

} // namespace

// The result points into members and is valid only while that vector is unchanged. Of names that
// differ only in case, the first declared wins.
const EnumerationMember* EnumerationType::FindByName(std::wstring_view name) const noexcept {
    for (const EnumerationMember& member : members) {
        if (Lib::EqualsIgnoreCase(member.name, name)) return &member;
    }
    return nullptr;
}

// Where several names share a value, the first declared is returned.
const EnumerationMember* EnumerationType::FindByValue(std::int32_t value) const noexcept {
    for (const EnumerationMember& member : members) {
        if (member.value == value) return &member;
    }
    return nullptr;
}

Option::Option(std::wstring name, ValueKind kind, std::wstring description)
    : name_(std::move(name)), kind_(kind), arity_(DefaultOptionArity(kind)), description_(std::move(description)) {}

Option& Option::AddAlias(std::wstring alias) {
    aliases_.push_back(std::move(alias));
    return *this;
}

Option& Option::SetArity(Arity arity) {
    arity_ = arity;
    return *this;
}

Option& Option::SetRecursive(bool recursive) {
    recursive_ = recursive;
    return *this;
}

Option& Option::SetHelpName(std::wstring helpName) {
    helpName_ = std::move(helpName);
    return *this;
}

Option& Option::SetEnumeration(EnumerationType type) {
    enumeration_ = std::move(type);
    return *this;
}

Option& Option::SetDefaultValue(DefaultValueFunction function) {
    default_ = std::move(function);
    return *this;
}

Option& Option::AddValidator(OptionValidator validator) {
    validators_.push_back(std::move(validator));
    return *this;
}

// The whole token is compared, dashes included and case respected: "--Dry" does not match "--dry",
// unlike the member names of an enumeration.
bool Option::HasName(std::wstring_view token) const noexcept {
    if (token == name_) return true;
    for (const std::wstring& alias : aliases_) {
        if (token == alias) return true;
    }
    return false;
}

Argument::Argument(std::wstring name, ValueKind kind, std::wstring description)
    : name_(std::move(name)), kind_(kind), arity_(DefaultArgumentArity(kind)), description_(std::move(description)) {}

Argument& Argument::SetArity(Arity arity) {
    arity_ = arity;
    return *this;
}

Argument& Argument::SetHelpName(std::wstring helpName) {
    helpName_ = std::move(helpName);
    return *this;
}

Argument& Argument::AddValidator(ArgumentValidator validator) {
    validators_.push_back(std::move(validator));
    return *this;
}

Command::Command(std::wstring name, std::wstring description)
    : name_(std::move(name)), description_(std::move(description)) {}

// The command must not be null. The child keeps a plain pointer to this object, which therefore
// has to stay at its address; commands cannot be copied.
Command& Command::AddCommand(std::unique_ptr<Command> command) {
    command->parent_ = this;
    subcommands_.push_back(std::move(command));
    return *subcommands_.back();
}

Option& Command::AddOption(Option option) {
    options_.push_back(std::make_unique<Option>(std::move(option)));
    return *options_.back();
}

Argument& Command::AddArgument(Argument argument) {
    arguments_.push_back(std::make_unique<Argument>(std::move(argument)));
    return *arguments_.back();
}

Command& Command::AddValidator(CommandValidator validator) {
    validators_.push_back(std::move(validator));
    return *this;
}

Command& Command::SetAction(std::unique_ptr<CommandAction> action) {
    action_ = std::move(action);
    return *this;
}

Command& Command::SetDescriptionSource(std::function<std::wstring()> source) {
    // Drops the fixed text; the next call of Description fills it from the source.
    description_.clear();
    describe_ = std::move(source);
    return *this;
}

// The first read runs the source and stores its text in mutable members, so it changes the object
// although the method is const. The source is released only after it has returned: if it throws,
// it stays set and the next read calls it again.
const std::wstring& Command::Description() const {
    if (describe_) {
        description_ = describe_();
        describe_ = nullptr;
    }
    return description_;
}

// Looks at direct children only and respects case, so a nested command takes one call per level.
const Command* Command::FindSubcommand(std::wstring_view name) const noexcept {
    for (const auto& command : subcommands_) {
        if (command->Name() == name) return command.get();
    }
    return nullptr;
}

// Its own options are tested first, recursive or not, so one that shares a token with an option
// above hides it here.
const Option* Command::FindOptionToken(std::wstring_view token) const noexcept {
    for (const auto& option : options_) {
        if (option->HasName(token)) return option.get();
    }
    for (const Command* above = parent_; above != nullptr; above = above->parent_) {
        for (const auto& option : above->options_) {
            // Without the Recursive test, the root's --version would also be found on every
            // command below it.
            if (option->Recursive() && option->HasName(token)) return option.get();
        }
    }
    return nullptr;
}

// Nothing is hidden here, unlike in FindOptionToken: an option above that shares a name with a
// nearer one is listed too. The pointers are borrowed from the tree.
std::vector<const Option*> Command::ValidOptions() const {
    std::vector<const Option*> options;
    for (const auto& option : options_) options.push_back(option.get());
    for (const Command* above = parent_; above != nullptr; above = above->parent_) {
        for (const auto& option : above->options_) {
            if (option->Recursive()) options.push_back(option.get());
        }
    }
    return options;
}

RootCommand::RootCommand(std::wstring name, std::wstring description)
    : Command(std::move(name), std::move(description)) {
    Option help(L"--help", ValueKind::Boolean, L"Show help and usage information");
    // The arity 0..0 replaces the Boolean default of 0..1, so the option takes no value word.
    help.AddAlias(L"-h").AddAlias(L"/h").AddAlias(L"-?").AddAlias(L"/?").SetArity({0, 0}).SetRecursive();
    // The pointer must come from AddOption, since the local object is moved from. Adding both
    // options in the constructor puts them ahead of those the program adds to the root later.
    help_ = &AddOption(std::move(help));
    Option version(L"--version", ValueKind::Boolean, L"Show version information");
    version.SetArity({0, 0});
    version_ = &AddOption(std::move(version));
}

} // namespace Quillet::Cli::CommandLine

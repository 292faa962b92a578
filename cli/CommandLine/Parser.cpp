// The parser: response files, tokens, binding, the built-in actions and the order of the
// checks (see Parser.h).
#include "cli/CommandLine/Parser.h"

#include "lib/Text.h"
#include "platform/Output.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace Quillet::Cli::CommandLine {
namespace {

// Turns the words of a command line into a ParseResult in passes: response files are expanded,
// words become tokens, tokens are bound to options and arguments, and then the checks run.
// Tokenize moves to a sub-command as it meets one, and Bind follows the same command tokens, so
// both end at the same command. A leading suggest directive is handled before the expansion, and
// help and version before the checks. The command's action is chosen only when the error list is
// still empty. Passes move the text out of their input, so an earlier list must not be read for
// its words afterwards.
constexpr std::wstring_view kCrLf = L"\r\n";

// Decides whether the word after a Boolean option belongs to it. The conversion reads each word
// other than "false" as true, so a word let through here must be one of these two.
bool IsBooleanWord(std::wstring_view word) noexcept {
    return Lib::EqualsIgnoreCase(word, L"true") || Lib::EqualsIgnoreCase(word, L"false");
}

// An empty prefix matches each text, so completion without a partial word keeps the whole
// candidate list.
bool StartsWithIgnoreCase(std::wstring_view text, std::wstring_view prefix) noexcept {
    return text.size() >= prefix.size() && Lib::EqualsIgnoreCase(text.substr(0, prefix.size()), prefix);
}

// The help text is built when the action runs, from the command matched by then; parsing itself
// prints nothing.
class HelpAction final : public CommandAction {
public:
    int Invoke(ParseResult& parse) override {
        parse.Write(parse.HelpText());
        return 0;
    }
};

class VersionAction final : public CommandAction {
public:
    int Invoke(ParseResult& parse) override {
        parse.Write(parse.VersionText() + std::wstring(kCrLf));
        return 0;
    }
};

class CompletionAction final : public CommandAction {
public:
    int Invoke(ParseResult& parse) override {
        std::wstring text;
        for (const std::wstring& completion : parse.Completions()) {
            text += completion;
            text += kCrLf;
        }
        parse.Write(text);
        return 0;
    }
};

// "[suggest]" or "[suggest:N]"; the position when one is given.
struct SuggestDirective {
    std::optional<std::size_t> position;
};

// Returns none for a word that is not a well-formed directive, and the caller then parses that
// word like the others.
std::optional<SuggestDirective> ReadSuggestDirective(std::wstring_view word) {
    if (word == L"[suggest]") return SuggestDirective{};
    constexpr std::wstring_view prefix = L"[suggest:";
    // The length test refuses "[suggest:]": 9 characters of prefix and the bracket, with no digit
    // between them.
    if (!word.starts_with(prefix) || !word.ends_with(L"]") || word.size() == prefix.size() + 1) return std::nullopt;
    std::wstring_view digits = word.substr(prefix.size(), word.size() - prefix.size() - 1);
    std::size_t position = 0;
    for (wchar_t c : digits) {
        // The limit is tested before the multiplication. 100000000 followed by a 9 still gives
        // 1000000009, which fits 32 bits; one more digit is refused.
        if (c < L'0' || c > L'9' || position > 100000000) return std::nullopt;
        position = position * 10 + static_cast<std::size_t>(c - L'0');
    }
    return SuggestDirective{position};
}

} // namespace

// Stays outside the unnamed namespace because ParseResult names this class as a friend; inside it,
// this would be a different class without access.
class Parser {
public:
    Parser(const RootCommand& root, ParseSettings& settings) : root_(root), settings_(settings) {}

    ParseResult Run(std::span<const std::wstring> arguments) {
        ParseResult result(root_, Output(), settings_.version);
        if (!arguments.empty()) {
            // Tested before response files are expanded, so an "@" word in a line being completed
            // opens no file.
            if (std::optional<SuggestDirective> directive = ReadSuggestDirective(arguments[0])) {
                Complete(result, *directive, arguments.subspan(1));
                return result;
            }
        }

        // Kept apart from the result until the action is known: help ignores these errors, version
        // is refused because of them, and otherwise they come first in the list.
        std::vector<std::wstring> errors;
        std::vector<std::wstring> words = ExpandResponseFiles(arguments, errors);
        std::vector<Token> tokens = Tokenize(std::move(words));
        Bound bound = Bind(tokens, result);

        // Help wins over version and over errors in the rest of the line, since it returns before
        // a check has run.
        if (bound.help) {
            result.chosen_ = ParseResult::Chosen::Help;
            result.builtIn_ = std::make_unique<HelpAction>();
            return result;
        }
        if (bound.version) {
            // A response file that could not be read leaves no token, so the token count alone
            // would miss it. On refusal no action is chosen and Invoke returns 1.
            if (tokens.size() == 1 && errors.empty()) {
                result.chosen_ = ParseResult::Chosen::Version;
                result.builtIn_ = std::make_unique<VersionAction>();
            } else {
                result.AddError(root_.VersionOption().Name() + L" option cannot be combined with other arguments.");
            }
            return result;
        }

        for (std::wstring& error : errors) result.AddError(std::move(error));
        const Command& command = result.MatchedCommand();
        // A command without an action that has sub-commands only groups them. The checks below
        // still run, so their messages follow this one.
        if (command.Action() == nullptr && !command.Subcommands().empty()) {
            result.AddError(L"Required command was not provided.");
        }
        Validate(result);
        for (const std::wstring& word : bound.unmatched) {
            result.AddError(L"Unrecognized command or argument '" + word + L"'.");
        }
        // Validate has converted the given options and arguments by now unless the command's own
        // validators added errors, so conversion errors count here too.
        if (result.Errors().empty() && command.Action() != nullptr) result.chosen_ = ParseResult::Chosen::Command;
        return result;
    }

private:
    // The double dash stays a token so that it separates: in "--name -- x" the token after the
    // option is not an argument, and x does not become its value.
    enum class TokenType { Argument, Option, Command, DoubleDash };
    struct Token {
        TokenType type = TokenType::Argument;
        std::wstring text;
        const Option* option = nullptr;
        const Command* command = nullptr;
    };
    struct Bound {
        bool help = false;
        bool version = false;
        std::vector<std::wstring> unmatched;
    };

    std::function<void(std::wstring_view)> Output() const {
        if (settings_.output) return settings_.output;
        return [](std::wstring_view text) { Platform::WriteOut(text); };
    }

    std::vector<std::wstring> ExpandResponseFiles(std::span<const std::wstring> arguments,
                                                  std::vector<std::wstring>& errors) {
        std::vector<std::wstring> words;
        words.reserve(arguments.size());
        bool optionsEnded = false;
        for (const std::wstring& argument : arguments) {
            // A lone "@" is too short to name a file and stays a word. After "--" an "@" word is
            // kept literally.
            if (optionsEnded || argument.size() < 2 || argument[0] != L'@') {
                optionsEnded = optionsEnded || argument == L"--";
                words.push_back(argument);
                continue;
            }
            const std::wstring path = argument.substr(1);
            ResponseFileContent content =
                settings_.readResponseFile ? settings_.readResponseFile(path) : ReadResponseFile(path);
            switch (content.status) {
            case ResponseFileContent::Status::NotFound:
                // A file that cannot be read adds an error but no words, and the loop goes on, so
                // one parse can report several files.
                errors.push_back(L"Response file not found '" + path + L"'.");
                break;
            case ResponseFileContent::Status::Failed:
                errors.push_back(L"Error reading response file '" + path + L"': " + content.error);
                break;
            case ResponseFileContent::Status::Read:
                // The words of a file are taken as they are: an "@" in them names no further file.
                for (std::wstring& word : ResponseFileWords(content.text)) {
                    // A "--" inside a file also stops the expansion of later "@" words on the
                    // command line itself.
                    optionsEnded = optionsEnded || word == L"--";
                    words.push_back(std::move(word));
                }
                break;
            }
        }
        return words;
    }

    // Classifies each word against the command current at its place.
    std::vector<Token> Tokenize(std::vector<std::wstring> words) {
        std::vector<Token> tokens;
        tokens.reserve(words.size());
        const Command* current = &root_;
        bool optionsEnded = false;
        // The order of the tests matters: an exact option name wins over a sub-command, and both
        // win over splitting a joined value or a bundle of letters.
        for (std::wstring& word : words) {
            if (optionsEnded) {
                tokens.push_back({TokenType::Argument, std::move(word)});
            } else if (word == L"--") {
                tokens.push_back({TokenType::DoubleDash, std::move(word)});
                optionsEnded = true;
            } else if (const Option* option = current->FindOptionToken(word)) {
                tokens.push_back({TokenType::Option, std::move(word), option});
            } else if (const Command* command = current->FindSubcommand(word)) {
                tokens.push_back({TokenType::Command, std::move(word), nullptr, command});
                // Later words are looked up in the sub-command, so the same word can be an option
                // before it and a plain argument after it.
                current = command;
            } else if (!SplitJoinedValue(word, *current, tokens) && !Unbundle(word, *current, tokens)) {
                // A word with a dash that matches nothing also becomes an argument. Bind may give
                // it to an option or argument with room; otherwise it is reported as unrecognized.
                tokens.push_back({TokenType::Argument, std::move(word)});
            }
        }
        return tokens;
    }

    // "--target=empty" and "--by:length": an option's name, then its value.
    static bool SplitJoinedValue(const std::wstring& word, const Command& current, std::vector<Token>& tokens) {
        // Splits at the first of the two signs, so "--by:a=b" gives the value "a=b". A path such
        // as "C:\x" stays whole unless "C" names an option.
        const std::size_t at = word.find_first_of(L"=:");
        if (at == std::wstring::npos || at == 0) return false;
        std::wstring name = word.substr(0, at);
        const Option* option = current.FindOptionToken(name);
        if (option == nullptr) return false;
        tokens.push_back({TokenType::Option, std::move(name), option});
        // "--target=" adds an empty argument, which counts as one value and not as a missing one.
        tokens.push_back({TokenType::Argument, word.substr(at + 1)});
        return true;
    }

    // "-is" as "-i -s"; only when every letter up to a value names an option here.
    static bool Unbundle(const std::wstring& word, const Command& current, std::vector<Token>& tokens) {
        if (word.size() < 3 || word[0] != L'-' || word[1] == L'-') return false;
        // Collected apart so that an unknown letter in the middle leaves the caller's tokens
        // untouched.
        std::vector<Token> bundle;
        for (std::size_t i = 1; i < word.size(); ++i) {
            std::wstring alias{L'-', word[i]};
            const Option* option = current.FindOptionToken(alias);
            if (option == nullptr) return false;
            bundle.push_back({TokenType::Option, std::move(alias), option});
            const bool takesValue = option->Kind() != ValueKind::Boolean && option->GetArity().maximum > 0;
            // If "-t" takes a value, "-tabc" becomes "-t" and "abc". When the letter is last, the
            // value is left to the next word.
            if (takesValue && i + 1 < word.size()) {
                bundle.push_back({TokenType::Argument, word.substr(i + 1)});
                break;
            }
        }
        for (Token& token : bundle) tokens.push_back(std::move(token));
        return true;
    }

    static void StartCommand(const Command& command, ParseResult& result, std::vector<std::wstring>& unmatched) {
        // Words bound to the arguments of a command that turned out to have a sub-command
        // after them belong to neither.
        for (ParseResult::ArgumentState& state : result.arguments_) {
            for (std::wstring& word : state.words) unmatched.push_back(std::move(word));
        }
        // Option states are not cleared, so an option given before the sub-command keeps its
        // words. The argument states are rebuilt, one for each declared argument, so that a
        // missing one can be reported even when no word came.
        result.arguments_.clear();
        result.command_ = &command;
        for (const auto& argument : command.Arguments()) result.arguments_.push_back({argument.get(), {}, {}});
    }

    Bound Bind(std::vector<Token>& tokens, ParseResult& result) const {
        Bound bound;
        // Starting with the root gives its arguments their states even when the line names no
        // command.
        StartCommand(root_, result, bound.unmatched);
        for (std::size_t i = 0; i < tokens.size(); ++i) {
            Token& token = tokens[i];
            switch (token.type) {
            case TokenType::DoubleDash:
                break;
            case TokenType::Command:
                StartCommand(*token.command, result, bound.unmatched);
                break;
            case TokenType::Option: {
                const Option& option = *token.option;
                ParseResult::OptionState& state = result.StateOf(option);
                if (!state.present) {
                    state.present = true;
                    state.spelling = token.text;
                }
                // Compares addresses, not names, so another option with the same name would not
                // count as help.
                if (&option == &root_.HelpOption()) bound.help = true;
                if (&option == &root_.VersionOption()) bound.version = true;
                // One value per occurrence; more occurrences add more values, which the
                // option's count then refuses.
                if (i + 1 < tokens.size() && tokens[i + 1].type == TokenType::Argument &&
                    option.GetArity().maximum > 0 &&
                    (option.Kind() != ValueKind::Boolean || IsBooleanWord(tokens[i + 1].text))) {
                    // The value's token is skipped as well; otherwise its emptied text would be
                    // bound a second time as an argument.
                    state.words.push_back(std::move(tokens[i + 1].text));
                    ++i;
                }
                break;
            }
            case TokenType::Argument: {
                bool taken = false;
                for (ParseResult::ArgumentState& state : result.arguments_) {
                    // The first argument with room takes the word. With maxima 1 and 2, the words
                    // a b c d give a to the first, b and c to the second, and d is unmatched.
                    if (state.words.size() < static_cast<std::size_t>(state.argument->GetArity().maximum)) {
                        state.words.push_back(std::move(token.text));
                        taken = true;
                        break;
                    }
                }
                if (!taken) bound.unmatched.push_back(std::move(token.text));
                break;
            }
            }
        }
        return bound;
    }

    static void ValidateOption(ParseResult& result, const Option& option) {
        ParseResult::OptionState& state = result.StateOf(option);
        // Calling StateOf has already created a state for an absent option, but without a default
        // there is nothing to convert.
        if (!state.present && !option.DefaultValue()) return;
        // The default of an absent option is computed and stored here, but validators run only for
        // an option that was given and converted.
        if (result.Convert(state).failed || !state.present) return;
        OptionResult optionResult(result, option);
        for (const OptionValidator& validator : option.Validators()) validator(optionResult);
    }

    static void ValidateArgument(ParseResult& result, ParseResult::ArgumentState& state) {
        const ParseResult::Converted& converted = result.Convert(state);
        if (converted.failed) return;
        // A text argument keeps its words in the state, while converting a list has moved them
        // into the value. The next line switches to that list, as the state's words are then
        // empty.
        std::span<const std::wstring> values = state.words;
        if (const auto* list = std::get_if<std::vector<std::wstring>>(&converted.value)) values = *list;
        if (values.empty()) return;
        ArgumentResult argumentResult(result, *state.argument, values);
        for (const ArgumentValidator& validator : state.argument->Validators()) validator(argumentResult);
    }

    static void Validate(ParseResult& result) {
        const Command& command = result.MatchedCommand();
        // Counting from here ignores errors found earlier, such as those of response files. If the
        // command's own validators add an error, including one raised by a getter they call, the
        // checks of its options and arguments are skipped.
        const std::size_t before = result.Errors().size();
        CommandResult commandResult(result, command);
        for (const CommandValidator& validator : command.Validators()) validator(commandResult);
        if (result.Errors().size() == before) {
            for (const auto& option : command.Options()) ValidateOption(result, *option);
            for (ParseResult::ArgumentState& state : result.arguments_) ValidateArgument(result, state);
        }
        // Inherited options are checked even when the command's validators failed, going from the
        // nearest parent up to the root.
        for (const Command* above = command.Parent(); above != nullptr; above = above->Parent()) {
            for (const auto& option : above->Options()) {
                if (option->Recursive()) ValidateOption(result, *option);
            }
        }
    }

    // Completions for the last word of a partial command line: the names of sub-commands
    // and options valid where it stands, or the members after an enumeration option.
    void Complete(ParseResult& result, const SuggestDirective& directive, std::span<const std::wstring> rest) {
        std::vector<std::wstring> words;
        std::wstring partial;
        if (directive.position) {
            std::wstring line;
            for (const std::wstring& word : rest) {
                if (!line.empty()) line += L' ';
                line += word;
            }
            // Taking the smaller length matters because resizing to a position past the end would
            // pad the line with null characters.
            line.resize(std::min(line.size(), *directive.position));
            words = ResponseFileWords(line);
            // A line given with a position may begin with the program's name, with or without
            // ".exe"; it is dropped so that it is not taken for an argument.
            if (!words.empty() && (Lib::EqualsIgnoreCase(words.front(), root_.Name()) ||
                                   Lib::EqualsIgnoreCase(words.front(), root_.Name() + L".exe"))) {
                words.erase(words.begin());
            }
            // A trailing space means that a new word begins. For a program named tool, "tool --by"
            // at position 8 is cut to "tool --b" and the partial word is "--b"; "tool " leaves it
            // empty.
            const bool endsWord = !line.empty() && !Lib::IsWhiteSpace(line.back());
            if (endsWord && !words.empty()) {
                partial = std::move(words.back());
                words.pop_back();
            }
        } else {
            words.assign(rest.begin(), rest.end());
            if (!words.empty()) {
                partial = std::move(words.back());
                words.pop_back();
            }
        }

        std::vector<Token> tokens = Tokenize(std::move(words));
        // Binding into a scratch result finds the command reached without leaving bound words in
        // the real one.
        ParseResult scratch(root_, {}, {});
        (void)Bind(tokens, scratch);
        const Command& command = scratch.MatchedCommand();

        std::vector<std::wstring> candidates;
        // Members are offered only directly after the option: once its value is a token of its
        // own, the last token is an argument and the names below are offered.
        const Option* last = !tokens.empty() && tokens.back().type == TokenType::Option ? tokens.back().option : nullptr;
        if (last != nullptr && last->Enumeration() != nullptr) {
            for (const EnumerationMember& member : last->Enumeration()->members) candidates.push_back(member.name);
        } else {
            for (const auto& sub : command.Subcommands()) candidates.push_back(sub->Name());
            for (const Option* option : command.ValidOptions()) {
                candidates.push_back(option->Name());
                for (const std::wstring& alias : option->Aliases()) candidates.push_back(alias);
            }
        }
        std::erase_if(candidates, [&](const std::wstring& c) { return !StartsWithIgnoreCase(c, partial); });
        // Names equal apart from case are ordered by their exact characters, so identical ones end
        // up side by side for the removal below. "-A" and "-a" both stay.
        std::sort(candidates.begin(), candidates.end(), [](const std::wstring& a, const std::wstring& b) {
            const int order = Lib::CompareIgnoreCase(a, b);
            return order != 0 ? order < 0 : a < b;
        });
        candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());

        // The command belongs to the root's tree and not to the scratch result, so the pointer
        // stays valid after this method returns.
        result.command_ = &command;
        result.completions_ = std::move(candidates);
        result.chosen_ = ParseResult::Chosen::Completion;
        result.builtIn_ = std::make_unique<CompletionAction>();
    }

    const RootCommand& root_;
    ParseSettings& settings_;
};

// The parser refers to this copy of the settings only during the run. The result gets its own
// output function and version text but points into the command tree, so the root must outlive it.
ParseResult Parse(const RootCommand& root, std::span<const std::wstring> arguments, ParseSettings settings) {
    Parser parser(root, settings);
    return parser.Run(arguments);
}

} // namespace Quillet::Cli::CommandLine

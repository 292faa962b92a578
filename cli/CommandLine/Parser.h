// The command-line parser: matches the words of a command line against a command tree and
// returns what it found. It never prints and never ends the process; the chosen action
// prints when it is invoked.
//
// Syntax, from the first word on:
// - "[suggest]" or "[suggest:N]" as the first word asks for completions of the rest;
// - "@file" is replaced by the words of that file (ResponseFile.h), up to a "--";
// - a command's name makes it the current command; an option's name or alias (its own, or a
//   recursive one of a command above) starts an option, which takes at most one following
//   word per occurrence: a Boolean option only the word true or false (case ignored);
// - "--name=value" and "--name:value" join a value to its option, and "-is" bundles
//   one-letter aliases ("-i -s"); the letter of an option that takes a value takes the rest
//   of the word ("-tempty");
// - "--" ends the options: every later word is positional;
// - any other word is positional: it fills the current command's arguments in order, or is
//   reported as unrecognized.
//
// Then, unless help was asked for (which drops every error) or --version was given (which
// keeps only its own error): "Required command was not provided." for a command that needs
// a sub-command, the validators (the command's, then only if they reported nothing its own
// options and arguments, then the recursive options of the commands above), and last the
// unrecognized words.
#pragma once

#include "cli/CommandLine/ParseResult.h"
#include "cli/CommandLine/ResponseFile.h"
#include "cli/CommandLine/Symbols.h"

#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace Quillet::Cli::CommandLine {

struct ParseSettings {
    std::wstring version;                           // what --version prints, before CR LF
    ResponseFileReader readResponseFile;            // empty: ReadResponseFile (the file system)
    std::function<void(std::wstring_view)> output;  // empty: standard output
};

// The tree must outlive the result.
[[nodiscard]] ParseResult Parse(const RootCommand& root, std::span<const std::wstring> arguments,
                                ParseSettings settings = {});

} // namespace Quillet::Cli::CommandLine

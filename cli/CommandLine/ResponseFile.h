// Response files: "@file" on a command line stands for the words written in that file, so
// that a long list of paths need not fit into one command line. The file is UTF-8 (with or
// without a byte-order mark) or UTF-16 with a byte-order mark; every line is split into words
// at white space, double quotes group words with blanks and are dropped; blank lines and lines
// that start with '#' are skipped.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Quillet::Cli::CommandLine {

struct ResponseFileContent {
    enum class Status { Read, NotFound, Failed };
    Status status = Status::Read;
    std::wstring text;  // Read: the decoded text
    std::wstring error; // Failed: why, as one sentence
};

using ResponseFileReader = std::function<ResponseFileContent(const std::wstring& path)>;

// Reads and decodes a file from the file system (path as typed, relative to the current
// directory).
[[nodiscard]] ResponseFileContent ReadResponseFile(const std::wstring& path);

// UTF-8 (an optional byte-order mark dropped) or UTF-16 LE/BE behind its byte-order mark;
// none for bytes that are neither, or that hold a NUL (UTF-16 saved without a mark).
[[nodiscard]] std::optional<std::wstring> DecodeText(std::string_view bytes);

// The words of a response file's text, in order.
[[nodiscard]] std::vector<std::wstring> ResponseFileWords(std::wstring_view text);

} // namespace Quillet::Cli::CommandLine

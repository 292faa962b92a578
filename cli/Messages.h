// How the command actions print: every message is one line ending in CR LF, and a list of
// entries is one write with each entry on its own line, so that nothing interleaves.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace Quillet::Cli {

// text + CR LF to standard output, in one write.
void WriteLine(std::wstring_view text);

// Each line + CR LF to standard output, all in one write; nothing for no lines.
void WriteLines(std::span<const std::wstring> lines);

// The lines joined as WriteLines writes them.
[[nodiscard]] std::wstring JoinLines(std::span<const std::wstring> lines);

} // namespace Quillet::Cli

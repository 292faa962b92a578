// Line output of the command actions (see Messages.h).
#include "cli/Messages.h"

#include "platform/Output.h"

namespace Quillet::Cli {

void WriteLine(std::wstring_view text) {
    std::wstring line;
    // The 2 extra characters are for CR LF.
    line.reserve(text.size() + 2);
    line += text;
    line += L"\r\n";
    Platform::WriteOut(line);
}

std::wstring JoinLines(std::span<const std::wstring> lines) {
    // The first pass sums the final size, so "ab" and "c" reserve 4 + 3 = 7 characters and the
    // appends below never reallocate. No lines give an empty string.
    std::size_t length = 0;
    for (const std::wstring& line : lines) length += line.size() + 2;
    std::wstring text;
    text.reserve(length);
    for (const std::wstring& line : lines) {
        text += line;
        text += L"\r\n";
    }
    return text;
}

void WriteLines(std::span<const std::wstring> lines) { Platform::WriteOut(JoinLines(lines)); }

} // namespace Quillet::Cli

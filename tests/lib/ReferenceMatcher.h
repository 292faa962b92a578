// A deliberately simple backtracking matcher for the engine's syntax, linked only into the
// tests, which check the linear engine against it. It shares no code with the engine: its
// own parser, its own class tests, and case folding by brute force over lib/Text.h's table.
// Exponential on bad patterns; fine for the short texts the tests give it.
#pragma once

#include <optional>
#include <string_view>

namespace Quillet::Test {

// Whether some part of the text matches the pattern; none when the pattern is refused.
[[nodiscard]] std::optional<bool> ReferenceMatch(std::wstring_view pattern, std::wstring_view text, bool ignoreCase);

} // namespace Quillet::Test

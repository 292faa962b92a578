// The pager of `list --interactive`: the entries a page at a time in a frame that fills
// the console window, turned with single keys until the user quits. It only shows.
#pragma once

#include <span>
#include <string>

namespace Quillet::Platform {
class Console;
}

namespace Quillet::Cli {

// 0 when the user quits; 1, with the console message and nothing drawn, when standard input
// or output is not a console.
[[nodiscard]] int RunListPager(Platform::Console& console, std::span<const std::wstring> entries);

} // namespace Quillet::Cli

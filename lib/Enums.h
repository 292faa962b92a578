// The five enumerations shared by the library and the command-line tool, with the member
// names that messages and the command line use.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace Quillet::Lib {

enum class PathScope : std::int32_t { User = 0, Machine = 1 };
enum class PathSortKey : std::int32_t { Name = 0, Length = 1 };
enum class PathEntryStatus : std::int32_t { Ok = 0, Missing = 1, Empty = 2 };
enum class PruneTarget : std::int32_t { All = 0, Empty = 1, Missing = 2 };
enum class MovePlacement : std::int32_t { Before = 0, After = 1 };

// A member's name, or none for a value that names no member.
[[nodiscard]] std::optional<std::wstring_view> MemberName(PathScope value) noexcept;
[[nodiscard]] std::optional<std::wstring_view> MemberName(PathSortKey value) noexcept;
[[nodiscard]] std::optional<std::wstring_view> MemberName(PathEntryStatus value) noexcept;
[[nodiscard]] std::optional<std::wstring_view> MemberName(PruneTarget value) noexcept;
[[nodiscard]] std::optional<std::wstring_view> MemberName(MovePlacement value) noexcept;

// "'" + value + "'." wrapped in the caller's words: the unreachable-case messages always
// show the number, since the value named no member.
[[nodiscard]] std::wstring UnknownValueMessage(std::wstring_view what, std::int32_t value);

} // namespace Quillet::Lib

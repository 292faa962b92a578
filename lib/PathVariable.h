// PathVariable: the library's free functions over the PATH value and its entries. Keeps no
// state between calls, never prints, and reports failures only by the exceptions of
// lib/Errors.h. Entry lists are in search order, each entry as stored (references
// unexpanded); every operation returns a new list and leaves its input as it was.
#pragma once

#include "lib/Enums.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Quillet::Lib {

using EntryList = std::vector<std::wstring>;

namespace PathVariable {

// --- The stored value (registry) ---------------------------------------------------------

// The stored text of the scope's "Path" value, references unexpanded; none when the key or
// value is absent or not text. Raises AccessDeniedError when the key may not be opened.
[[nodiscard]] std::optional<std::wstring> Read(PathScope scope);

// Cuts at every ';', trims white space around each piece and drops the empty ones.
[[nodiscard]] EntryList Split(std::optional<std::wstring_view> value);

// Joins with ';' and stores the text as REG_EXPAND_SZ. Never broadcasts; no failure changes
// the stored value.
void Write(PathScope scope, std::span<const std::wstring> entries);

// Announces WM_SETTINGCHANGE "Environment" to all top-level windows; reports nothing.
void BroadcastChange() noexcept;

// --- Equality ----------------------------------------------------------------------------

// The one rule by which two entries name the same directory: one ending separator dropped
// from each side (not from a bare root), case ignored; if they differ and one holds '%',
// the same again on the expansions.
[[nodiscard]] bool PathsEqual(const std::wstring& a, const std::wstring& b);

// Whether expanding the entry changes its text (exact comparison).
[[nodiscard]] bool UsesVariables(const std::wstring& entry);

// --- List operations ---------------------------------------------------------------------

[[nodiscard]] bool Contains(std::span<const std::wstring> entries, const std::wstring& path);
[[nodiscard]] EntryList RemoveAll(std::span<const std::wstring> entries, std::span<const std::wstring> paths);
// The same, and found[i] (one flag per path) tells whether paths[i] equals any entry:
// Contains of each path and RemoveAll of them all in one pass.
[[nodiscard]] EntryList RemoveAll(std::span<const std::wstring> entries, std::span<const std::wstring> paths,
                                  std::span<bool> found);
// removed receives the spellings taken out, in the order they were taken out.
[[nodiscard]] EntryList Dedupe(std::span<const std::wstring> entries, std::vector<std::wstring>& removed);

// --- Sorting -----------------------------------------------------------------------------

[[nodiscard]] EntryList Sort(std::span<const std::wstring> entries, PathSortKey key);
[[nodiscard]] int CompareKeys(std::wstring_view a, std::wstring_view b, PathSortKey key);

// --- Moving a selection (one flag per entry, rewritten in place) -------------------------

void ValidateSelection(std::span<const std::wstring> entries, std::span<const bool> selected);
[[nodiscard]] EntryList MoveUp(std::span<const std::wstring> entries, std::span<bool> selected);
[[nodiscard]] EntryList MoveDown(std::span<const std::wstring> entries, std::span<bool> selected);
[[nodiscard]] EntryList MoveTo(std::span<const std::wstring> entries, std::span<bool> selected, std::int32_t index);
[[nodiscard]] EntryList MoveToTop(std::span<const std::wstring> entries, std::span<bool> selected);
[[nodiscard]] EntryList MoveToBottom(std::span<const std::wstring> entries, std::span<bool> selected);
[[nodiscard]] EntryList MoveNextTo(std::span<const std::wstring> entries, std::span<bool> selected,
                                   std::int32_t target, MovePlacement placement);

// --- Entry status on disk ----------------------------------------------------------------

[[nodiscard]] PathEntryStatus GetStatus(const std::wstring& entry);
[[nodiscard]] bool IsStale(const std::wstring& entry, PruneTarget target);
[[nodiscard]] bool IsEmptyDirectory(const std::wstring& entry);

} // namespace PathVariable

// Length of the root of a path (C:\, \, \\server\share, \\?\C:\ ...), 0 when it has none.
[[nodiscard]] std::size_t RootLength(std::wstring_view path) noexcept;

// The path without one ending '\' or '/', unless the path is only a root.
[[nodiscard]] std::wstring_view TrimEndingSeparator(std::wstring_view path) noexcept;

} // namespace Quillet::Lib

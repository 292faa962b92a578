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

// The scope's "Path" value exactly as stored: what a write compares against, so that a change
// another program made since the value was read is seen and not written over.
struct StoredPath {
    bool exists = false;      // false: no key, or no value
    std::uint32_t type = 0;   // REG_SZ, REG_EXPAND_SZ or any other type the value has
    std::uint32_t bytes = 0;  // the data's length in bytes
    std::wstring data;        // the data as UTF-16 code units (an odd last byte in the last one)
    bool operator==(const StoredPath&) const = default;
};

namespace PathVariable {

// --- The stored value (registry) ---------------------------------------------------------

// The value as stored; raises AccessDeniedError when the key may not be opened, IoError when
// the value cannot be queried.
[[nodiscard]] StoredPath ReadStored(PathScope scope);

// The text of a stored value, references unexpanded; none when it is absent or not text.
[[nodiscard]] std::optional<std::wstring> TextOf(const StoredPath& stored);

// The stored text of the scope's "Path" value (TextOf of ReadStored), references unexpanded;
// none when the key or value is absent or not text. Raises AccessDeniedError when the key may
// not be opened.
[[nodiscard]] std::optional<std::wstring> Read(PathScope scope);

// The text of a value's registry data as Windows reads it: everything before its first NUL.
// What follows that NUL (installers' padding, or entries that no program ever sees) is not
// PATH: it is not shown, not compared and not stored again.
[[nodiscard]] std::wstring_view StoredText(std::wstring_view data) noexcept;

// Cuts at every ';' outside a quoted section, trims white space around each piece and drops
// the empty ones. A '"' with a partner '"' later in the value opens a section that the
// partner closes; a '"' without one is an ordinary character. Quotes stay in the entries.
[[nodiscard]] EntryList Split(std::optional<std::wstring_view> value);

// The entries in their order with ';' between each two neighbours, as they are stored.
[[nodiscard]] std::wstring Join(std::span<const std::wstring> entries);

// The index of the first entry that would not read back as itself once the list is joined
// with ';', stored and read and split again (a ';' outside quotes, a '"' that pairs with
// another entry's, white space at its ends, an empty entry, a NUL, which would end the text);
// none when the whole list reads back unchanged.
[[nodiscard]] std::optional<std::size_t> FirstEntryNotReadBack(std::span<const std::wstring> entries);

// Joins with ';' and stores the text as REG_EXPAND_SZ, unless the stored value is no longer
// `expected` (another program changed it since it was read): then false, and nothing is
// stored. The re-read and the store happen inside the scope's lock (platform/PathLock.h),
// which every quillet process takes for them; nothing stores PATH without it. Never
// broadcasts; no failure changes the stored value. Raises UnstorableEntryError, storing
// nothing, for a list that would not read back unchanged, LockUnavailableError when the lock
// cannot be had, and ValueNotTextError when `expected` is a value that is not text.
[[nodiscard]] bool WriteIfUnchanged(PathScope scope, const StoredPath& expected, std::span<const std::wstring> entries);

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
// An entry names the directory of its expansion or, when the expansion holds a ';' (a
// variable that holds "C:\a;C:\b", or "C:\a;"), each directory it splits into as PATH does;
// its one status judges them all. An entry whose whole expansion Windows cannot give cannot
// be judged: it is Ok, and stale for no target.

// Missing when none of the directories exists, Ok when one lists something, else Empty.
[[nodiscard]] PathEntryStatus GetStatus(const std::wstring& entry);
// Whether prune with the target removes the entry: its status is Missing, Empty, or either
// (All).
[[nodiscard]] bool IsStale(const std::wstring& entry, PruneTarget target);
// Whether the status is Empty: a directory exists and none lists anything.
[[nodiscard]] bool IsEmptyDirectory(const std::wstring& entry);

} // namespace PathVariable

// Length of the root of a path (C:\, \, \\server\share, \\?\C:\ ...), 0 when it has none.
[[nodiscard]] std::size_t RootLength(std::wstring_view path) noexcept;

// The path without one ending '\' or '/', unless the path is only a root.
[[nodiscard]] std::wstring_view TrimEndingSeparator(std::wstring_view path) noexcept;

} // namespace Quillet::Lib

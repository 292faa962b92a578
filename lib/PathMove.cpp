// Rearranging an entry list around a selection: one step up or down for each run of
// selected entries, or the whole selection gathered into one block placed among the
// unselected entries. The caller's flags are rewritten to mark the moved entries.
#include "lib/Errors.h"
#include "lib/PathVariable.h"

#include <algorithm>

namespace Quillet::Lib::PathVariable {
namespace {

std::size_t CountSelected(std::span<const bool> selected) noexcept {
    return static_cast<std::size_t>(std::count(selected.begin(), selected.end(), true));
}

// The selection, in its order, after the first `index` unselected entries; the selection's
// length is already checked and index lies within 0 to the number of unselected entries.
EntryList PlaceBlock(std::span<const std::wstring> entries, std::span<bool> selected, std::size_t index,
                     std::size_t count) {
    EntryList result(entries.size());
    std::size_t s = 0;
    std::size_t u = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (selected[i]) {
            result[index + s++] = entries[i];
        } else {
            result[u < index ? u : u + count] = entries[i];
            ++u;
        }
    }
    std::fill(selected.begin(), selected.end(), false);
    std::fill_n(selected.begin() + static_cast<std::ptrdiff_t>(index), count, true);
    return result;
}

} // namespace

void ValidateSelection(std::span<const std::wstring> entries, std::span<const bool> selected) {
    if (selected.size() != entries.size()) {
        throw ArgumentError(L"The selection must have one value for each entry.", L"selected");
    }
}

EntryList MoveUp(std::span<const std::wstring> entries, std::span<bool> selected) {
    ValidateSelection(entries, selected);
    EntryList result(entries.begin(), entries.end());
    // Rising, so that a run moves as a whole: its first entry swaps with the one above it,
    // which the following entries of the run then pass in turn.
    for (std::size_t i = 1; i < result.size(); ++i) {
        if (selected[i] && !selected[i - 1]) {
            std::swap(result[i - 1], result[i]);
            selected[i - 1] = true;
            selected[i] = false;
        }
    }
    return result;
}

EntryList MoveDown(std::span<const std::wstring> entries, std::span<bool> selected) {
    ValidateSelection(entries, selected);
    EntryList result(entries.begin(), entries.end());
    for (std::size_t i = result.size(); i-- > 1;) {
        if (selected[i - 1] && !selected[i]) {
            std::swap(result[i - 1], result[i]);
            selected[i] = true;
            selected[i - 1] = false;
        }
    }
    return result;
}

EntryList MoveTo(std::span<const std::wstring> entries, std::span<bool> selected, std::int32_t index) {
    // Checked here too: a shorter selection would otherwise be read past its end.
    ValidateSelection(entries, selected);
    const std::size_t count = CountSelected(selected);
    if (index < 0 || static_cast<std::size_t>(index) > entries.size() - count) throw IndexOutOfRangeError();
    return PlaceBlock(entries, selected, static_cast<std::size_t>(index), count);
}

EntryList MoveToTop(std::span<const std::wstring> entries, std::span<bool> selected) {
    ValidateSelection(entries, selected);
    return PlaceBlock(entries, selected, 0, CountSelected(selected));
}

EntryList MoveToBottom(std::span<const std::wstring> entries, std::span<bool> selected) {
    ValidateSelection(entries, selected);
    const std::size_t count = CountSelected(selected);
    return PlaceBlock(entries, selected, entries.size() - count, count);
}

EntryList MoveNextTo(std::span<const std::wstring> entries, std::span<bool> selected, std::int32_t target,
                     MovePlacement placement) {
    ValidateSelection(entries, selected);
    if (target < 0 || static_cast<std::size_t>(target) >= entries.size()) throw IndexOutOfRangeError();
    const auto t = static_cast<std::size_t>(target);
    if (selected[t]) throw ArgumentError(L"The selected entries can't be moved next to themselves.", L"target");
    const std::size_t before = t - CountSelected(selected.first(t));
    // Any placement other than After counts as Before.
    const std::size_t index = placement == MovePlacement::After ? before + 1 : before;
    return PlaceBlock(entries, selected, index, CountSelected(selected));
}

} // namespace Quillet::Lib::PathVariable

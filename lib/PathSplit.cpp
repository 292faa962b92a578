// The stored text and the entries in it: where the text of the registry data ends, how the
// text is cut into entries, and whether a list would read back from its text unchanged.
#include "lib/PathVariable.h"
#include "lib/Text.h"

namespace Quillet::Lib::PathVariable {
namespace {

// Calls visit with each piece of the text, trimmed, the empty ones included, until visit
// returns false. A piece ends at a ';' outside a quoted section. A '"' opens a section only
// when a partner '"' follows somewhere later in the text (the next '"' closes it), so that a
// quoted directory whose name holds ';' stays one entry; a '"' without one is an ordinary
// character (it can only be the last '"' of the text).
template <class Visit> void ForEachPiece(std::wstring_view text, Visit&& visit) {
    constexpr std::size_t none = std::wstring_view::npos;
    // The next ';' and the next '"' not yet passed. Both only move forward, so the whole walk
    // is linear in the length of the text.
    std::size_t cut = text.find(L';');
    std::size_t quote = text.find(L'"');
    std::size_t start = 0;
    for (;;) {
        if (quote < cut) {
            const std::size_t partner = text.find(L'"', quote + 1);
            if (partner == none) {
                quote = none;
                continue;
            }
            quote = text.find(L'"', partner + 1);
            if (cut < partner) cut = text.find(L';', partner + 1);
            continue;
        }
        if (cut == none) break;
        if (!visit(Trim(text.substr(start, cut - start)))) return;
        start = cut + 1;
        cut = text.find(L';', start);
    }
    visit(Trim(text.substr(start)));
}

} // namespace

std::wstring_view StoredText(std::wstring_view data) noexcept { return data.substr(0, data.find(L'\0')); }

EntryList Split(std::optional<std::wstring_view> value) {
    EntryList entries;
    if (!value || IsBlank(*value)) return entries;
    ForEachPiece(*value, [&entries](std::wstring_view piece) {
        if (!piece.empty()) entries.emplace_back(piece);
        return true;
    });
    return entries;
}

std::wstring Join(std::span<const std::wstring> entries) {
    std::size_t length = 0;
    for (const std::wstring& entry : entries) length += entry.size() + 1;
    std::wstring text;
    text.reserve(length);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i > 0) text += L';';
        text += entries[i];
    }
    return text;
}

std::optional<std::size_t> FirstEntryNotReadBack(std::span<const std::wstring> entries) {
    const std::wstring text = Join(entries);

    // Compares the pieces that Split would keep of the text as Read gives it back with the
    // entries, one by one; the first entry that differs is where reading back goes wrong.
    std::size_t next = 0;
    std::optional<std::size_t> wrong;
    ForEachPiece(StoredText(text), [&](std::wstring_view piece) {
        if (piece.empty()) return true;
        if (next == entries.size() || piece != entries[next]) {
            wrong = next < entries.size() ? next : entries.size() - 1;
            return false;
        }
        ++next;
        return true;
    });
    if (!wrong && next < entries.size()) wrong = next;
    return wrong;
}

} // namespace Quillet::Lib::PathVariable

// Splitting the stored text into entries.
#include "lib/PathVariable.h"
#include "lib/Text.h"

namespace Quillet::Lib::PathVariable {

EntryList Split(std::optional<std::wstring_view> value) {
    EntryList entries;
    if (!value || IsBlank(*value)) return entries;
    std::wstring_view rest = *value;
    for (;;) {
        std::size_t cut = rest.find(L';');
        std::wstring_view piece = Trim(rest.substr(0, cut));
        if (!piece.empty()) entries.emplace_back(piece);
        if (cut == std::wstring_view::npos) break;
        rest.remove_prefix(cut + 1);
    }
    return entries;
}

} // namespace Quillet::Lib::PathVariable

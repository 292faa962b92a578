// Expansion into the caller's buffer, asking Windows at most twice. An entry whose whole
// expansion Windows cannot give keeps its own text.
#include "lib/ExpandedPath.h"

#include "platform/Environment.h"

namespace Quillet::Lib {

ExpandedPath ExpandedPath::Create(const std::wstring& entry, std::span<wchar_t> buffer) {
    ExpandedPath result;
    result.text_ = entry;
    if (entry.find(L'%') == std::wstring::npos) return result;
    // Windows would expand only the text before a NUL; such an entry keeps its own text.
    if (entry.find(L'\0') != std::wstring::npos) return result;

    wchar_t* used = buffer.data();
    std::size_t usedLength = buffer.size();
    std::uint32_t n = Platform::ExpandEnvironment(entry, used, static_cast<std::uint32_t>(usedLength));
    if (n > usedLength) {
        result.rented_ = Rent<wchar_t>(n);
        used = result.rented_.Data();
        usedLength = result.rented_.Length();
        n = Platform::ExpandEnvironment(entry, used, static_cast<std::uint32_t>(usedLength));
    }
    if (n == 0 || n > usedLength) return result;
    result.text_ = std::wstring_view(used, n - 1);
    return result;
}

} // namespace Quillet::Lib

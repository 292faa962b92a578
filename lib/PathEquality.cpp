// Entry equality and the root rule it rests on: when two PATH entries name the same
// directory, and which ending separator may be dropped without changing what a path means.
// The root forms follow the Windows rules for device, UNC, rooted and drive paths.
#include "lib/ExpandedPath.h"
#include "lib/PathVariable.h"
#include "lib/Text.h"

#include <array>

namespace Quillet::Lib {
namespace {

constexpr bool IsSeparator(wchar_t c) noexcept { return c == L'\\' || c == L'/'; }

constexpr bool IsAsciiLetter(wchar_t c) noexcept { return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z'); }

// \\server\share: the root ends before the second separator after start, or is the whole
// text when fewer than two follow.
std::size_t UncRootLength(std::wstring_view path, std::size_t start) noexcept {
    bool seenOne = false;
    for (std::size_t i = start; i < path.size(); ++i) {
        if (!IsSeparator(path[i])) continue;
        if (seenOne) return i;
        seenOne = true;
    }
    return path.size();
}

// \\?\, \\.\ (either separator) and the NT object prefix \??\ (backslashes only).
bool IsDevicePath(std::wstring_view path) noexcept {
    if (path.size() < 4) return false;
    if (IsSeparator(path[0]) && IsSeparator(path[1]) && IsSeparator(path[3]) && (path[2] == L'.' || path[2] == L'?')) {
        return true;
    }
    return path.starts_with(L"\\??\\");
}

bool HasPercent(const std::wstring& text) noexcept { return text.find(L'%') != std::wstring::npos; }

} // namespace

std::size_t RootLength(std::wstring_view path) noexcept {
    const std::size_t n = path.size();
    if (IsDevicePath(path)) {
        if (n > 7 && path.substr(4, 3) == L"UNC" && IsSeparator(path[7])) return UncRootLength(path, 8);
        // \\?\C:\ or \\.\pipe\: the device name and the separator after it, if it has a name.
        std::size_t i = 4;
        while (i < n && !IsSeparator(path[i])) ++i;
        if (i < n && i > 4) ++i;
        return i;
    }
    if (n >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) return UncRootLength(path, 2);
    if (n >= 1 && IsSeparator(path[0])) return 1;
    if (n >= 2 && IsAsciiLetter(path[0]) && path[1] == L':') return n >= 3 && IsSeparator(path[2]) ? 3 : 2;
    return 0;
}

std::wstring_view TrimEndingSeparator(std::wstring_view path) noexcept {
    if (!path.empty() && IsSeparator(path.back()) && RootLength(path) != path.size()) path.remove_suffix(1);
    return path;
}

namespace PathVariable {

bool PathsEqual(const std::wstring& a, const std::wstring& b) {
    if (EqualsIgnoreCase(TrimEndingSeparator(a), TrimEndingSeparator(b))) return true;
    // Windows is asked only when the stored texts differ and a reference could change that.
    if (!HasPercent(a) && !HasPercent(b)) return false;

    std::array<wchar_t, kExpansionBufferLength> bufferA;
    std::array<wchar_t, kExpansionBufferLength> bufferB;
    const ExpandedPath expandedA = ExpandedPath::Create(a, bufferA);
    const ExpandedPath expandedB = ExpandedPath::Create(b, bufferB);
    return EqualsIgnoreCase(TrimEndingSeparator(expandedA.Text()), TrimEndingSeparator(expandedB.Text()));
}

bool UsesVariables(const std::wstring& entry) {
    std::array<wchar_t, kExpansionBufferLength> buffer;
    const ExpandedPath expanded = ExpandedPath::Create(entry, buffer);
    // Exact: an expansion that only changes case still counts as a change.
    return expanded.Text() != std::wstring_view(entry);
}

} // namespace PathVariable
} // namespace Quillet::Lib

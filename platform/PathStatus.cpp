// Win32 only: what the file system says about one entry, whether it names an existing
// directory and whether that directory lists anything, and the prune test built on both.
// It only asks; nothing on disk is created or changed.
#include "lib/Errors.h"
#include "lib/PathVariable.h"
#include "platform/Environment.h"
#include "platform/ScopedHandle.h"
#include "platform/Windows.h"

#include <optional>
#include <string>

namespace Quillet::Lib::PathVariable {
namespace {

bool IsSeparator(wchar_t c) noexcept { return c == L'\\' || c == L'/'; }

// The path Windows searches for the entry: the text before its first NUL (Windows stops
// reading the value there), its references expanded with no length limit, and without any
// '"', which no Windows path holds (a quoted entry names the directory between its quotes).
std::wstring Expand(const std::wstring& entry) {
    std::wstring expanded = Platform::ExpandEnvironmentFully(entry.substr(0, entry.find(L'\0')));
    std::erase(expanded, L'"');
    return expanded;
}

// The absolute form Windows resolves (against the current directory), with the \\?\ prefix
// once it reaches MAX_PATH, since the calls below would refuse a longer plain path. None
// when Windows cannot resolve it (an empty text among others).
std::optional<std::wstring> FullPath(const std::wstring& path) {
    if (path.empty()) return std::nullopt;
    std::optional<std::wstring> resolved = Platform::FullPathOf(path);
    if (!resolved) return std::nullopt;
    std::wstring full = std::move(*resolved);
    // Room for the "\*" of a listing.
    if (full.size() + 2 >= MAX_PATH && !full.starts_with(L"\\\\?\\") && !full.starts_with(L"\\\\.\\")) {
        if (full.size() >= 2 && IsSeparator(full[0]) && IsSeparator(full[1])) {
            full.replace(0, 2, L"\\\\?\\UNC\\");
        } else {
            full.insert(0, L"\\\\?\\");
        }
    }
    return full;
}

bool DirectoryExists(const std::wstring& fullPath) noexcept {
    DWORD attributes = ::GetFileAttributesW(fullPath.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The existence test on an expanded entry; never raises.
bool ExistsAsDirectory(const std::wstring& expanded) noexcept {
    try {
        std::optional<std::wstring> full = FullPath(expanded);
        return full && DirectoryExists(*full);
    } catch (...) {
        return false;
    }
}

bool IsDotOrDotDot(const wchar_t* name) noexcept {
    return name[0] == L'.' && (name[1] == L'\0' || (name[1] == L'.' && name[2] == L'\0'));
}

} // namespace

bool IsEmptyDirectory(const std::wstring& entry) {
    const std::wstring expanded = Expand(entry); // a failing expansion raises
    std::optional<std::wstring> full = FullPath(expanded);
    if (!full) return false;

    std::wstring pattern = *full;
    if (!IsSeparator(pattern.back())) pattern += L'\\';
    pattern += L'*';
    // Every name counts, whatever its attributes; only "." and ".." are passed over, and the
    // first other name ends the walk.
    WIN32_FIND_DATAW found;
    Platform::ScopedFindHandle find(
        ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0));
    if (!find) {
        // A directory without even "." and ".." (a drive's root) matches nothing; a missing,
        // unreadable or denied one fails otherwise and counts as not empty.
        return ::GetLastError() == ERROR_FILE_NOT_FOUND && DirectoryExists(*full);
    }
    do {
        if (!IsDotOrDotDot(found.cFileName)) return false;
    } while (::FindNextFileW(find.get(), &found));
    return ::GetLastError() == ERROR_NO_MORE_FILES;
}

PathEntryStatus GetStatus(const std::wstring& entry) {
    if (!ExistsAsDirectory(Expand(entry))) return PathEntryStatus::Missing;
    return IsEmptyDirectory(entry) ? PathEntryStatus::Empty : PathEntryStatus::Ok;
}

bool IsStale(const std::wstring& entry, PruneTarget target) {
    switch (target) {
    case PruneTarget::All:
        return !ExistsAsDirectory(Expand(entry)) || IsEmptyDirectory(entry);
    case PruneTarget::Empty:
        return IsEmptyDirectory(entry);
    case PruneTarget::Missing:
        return !ExistsAsDirectory(Expand(entry));
    }
    throw UnreachableCaseError(UnknownValueMessage(L"Unknown prune target", static_cast<std::int32_t>(target)));
}

} // namespace Quillet::Lib::PathVariable

// Win32 only: what the file system says about one entry, whether it names an existing
// directory and whether that directory lists anything, and the prune test built on both.
// An entry whose references expand to several directories (a variable that holds
// "C:\a;C:\b") is judged by each of them, as Windows searches each of them, and has one
// status of them all, which every prune target follows. It only asks; nothing on disk is
// created or changed.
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

// The paths Windows searches for the entry: the text before its first NUL (Windows stops
// reading the value there), its references expanded. An expansion that holds a ';' is cut by
// the rule of PATH itself and gives each directory in it (a variable holding "C:\a;C:\b", or
// "C:\a;"); any other is one path, whole, as is one that holds no directory at all. None
// holds a '"', which no Windows path holds (a quoted entry names the directory between its
// quotes). Never empty; none when Windows cannot give the whole expansion, and then the entry
// cannot be judged.
std::optional<EntryList> Directories(const std::wstring& entry) {
    std::optional<std::wstring> whole = Platform::ExpandEnvironmentFully(entry.substr(0, entry.find(L'\0')));
    if (!whole) return std::nullopt;
    std::wstring& expanded = *whole;
    EntryList directories;
    if (expanded.find(L';') != std::wstring::npos) directories = Split(expanded);
    if (directories.empty()) directories.assign(1, std::move(expanded));
    for (std::wstring& directory : directories) std::erase(directory, L'"');
    return directories;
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

// The existence test on one of Directories; never raises.
bool ExistsAsDirectory(const std::wstring& path) noexcept {
    try {
        std::optional<std::wstring> full = FullPath(path);
        return full && DirectoryExists(*full);
    } catch (...) {
        return false;
    }
}

bool IsDotOrDotDot(const wchar_t* name) noexcept {
    return name[0] == L'.' && (name[1] == L'\0' || (name[1] == L'.' && name[2] == L'\0'));
}

// Whether one of Directories is a directory that lists nothing.
bool ListsNothing(const std::wstring& path) {
    std::optional<std::wstring> full = FullPath(path);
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

} // namespace

// Of several directories, the entry is Missing only when all are missing and Ok as soon as
// one lists something. Any other mix, say one missing and one empty, is Empty: no program is
// found through it, yet it names a directory that exists, which "missing" would deny. An
// entry that cannot be expanded whole cannot be judged, and what cannot be judged is Ok, so
// that it is never removed.
PathEntryStatus GetStatus(const std::wstring& entry) {
    const std::optional<EntryList> directories = Directories(entry);
    if (!directories) return PathEntryStatus::Ok;
    PathEntryStatus status = PathEntryStatus::Missing;
    for (const std::wstring& directory : *directories) {
        if (!ExistsAsDirectory(directory)) continue;
        if (!ListsNothing(directory)) return PathEntryStatus::Ok;
        status = PathEntryStatus::Empty;
    }
    return status;
}

bool IsEmptyDirectory(const std::wstring& entry) { return GetStatus(entry) == PathEntryStatus::Empty; }

// Each target removes exactly the entries of its status, so that prune, list --stale and the
// check list's marks never disagree about an entry.
bool IsStale(const std::wstring& entry, PruneTarget target) {
    switch (target) {
    case PruneTarget::All:
        return GetStatus(entry) != PathEntryStatus::Ok;
    case PruneTarget::Empty:
        return GetStatus(entry) == PathEntryStatus::Empty;
    case PruneTarget::Missing:
        return GetStatus(entry) == PathEntryStatus::Missing;
    }
    throw UnreachableCaseError(UnknownValueMessage(L"Unknown prune target", static_cast<std::int32_t>(target)));
}

} // namespace Quillet::Lib::PathVariable

// Win32 only: the running executable, its version resource, the process token and full paths.
#include "platform/ProcessInfo.h"

#include "lib/Errors.h"
#include "platform/Environment.h"
#include "platform/Files.h"
#include "platform/ScopedHandle.h"
#include "platform/SystemLibrary.h"
#include "platform/Windows.h"

#include <cstdio>
#include <cwchar>
#include <vector>

namespace Quillet::Platform {

std::wstring ExecutablePath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        // A null module asks for the running process's own executable. Unlike GetFullPathNameW, a
        // cut name returns only the buffer's size, not the size needed, so the buffer doubles:
        // 260, 520, 1040 and so on.
        const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) {
            throw Lib::InvalidOperationError(L"Could not find the path of quillet's executable: " +
                                             SystemMessage(::GetLastError()));
        }
        // A full buffer means the name was cut: grow and ask again.
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

// Cuts the executable's path at its last separator of either kind and drops that separator too:
// C:\Tools\quillet.exe gives C:\Tools. The result is empty when the path holds no separator; a
// failure in ExecutablePath passes through to the caller.
std::wstring ExecutableDirectory() {
    std::wstring path = ExecutablePath();
    const std::size_t cut = path.find_last_of(L"\\/");
    path.resize(cut == std::wstring::npos ? 0 : cut);
    return path;
}

std::optional<std::wstring> ReadLegalCopyright(const std::wstring& file) {
    // VERSION is loaded here, not imported: only the root help needs it, and every import
    // slows every start. A library that cannot be loaded reads as a resource without notice.
    const SystemLibrary version = SystemLibrary::Load(L"version.dll");
    auto* getInfoSize = version.Find<decltype(::GetFileVersionInfoSizeW)>("GetFileVersionInfoSizeW");
    auto* getInfo = version.Find<decltype(::GetFileVersionInfoW)>("GetFileVersionInfoW");
    auto* queryValue = version.Find<decltype(::VerQueryValueW)>("VerQueryValueW");
    if (getInfoSize == nullptr || getInfo == nullptr || queryValue == nullptr) return std::nullopt;

    DWORD ignored = 0;
    const DWORD size = getInfoSize(file.c_str(), &ignored);
    if (size == 0) return std::nullopt;
    std::vector<unsigned char> data(size);
    if (!getInfo(file.c_str(), 0, size, data.data())) return std::nullopt;

    // The string table named by the first translation, else US English in UTF-16.
    struct Translation {
        WORD language;
        WORD codePage;
    };
    Translation translation{0x0409, 1200};
    // VerQueryValueW returns pointers into data instead of copies, so data must stay alive and
    // unresized until notice has copied the text.
    void* found = nullptr;
    UINT length = 0;
    // For this query length counts bytes, hence the comparison with a whole pair; for the string
    // query below it counts characters. Only the first pair is used, even when the resource lists
    // more.
    if (queryValue(data.data(), L"\\VarFileInfo\\Translation", &found, &length) && found != nullptr &&
        length >= sizeof(Translation)) {
        translation = *static_cast<const Translation*>(found);
    }
    wchar_t query[64];
    // Both numbers go in as four hex digits, zero-padded, because that is how string tables are
    // named: the fallback pair 0x0409 and 1200 gives 040904b0. The whole query is then 39
    // characters, well within the 64.
    std::swprintf(query, 64, L"\\StringFileInfo\\%04x%04x\\LegalCopyright", translation.language,
                  translation.codePage);
    found = nullptr;
    length = 0;
    if (!queryValue(data.data(), query, &found, &length) || found == nullptr || length == 0) {
        return std::nullopt;
    }
    const auto* text = static_cast<const wchar_t*>(found);
    // Stops at the first NUL, so a terminator counted in length stays out of the notice, and never
    // reads past length if there is none.
    std::wstring notice(text, ::wcsnlen(text, length));
    if (notice.empty()) return std::nullopt;
    return notice;
}

// Asks the process's own token whether it is elevated. A failed query raises instead of answering
// false, so an unknown state is not mistaken for an unelevated one.
bool QueryProcessElevation() {
    ScopedKernelHandle token;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_READ, token.put())) {
        throw Lib::InvalidOperationError(L"Could not open quillet's process token: " +
                                         SystemMessage(::GetLastError()));
    }
    TOKEN_ELEVATION elevation{};
    DWORD size = 0;
    if (!::GetTokenInformation(token.get(), TokenElevation, &elevation, sizeof elevation, &size)) {
        throw Lib::InvalidOperationError(L"Could not tell whether quillet runs as administrator: " +
                                         SystemMessage(::GetLastError()));
    }
    return elevation.TokenIsElevated != 0;
}

// The raising counterpart of FullPathOf, which leaves the thread's last error in place on failure;
// the message takes its reason from there.
std::wstring GetFullPath(const std::wstring& path) {
    std::optional<std::wstring> full = FullPathOf(path);
    if (!full) {
        throw Lib::InvalidOperationError(L"Could not resolve the full path of '" + path +
                                         L"': " + SystemMessage(::GetLastError()));
    }
    return std::move(*full);
}

} // namespace Quillet::Platform

// Win32 only: environment expansion, and the registry's variables set in the process's own
// environment.
#include "platform/Environment.h"

#include "lib/PathVariable.h"
#include "lib/Text.h"
#include "platform/PathStore.h"
#include "platform/Windows.h"

namespace Quillet::Platform {

std::uint32_t ExpandEnvironment(const std::wstring& source, wchar_t* buffer, std::uint32_t size) noexcept {
    // Windows reads only the first part of a longer source, and expands that part as if it
    // were all.
    if (source.size() >= kLongestExpansion) return 0;
    const DWORD needed = ::ExpandEnvironmentStringsW(source.c_str(), size == 0 ? nullptr : buffer, size);
    // Beyond the limit Windows writes only the first part of the expansion, but reports the
    // size of all of it.
    return needed > kLongestExpansion ? 0 : needed;
}

std::optional<std::wstring> ExpandEnvironmentFully(const std::wstring& text) {
    if (text.empty()) return std::wstring();
    std::wstring result(text.size() + 64, L'\0');
    for (;;) {
        // The string's own terminator is room for the NUL that Windows writes.
        const std::uint32_t needed =
            ExpandEnvironment(text, result.data(), static_cast<std::uint32_t>(result.size() + 1));
        if (needed == 0) return std::nullopt;
        const bool fitted = needed <= result.size() + 1;
        result.resize(needed - 1);
        if (fitted) return result;
    }
}

namespace {

// Windows leaves "Path" out of the variables: it is PATH itself, the value being judged.
bool IsPathName(const std::wstring& name) { return Lib::EqualsIgnoreCase(name, L"Path"); }

// One step of the build: the scope's REG_SZ values as they are, then its REG_EXPAND_SZ
// values, each expanded with what is set by then. An empty value is taken for no variable,
// leaving the process's value (what cannot be judged is not judged missing), and a name that
// holds '=' is none the environment can hold: set, it would read as another name.
void SetVariables(const std::vector<Lib::PathVariable::StoredVariable>& variables) {
    for (const DWORD type : {DWORD{REG_SZ}, DWORD{REG_EXPAND_SZ}}) {
        for (const Lib::PathVariable::StoredVariable& variable : variables) {
            if (variable.type != type || variable.text.empty() || variable.name.empty() ||
                variable.name.find(L'=') != std::wstring::npos || IsPathName(variable.name)) {
                continue;
            }
            if (type == REG_SZ) {
                ::SetEnvironmentVariableW(variable.name.c_str(), variable.text.c_str());
                continue;
            }
            // A value that cannot be expanded whole keeps whatever the process has.
            const std::optional<std::wstring> expanded = ExpandEnvironmentFully(variable.text);
            if (expanded && !expanded->empty()) ::SetEnvironmentVariableW(variable.name.c_str(), expanded->c_str());
        }
    }
}

} // namespace

// A new process's environment starts with Windows' own machine variables (SystemRoot,
// ProgramData...), then the machine's key; a user's adds Windows' own per-user variables
// (USERPROFILE, APPDATA...) and then the user's key, each step replacing the names of the
// steps before. Windows' own variables are the process's already, so only the keys are set.
void UseVariablesOf(Lib::PathScope scope) {
    SetVariables(Lib::PathVariable::ReadVariables(Lib::PathScope::Machine));
    if (scope == Lib::PathScope::User) SetVariables(Lib::PathVariable::ReadVariables(Lib::PathScope::User));
}

std::optional<std::wstring> FullPathOf(const std::wstring& path) {
    std::wstring full(MAX_PATH, L'\0');
    for (;;) {
        // Success returns the length without the NUL: a 259-character result fits the initial 260,
        // while one of 260 characters returns 261 and goes round again.
        const DWORD length = ::GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (length == 0) return std::nullopt;
        // Too small: length is the size needed, its NUL included.
        if (length < full.size()) {
            full.resize(length);
            return full;
        }
        full.resize(length);
    }
}

} // namespace Quillet::Platform

// Win32 only: where each scope's PATH lives in the registry, how it is read and stored, the
// variables stored beside it, and the change announcement. The only code of the system that
// touches the registry.
#include "platform/PathStore.h"

#include "lib/Errors.h"
#include "lib/PathVariable.h"
#include "platform/PathLock.h"
#include "platform/SystemLibrary.h"

#include <algorithm>
#include <string>

namespace Quillet::Lib::PathVariable {
namespace {

constexpr wchar_t kValueName[] = L"Path";
constexpr REGSAM kReadAccess = KEY_READ;              // 0x20019
constexpr REGSAM kWriteAccess = KEY_READ | KEY_WRITE; // 0x2001F

std::wstring ScopeName(PathScope scope) {
    return std::wstring(MemberName(scope).value_or(L""));
}

IoError QueryFailed(PathScope scope, LSTATUS status) {
    return IoError(L"Could not read the " + ScopeName(scope) + L" PATH (error " + std::to_wstring(status) + L").",
                   static_cast<std::uint32_t>(status));
}

} // namespace

Platform::ScopedKey OpenKey(PathScope scope, bool writable) {
    HKEY hive = nullptr;
    const wchar_t* path = nullptr;
    switch (scope) {
    case PathScope::User:
        hive = HKEY_CURRENT_USER;
        path = L"Environment";
        break;
    case PathScope::Machine:
        hive = HKEY_LOCAL_MACHINE;
        path = L"SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment";
        break;
    }
    if (hive == nullptr) {
        throw UnreachableCaseError(UnknownValueMessage(L"Unknown path scope", static_cast<std::int32_t>(scope)));
    }

    Platform::ScopedKey key;
    LSTATUS status = ::RegOpenKeyExW(hive, path, 0, writable ? kWriteAccess : kReadAccess, key.put());
    if (status == ERROR_SUCCESS && key) return key;
    if (status == ERROR_ACCESS_DENIED || status == ERROR_BAD_IMPERSONATION_LEVEL) {
        throw AccessDeniedError(L"Access to the " + ScopeName(scope) + L" environment registry key was denied.");
    }
    return {};
}

namespace {

// The value through an open key. Grow and retry: the value can change size between the two
// calls. A query that fails for a reason other than a missing value is an error, not an
// empty PATH, so that no command writes a near-empty list over a value it could not read.
StoredPath Query(HKEY key, PathScope scope) {
    StoredPath stored;
    DWORD type = REG_NONE;
    DWORD bytes = 0;
    LSTATUS status = ::RegQueryValueExW(key, kValueName, nullptr, &type, nullptr, &bytes);
    for (;;) {
        if (status == ERROR_FILE_NOT_FOUND) return {};
        if (status != ERROR_SUCCESS) throw QueryFailed(scope, status);
        stored.data.assign((bytes + 1) / sizeof(wchar_t), L'\0');
        DWORD size = static_cast<DWORD>(stored.data.size() * sizeof(wchar_t));
        status = ::RegQueryValueExW(key, kValueName, nullptr, &type, reinterpret_cast<BYTE*>(stored.data.data()),
                                    &size);
        if (status == ERROR_MORE_DATA) {
            bytes = size;
            status = ERROR_SUCCESS;
            continue;
        }
        if (status != ERROR_SUCCESS) continue; // reported at the top of the loop
        stored.exists = true;
        stored.type = type;
        stored.bytes = size;
        stored.data.resize((size + 1) / sizeof(wchar_t));
        return stored;
    }
}

bool IsText(const StoredPath& stored) noexcept { return stored.type == REG_SZ || stored.type == REG_EXPAND_SZ; }

// Refuses, before anything is opened or stored, a list that would not read back as itself.
void CheckReadsBack(std::span<const std::wstring> entries) {
    if (std::optional<std::size_t> wrong = FirstEntryNotReadBack(entries)) throw UnstorableEntryError(entries[*wrong]);
}

// Joins the entries and stores them through a key open for writing.
void Store(HKEY key, PathScope scope, std::span<const std::wstring> entries) {
    const std::wstring text = Join(entries);

    // The data is the text and one terminating NUL.
    const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    if (bytes > MAXDWORD) throw IoError(L"The PATH value is too long to store.", ERROR_INVALID_PARAMETER);
    LSTATUS status = ::RegSetValueExW(key, kValueName, 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                                      static_cast<DWORD>(bytes));
    if (status == ERROR_ACCESS_DENIED) {
        throw AccessDeniedError(L"Storing the " + ScopeName(scope) + L" PATH was denied.");
    }
    if (status != ERROR_SUCCESS) {
        throw IoError(L"Could not store the " + ScopeName(scope) + L" PATH (error " + std::to_wstring(status) + L").",
                      static_cast<std::uint32_t>(status));
    }
}

Platform::ScopedKey OpenForWriting(PathScope scope) {
    Platform::ScopedKey key = OpenKey(scope, true);
    if (!key) {
        throw InvalidOperationError(L"Could not open the " + ScopeName(scope) + L" environment registry key.");
    }
    return key;
}

} // namespace

StoredPath ReadStored(PathScope scope) {
    Platform::ScopedKey key = OpenKey(scope, false);
    if (!key) return {};
    return Query(key.get(), scope);
}

std::optional<std::wstring> TextOf(const StoredPath& stored) {
    if (!stored.exists || !IsText(stored)) return std::nullopt;
    return std::wstring(StoredText(std::wstring_view(stored.data).substr(0, stored.bytes / sizeof(wchar_t))));
}

std::optional<std::wstring> Read(PathScope scope) { return TextOf(ReadStored(scope)); }

bool StoreIfUnchanged(const Platform::PathLock& lock, const StoredPath& expected,
                      std::span<const std::wstring> entries) {
    CheckReadsBack(entries);
    const PathScope scope = lock.Scope();
    // One key for the re-read and the store: nothing of ours comes between them.
    Platform::ScopedKey key = OpenForWriting(scope);
    if (Query(key.get(), scope) != expected) return false;
    // A value of another type reads as an empty PATH, and storing over it would lose what it holds.
    if (expected.exists && !IsText(expected)) {
        throw ValueNotTextError(L"The " + ScopeName(scope) + L" PATH value is not text.");
    }
    Store(key.get(), scope, entries);
    return true;
}

std::vector<StoredVariable> ReadVariables(PathScope scope) {
    Platform::ScopedKey key;
    try {
        key = OpenKey(scope, false);
    } catch (const AccessDeniedError&) {
        return {};
    }
    std::vector<StoredVariable> variables;
    if (!key) return variables;
    DWORD longestName = 0;
    DWORD longestData = 0;
    if (::RegQueryInfoKeyW(key.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &longestName,
                           &longestData, nullptr, nullptr) != ERROR_SUCCESS) {
        return variables;
    }
    std::wstring name(longestName + 1, L'\0');
    std::wstring data(longestData / sizeof(wchar_t) + 1, L'\0');
    for (DWORD index = 0;;) {
        DWORD nameLength = static_cast<DWORD>(name.size());
        DWORD bytes = static_cast<DWORD>(data.size() * sizeof(wchar_t));
        DWORD type = REG_NONE;
        const LSTATUS status = ::RegEnumValueW(key.get(), index, name.data(), &nameLength, nullptr, &type,
                                               reinterpret_cast<BYTE*>(data.data()), &bytes);
        // A value that grew since the sizes were asked: room for it, and the same index again.
        if (status == ERROR_MORE_DATA) {
            name.resize(name.size() * 2);
            data.resize(std::max<std::size_t>(data.size() * 2, bytes / sizeof(wchar_t) + 1));
            continue;
        }
        if (status != ERROR_SUCCESS) break; // ERROR_NO_MORE_ITEMS, or a key gone meanwhile
        const std::wstring_view units(data.data(), bytes / sizeof(wchar_t));
        variables.push_back({std::wstring(name.data(), nameLength), type, std::wstring(StoredText(units))});
        ++index;
    }
    return variables;
}

bool WriteIfUnchanged(PathScope scope, const StoredPath& expected, std::span<const std::wstring> entries) {
    const Platform::PathLock lock(scope);
    return StoreIfUnchanged(lock, expected, entries);
}

void BroadcastChange() noexcept {
    // USER32 is loaded here, not imported: only a write needs it, and importing it slows
    // every start. When it cannot be loaded the announcement fails silently, as it would.
    const Platform::SystemLibrary user32 = Platform::SystemLibrary::Load(L"user32.dll");
    auto* send = user32.Find<decltype(::SendMessageTimeoutW)>("SendMessageTimeoutW");
    if (send == nullptr) return;
    send(HWND_BROADCAST, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"Environment"), SMTO_ABORTIFHUNG, 1000,
         nullptr);
}

} // namespace Quillet::Lib::PathVariable

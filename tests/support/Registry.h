// Test support: exact reads and writes of registry values, and a guard that puts both
// scopes' "Path" values back as they were when a test ends.
#pragma once

#include "platform/Windows.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Quillet::Test {

inline constexpr wchar_t kUserKey[] = L"Environment";
inline constexpr wchar_t kMachineKey[] = L"SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment";

// A value exactly as stored: its type and its data as UTF-16 code units (an odd last byte
// is kept in `oddByte`).
struct StoredValue {
    DWORD type = REG_NONE;
    std::wstring data;
    bool operator==(const StoredValue&) const = default;
};

[[nodiscard]] std::optional<StoredValue> ReadValue(HKEY hive, const wchar_t* key, const wchar_t* name = L"Path");
void WriteValue(HKEY hive, const wchar_t* key, const StoredValue& value, const wchar_t* name = L"Path");
void DeleteValue(HKEY hive, const wchar_t* key, const wchar_t* name = L"Path");

// The user's Path as text with its one terminating NUL, type REG_EXPAND_SZ unless given.
void SetUserPath(const std::wstring& text, DWORD type = REG_EXPAND_SZ);
void SetMachinePath(const std::wstring& text, DWORD type = REG_EXPAND_SZ);
// The stored text less one final NUL; none when absent.
[[nodiscard]] std::optional<std::wstring> UserPathText();
[[nodiscard]] std::optional<std::wstring> MachinePathText();

// Saves both scopes' Path values on construction and restores them (or their absence) on
// destruction, whatever the test did in between.
class SavedPaths {
public:
    SavedPaths();
    ~SavedPaths();
    SavedPaths(const SavedPaths&) = delete;
    SavedPaths& operator=(const SavedPaths&) = delete;

private:
    std::optional<StoredValue> user_;
    std::optional<StoredValue> machine_;
};

// Saves every value of a key on construction; on destruction recreates the key if it is gone
// and puts every value back.
class SavedKey {
public:
    SavedKey(HKEY hive, const wchar_t* key);
    ~SavedKey();
    SavedKey(const SavedKey&) = delete;
    SavedKey& operator=(const SavedKey&) = delete;

private:
    HKEY hive_;
    const wchar_t* key_;
    std::vector<std::pair<std::wstring, StoredValue>> values_;
};

// Sets one value (a variable of an Environment key, say) while it lives; on destruction puts
// back the value that was there, or deletes it when there was none.
class ScopedValue {
public:
    ScopedValue(HKEY hive, const wchar_t* key, std::wstring name, const StoredValue& value);
    ~ScopedValue();
    ScopedValue(const ScopedValue&) = delete;
    ScopedValue& operator=(const ScopedValue&) = delete;

private:
    HKEY hive_;
    const wchar_t* key_;
    std::wstring name_;
    std::optional<StoredValue> saved_;
};

} // namespace Quillet::Test

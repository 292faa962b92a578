// Test support: registry values read and written byte for byte.
#include "tests/support/Registry.h"

#include <stdexcept>
#include <utility>

namespace Quillet::Test {

// Reads, writes and deletes single values under a hive and key, and builds on that the guards that
// put values back when they go out of scope. ReadValue and WriteValue carry the type and raw data
// together, so a terminating NUL is just part of the data. The guards read in their constructors
// and write in their destructors, where failures are swallowed. Absence travels as an empty
// optional, which SavedPaths and ScopedValue turn back into a deletion.
std::optional<StoredValue> ReadValue(HKEY hive, const wchar_t* key, const wchar_t* name) {
    HKEY handle = nullptr;
    if (::RegOpenKeyExW(hive, key, 0, KEY_READ, &handle) != ERROR_SUCCESS) return std::nullopt;
    DWORD type = 0;
    DWORD bytes = 0;
    LSTATUS status = ::RegQueryValueExW(handle, name, nullptr, &type, nullptr, &bytes);
    std::optional<StoredValue> result;
    if (status == ERROR_SUCCESS) {
        StoredValue value;
        value.type = type;
        value.data.resize((bytes + 1) / 2);
        status = ::RegQueryValueExW(handle, name, nullptr, &type, reinterpret_cast<BYTE*>(value.data.data()), &bytes);
        if (status == ERROR_SUCCESS) {
            value.data.resize(bytes / 2);
            result = value;
        }
    }
    ::RegCloseKey(handle);
    return result;
}

void WriteValue(HKEY hive, const wchar_t* key, const StoredValue& value, const wchar_t* name) {
    HKEY handle = nullptr;
    // Creates the key when it is missing and opens it otherwise, which lets SavedKey restore
    // values into a key that was deleted meanwhile.
    if (::RegCreateKeyExW(hive, key, 0, nullptr, 0, KEY_WRITE, nullptr, &handle, nullptr) != ERROR_SUCCESS) {
        throw std::runtime_error("cannot open the key for writing");
    }
    // The size comes from the string's length, so no NUL is added here: a caller that wants one
    // must include it in the data.
    LSTATUS status = ::RegSetValueExW(handle, name, 0, value.type, reinterpret_cast<const BYTE*>(value.data.data()),
                                      static_cast<DWORD>(value.data.size() * 2));
    ::RegCloseKey(handle);
    if (status != ERROR_SUCCESS) throw std::runtime_error("cannot write the value");
}

void DeleteValue(HKEY hive, const wchar_t* key, const wchar_t* name) {
    HKEY handle = nullptr;
    // A key that can't be opened counts as nothing to delete, so cleanup goes on without an error.
    if (::RegOpenKeyExW(hive, key, 0, KEY_WRITE, &handle) != ERROR_SUCCESS) return;
    ::RegDeleteValueW(handle, name);
    ::RegCloseKey(handle);
}

static std::optional<std::wstring> Text(HKEY hive, const wchar_t* key) {
    auto value = ReadValue(hive, key);
    if (!value) return std::nullopt;
    std::wstring text = value->data;
    // Takes off one NUL at most: data ending in two keeps the first, so a test can notice the
    // surplus.
    if (!text.empty() && text.back() == L'\0') text.pop_back();
    return text;
}

// The appended NUL counts towards the string's size: a text of 4 characters is stored as 5 units,
// 10 bytes.
void SetUserPath(const std::wstring& text, DWORD type) { WriteValue(HKEY_CURRENT_USER, kUserKey, {type, text + L'\0'}); }
void SetMachinePath(const std::wstring& text, DWORD type) {
    WriteValue(HKEY_LOCAL_MACHINE, kMachineKey, {type, text + L'\0'});
}
std::optional<std::wstring> UserPathText() { return Text(HKEY_CURRENT_USER, kUserKey); }
std::optional<std::wstring> MachinePathText() { return Text(HKEY_LOCAL_MACHINE, kMachineKey); }

SavedPaths::SavedPaths()
    : user_(ReadValue(HKEY_CURRENT_USER, kUserKey)), machine_(ReadValue(HKEY_LOCAL_MACHINE, kMachineKey)) {}

SavedPaths::~SavedPaths() {
    try {
        if (user_) WriteValue(HKEY_CURRENT_USER, kUserKey, *user_);
        else DeleteValue(HKEY_CURRENT_USER, kUserKey);
        if (machine_) WriteValue(HKEY_LOCAL_MACHINE, kMachineKey, *machine_);
        else DeleteValue(HKEY_LOCAL_MACHINE, kMachineKey);
    } catch (...) {
        // A destructor must not throw; the next test's guard sees what was left.
    }
}

// Keeps the key pointer and not a copy of the text, so the string must outlive the guard.
SavedKey::SavedKey(HKEY hive, const wchar_t* key) : hive_(hive), key_(key) {
    HKEY handle = nullptr;
    if (::RegOpenKeyExW(hive, key, 0, KEY_READ, &handle) != ERROR_SUCCESS) return;
    for (DWORD i = 0;; ++i) {
        wchar_t name[16384];
        // Reset on each pass, because RegEnumValueW replaces the capacity with the length of the
        // name it found.
        DWORD nameLength = 16384;
        if (::RegEnumValueW(handle, i, name, &nameLength, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        std::wstring valueName(name, nameLength);
        if (auto value = ReadValue(hive, key, valueName.c_str())) values_.emplace_back(valueName, *value);
    }
    ::RegCloseKey(handle);
}

SavedKey::~SavedKey() {
    try {
        // Values added since construction are left in place; only the saved ones are rewritten.
        for (const auto& [name, value] : values_) WriteValue(hive_, key_, value, name.c_str());
    } catch (...) {
    }
}

// The read uses name_ because the parameter has been moved from; this relies on name_ being
// declared before saved_.
ScopedValue::ScopedValue(HKEY hive, const wchar_t* key, std::wstring name, const StoredValue& value)
    : hive_(hive), key_(key), name_(std::move(name)), saved_(ReadValue(hive, key, name_.c_str())) {
    WriteValue(hive_, key_, value, name_.c_str());
}

ScopedValue::~ScopedValue() {
    try {
        if (saved_) WriteValue(hive_, key_, *saved_, name_.c_str());
        else DeleteValue(hive_, key_, name_.c_str());
    } catch (...) {
    }
}

} // namespace Quillet::Test

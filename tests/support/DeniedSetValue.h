// Test support: denies KEY_SET_VALUE on the user's Environment key to everyone while it
// lives, so that a write of the user's PATH is refused for real; the key's own access rules
// come back at scope end.
#pragma once

#include "tests/support/Registry.h"

#include <aclapi.h>

namespace Quillet::Test {

class DeniedSetValue {
public:
    DeniedSetValue() {
        HKEY key = nullptr;
        if (::RegOpenKeyExW(HKEY_CURRENT_USER, kUserKey, 0, READ_CONTROL | WRITE_DAC, &key) != ERROR_SUCCESS) return;
        key_ = key;
        PSECURITY_DESCRIPTOR sd = nullptr;
        PACL old = nullptr;
        ::GetSecurityInfo(key_, SE_REGISTRY_KEY, DACL_SECURITY_INFORMATION, nullptr, nullptr, &old, nullptr, &sd);
        saved_ = sd;
        oldDacl_ = old;
        EXPLICIT_ACCESSW deny{};
        wchar_t everyone[] = L"EVERYONE";
        ::BuildExplicitAccessWithNameW(&deny, everyone, KEY_SET_VALUE, DENY_ACCESS, NO_INHERITANCE);
        PACL acl = nullptr;
        ::SetEntriesInAclW(1, &deny, old, &acl);
        active_ = ::SetSecurityInfo(key_, SE_REGISTRY_KEY, DACL_SECURITY_INFORMATION, nullptr, nullptr, acl,
                                    nullptr) == ERROR_SUCCESS;
        ::LocalFree(acl);
    }
    ~DeniedSetValue() {
        if (!key_) return;
        ::SetSecurityInfo(key_, SE_REGISTRY_KEY, DACL_SECURITY_INFORMATION, nullptr, nullptr, oldDacl_, nullptr);
        ::LocalFree(saved_);
        ::RegCloseKey(key_);
    }
    DeniedSetValue(const DeniedSetValue&) = delete;
    DeniedSetValue& operator=(const DeniedSetValue&) = delete;

    // Whether the deny rule is in place.
    [[nodiscard]] bool Active() const noexcept { return active_; }

private:
    HKEY key_ = nullptr;
    PSECURITY_DESCRIPTOR saved_ = nullptr;
    PACL oldDacl_ = nullptr;
    bool active_ = false;
};

} // namespace Quillet::Test

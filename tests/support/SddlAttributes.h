// Test support: SECURITY_ATTRIBUTES built from SDDL text, for the named objects that the lock
// tests and their helper program make with access rules of their own. Header-only, so that a
// helper program can use it without the rest of the support library.
#pragma once

#include "platform/Windows.h"

#include <sddl.h>

#include <memory>

namespace Quillet::Test {

class SddlAttributes {
public:
    explicit SddlAttributes(const wchar_t* sddl) noexcept {
        PSECURITY_DESCRIPTOR descriptor = nullptr;
        if (::ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1, &descriptor, nullptr)) {
            descriptor_.reset(descriptor);
        }
        attributes_.lpSecurityDescriptor = descriptor_.get();
    }

    // None when the text is no security descriptor: never the default rules in its place.
    [[nodiscard]] SECURITY_ATTRIBUTES* get() noexcept { return descriptor_ ? &attributes_ : nullptr; }

private:
    struct LocalFreeDeleter {
        void operator()(void* memory) const noexcept { ::LocalFree(memory); }
    };
    std::unique_ptr<void, LocalFreeDeleter> descriptor_;
    SECURITY_ATTRIBUTES attributes_{sizeof(SECURITY_ATTRIBUTES), nullptr, FALSE};
};

// Anyone may use the object, an unelevated process too: the medium label lets one in that an
// elevated process made.
inline constexpr wchar_t kAnyoneSddl[] = L"D:(A;;GA;;;WD)S:(ML;;NW;;;ME)";

} // namespace Quillet::Test

// Scope-bound owners of Win32 handles: one move-only type per kind of handle, closed on
// every way out of the scope that holds it.
#pragma once

#include "platform/Windows.h"

#include <utility>

namespace Quillet::Platform {

// Traits supplies the handle type, the empty value, the validity test and the closing call, so the
// ownership rules are written once. Copying is deleted and moving empties the source, so a handle
// passes between owners and is closed once.
template <class Traits> class ScopedHandle {
public:
    using Handle = typename Traits::Handle;

    ScopedHandle() noexcept = default;
    explicit ScopedHandle(Handle handle) noexcept : handle_(handle) {}
    ScopedHandle(const ScopedHandle&) = delete;
    ScopedHandle& operator=(const ScopedHandle&) = delete;
    ScopedHandle(ScopedHandle&& other) noexcept : handle_(other.release()) {}
    ScopedHandle& operator=(ScopedHandle&& other) noexcept {
        if (this != &other) reset(other.release());
        return *this;
    }
    ~ScopedHandle() { reset(); }

    [[nodiscard]] Handle get() const noexcept { return handle_; }
    // The caller takes over closing the handle; this owner is left empty, so its destructor closes
    // nothing.
    [[nodiscard]] Handle release() noexcept { return std::exchange(handle_, Traits::Invalid()); }
    // Stores the new handle before closing the old one, so handle must not be the one already held
    // here. With no argument it just empties the owner.
    void reset(Handle handle = Traits::Invalid()) noexcept {
        Handle old = std::exchange(handle_, handle);
        if (Traits::IsValid(old)) Traits::Close(old);
    }
    // For out-parameters of Win32 calls: releases what is held and hands out the slot.
    [[nodiscard]] Handle* put() noexcept {
        // Closes the held handle first, since the Win32 call writes straight into the slot and
        // would overwrite it.
        reset();
        return &handle_;
    }
    explicit operator bool() const noexcept { return Traits::IsValid(handle_); }

private:
    Handle handle_ = Traits::Invalid();
};

struct KernelHandleTraits {
    using Handle = HANDLE;
    static Handle Invalid() noexcept { return nullptr; }
    // Win32 calls differ in how they report failure: CreateFileW returns INVALID_HANDLE_VALUE,
    // CreateEventW null. Both count as empty here.
    static bool IsValid(Handle h) noexcept { return h != nullptr && h != INVALID_HANDLE_VALUE; }
    static void Close(Handle h) noexcept { ::CloseHandle(h); }
};

struct RegistryKeyTraits {
    using Handle = HKEY;
    static Handle Invalid() noexcept { return nullptr; }
    static bool IsValid(Handle h) noexcept { return h != nullptr; }
    static void Close(Handle h) noexcept { ::RegCloseKey(h); }
};

struct FindHandleTraits {
    using Handle = HANDLE;
    static Handle Invalid() noexcept { return INVALID_HANDLE_VALUE; }
    static bool IsValid(Handle h) noexcept { return h != INVALID_HANDLE_VALUE && h != nullptr; }
    // Search handles from FindFirstFileW must be closed by FindClose, not CloseHandle.
    static void Close(Handle h) noexcept { ::FindClose(h); }
};

using ScopedKernelHandle = ScopedHandle<KernelHandleTraits>;
using ScopedKey = ScopedHandle<RegistryKeyTraits>;
using ScopedFindHandle = ScopedHandle<FindHandleTraits>;

} // namespace Quillet::Platform

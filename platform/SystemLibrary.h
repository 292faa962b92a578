// SystemLibrary: a system DLL loaded when a command first needs it, instead of imported by
// the executable. Each imported DLL costs every start of the program (USER32 alone makes a
// do-nothing process half again as slow), so the ones that serve a single command are
// loaded here, from the system directory only, and freed when the owner goes out of scope.
#pragma once

#include "platform/ScopedHandle.h"

namespace Quillet::Platform {

struct ModuleTraits {
    using Handle = HMODULE;
    static Handle Invalid() noexcept { return nullptr; }
    static bool IsValid(Handle h) noexcept { return h != nullptr; }
    static void Close(Handle h) noexcept { ::FreeLibrary(h); }
};

using ScopedModule = ScopedHandle<ModuleTraits>;

class SystemLibrary {
public:
    // Loads name (e.g. L"user32.dll") from the system directory, never the search path;
    // an empty owner when it cannot be loaded (GetLastError tells why).
    [[nodiscard]] static SystemLibrary Load(const wchar_t* name) noexcept;

    explicit operator bool() const noexcept { return static_cast<bool>(module_); }

    // The exported function of that name as a pointer of type Function (a function type),
    // or null when the library is not loaded or does not export it. Valid while this owner
    // lives.
    template <class Function> [[nodiscard]] Function* Find(const char* name) const noexcept {
        if (!module_) return nullptr;
        // Through a pointer to a function of no arguments, the one conversion GCC accepts
        // between function pointer types without a warning.
        return reinterpret_cast<Function*>(reinterpret_cast<void (*)()>(::GetProcAddress(module_.get(), name)));
    }

private:
    ScopedModule module_;
};

} // namespace Quillet::Platform

// Win32 only: loading a system DLL from the system directory.
#include "platform/SystemLibrary.h"

namespace Quillet::Platform {

SystemLibrary SystemLibrary::Load(const wchar_t* name) noexcept {
    SystemLibrary library;
    library.module_.reset(::LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
    return library;
}

} // namespace Quillet::Platform

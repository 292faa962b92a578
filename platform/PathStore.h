// Win32 only: opening the registry key of a PATH scope.
#pragma once

#include "lib/Enums.h"
#include "lib/PathVariable.h"
#include "platform/ScopedHandle.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace Quillet::Platform {
class PathLock;
}

namespace Quillet::Lib::PathVariable {

// The scope's Environment key, for reading or for reading and writing; an empty owner when
// it cannot be opened for a reason other than a refused access (a missing key is never
// created). Raises AccessDeniedError or UnreachableCaseError.
[[nodiscard]] Platform::ScopedKey OpenKey(PathScope scope, bool writable);

// One value of a scope's Environment key: a variable that every new process gets.
struct StoredVariable {
    std::wstring name;
    std::uint32_t type = 0; // REG_SZ, REG_EXPAND_SZ, or another type, which defines nothing
    std::wstring text;      // the data before its first NUL, references unexpanded
};

// Every value of the scope's Environment key in the registry's order; none when the key
// cannot be opened or read, since a variable that cannot be read changes nothing.
[[nodiscard]] std::vector<StoredVariable> ReadVariables(PathScope scope);

// WriteIfUnchanged for a caller that holds the scope's lock already (and read `expected`
// under it): re-reads, compares and stores, or returns false having stored nothing. Raises
// ValueNotTextError, storing nothing, when `expected` is a value of a type other than text.
[[nodiscard]] bool StoreIfUnchanged(const Platform::PathLock& lock, const StoredPath& expected,
                                    std::span<const std::wstring> entries);

} // namespace Quillet::Lib::PathVariable

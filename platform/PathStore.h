// Win32 only: opening the registry key of a PATH scope.
#pragma once

#include "lib/Enums.h"
#include "platform/ScopedHandle.h"

namespace Quillet::Lib::PathVariable {

// The scope's Environment key, for reading or for reading and writing; an empty owner when
// it cannot be opened for a reason other than a refused access (a missing key is never
// created). Raises AccessDeniedError or UnreachableCaseError.
[[nodiscard]] Platform::ScopedKey OpenKey(PathScope scope, bool writable);

} // namespace Quillet::Lib::PathVariable

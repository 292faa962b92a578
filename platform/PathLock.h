// Win32 only: the critical section that every quillet process enters to re-read and store a
// scope's PATH, so that two of them never both write over one value they read.
#pragma once

#include "lib/Enums.h"
#include "platform/ScopedHandle.h"

#include <string>

namespace Quillet::Platform {

// Holds a scope's named mutex from construction to destruction, or nothing when the mutex
// could not be had. Not having it leaves the caller's compare of the stored value alone to
// guard the write, which it does anyway: another program (no quillet) takes no lock.
class PathLock {
public:
    explicit PathLock(Lib::PathScope scope) noexcept;
    ~PathLock();
    PathLock(const PathLock&) = delete;
    PathLock& operator=(const PathLock&) = delete;

    [[nodiscard]] bool Held() const noexcept { return held_; }

private:
    ScopedKernelHandle mutex_;
    bool held_ = false;
};

// The mutex's name: one for the machine's PATH, one per user (by SID) for a user's. Empty when
// the user's SID cannot be had.
[[nodiscard]] std::wstring PathLockName(Lib::PathScope scope);

} // namespace Quillet::Platform

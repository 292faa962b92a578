// Win32 only: the critical section that every quillet process enters to store a scope's PATH:
// there it reads the value again and stores only if it is still the one it planned from, so
// that two of them never both write over one value they read. Reading and planning need no
// lock, and a command that stores nothing never takes it.
#pragma once

#include "lib/Enums.h"
#include "platform/ScopedHandle.h"

#include <cstdint>
#include <string>

namespace Quillet::Platform {

// How long one command may wait for the lock, in all of its waits together: a holder that
// keeps it longer hangs, or is another program squatting on the name, and waiting again and
// again for it would only stall the command more.
class LockBudget {
public:
    [[nodiscard]] std::uint32_t LeftMs() const noexcept { return leftMs_; }
    void Spend(std::uint64_t ms) noexcept { leftMs_ = ms >= leftMs_ ? 0 : leftMs_ - static_cast<std::uint32_t>(ms); }

private:
    std::uint32_t leftMs_ = 10'000;
};

// Holds a scope's named mutex from construction to destruction. Raises
// Lib::LockUnavailableError, holding nothing, when the mutex cannot be had: its name cannot be
// opened or created, names something else, may not be opened, or is not had within what is
// left of the budget. Nothing is stored without it: the compare before a store cannot stop
// two writers that both passed it.
class PathLock {
public:
    PathLock(Lib::PathScope scope, LockBudget& budget);
    // With a budget of its own, for a caller that takes the lock once.
    explicit PathLock(Lib::PathScope scope);
    ~PathLock();
    PathLock(const PathLock&) = delete;
    PathLock& operator=(const PathLock&) = delete;

    [[nodiscard]] Lib::PathScope Scope() const noexcept { return scope_; }

private:
    void Take(LockBudget& budget);

    Lib::PathScope scope_;
    ScopedKernelHandle mutex_;
};

// The mutex's name: one for the machine's PATH, one per user (by SID) for a user's. Empty when
// the user's SID cannot be had.
[[nodiscard]] std::wstring PathLockName(Lib::PathScope scope);

} // namespace Quillet::Platform

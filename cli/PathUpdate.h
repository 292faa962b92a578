// How the commands that rewrite PATH meet other programs that change it: each works out its
// new list from the value it read, without the lock, and the list is stored only under the lock
// and only if the value is still the one it was worked out from. Otherwise the command works it
// out again from the new value, so that another program's change is never written over. A
// command that stores nothing takes no lock and waits for none.
#pragma once

#include "lib/Enums.h"
#include "lib/PathVariable.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace Quillet::Cli {

// What one pass of a command decided, from the entries it read.
struct PathChange {
    std::optional<Lib::EntryList> entries; // the list to store; none: nothing to store
    std::wstring notice;                   // said also when the store then fails (remove's missing paths)
    std::wstring report;                   // said after the store, or at once when there is none
    int exitCode = 1;
};

// Nothing to store: one line (CR LF added), or nothing for an empty text, and the exit code.
[[nodiscard]] PathChange NoChange(std::wstring_view line, int exitCode);

// What a command does with the entries it read. It may run under the scope's lock, so it works
// in memory only; none means that it needs the file system first (see PathProbe).
using PathPlan = std::function<std::optional<PathChange>(const Lib::EntryList&)>;
// Asks the file system what a plan needs to know about the entries (prune's statuses), without
// the lock: a directory on a share that does not answer can take seconds.
using PathProbe = std::function<void(const Lib::EntryList&)>;

// Reads the scope's PATH and asks plan what to do with its entries, without the lock: a plan
// that stores nothing (a dry run, or an outcome that changes nothing) is reported at once,
// whoever holds the lock's name. A plan that stores takes the scope's lock, once a pass:
// re-reads, plans again from the new value if another quillet stored meanwhile, and stores
// only if nothing changed between that read and the store. The lock is never held across a
// probe, the change announcement or output. A plan that needs a probe lets the lock go, probes
// and starts a new pass, as often as new entries turn up; a failed compare (a program that
// takes no lock wrote PATH) starts one too, five at most. Then announces the change, prints the
// notice and the report of the pass that counted, once, and returns its exit code; after five
// failed compares, says so and returns 1 with nothing stored. Raises Lib::LockUnavailableError,
// storing nothing, when the lock cannot be had within the command's budget for all its waits.
[[nodiscard]] int UpdatePath(Lib::PathScope scope, const PathPlan& plan, const PathProbe& probe = {});

// The one line a screen gives when PATH changed while it was open and nothing was stored.
inline constexpr std::wstring_view kChangedWhileOpen =
    L"PATH was changed by another program while this screen was open, so nothing was changed.\r\n";

} // namespace Quillet::Cli

// The read-plan-store loop of the commands that rewrite PATH (see PathUpdate.h).
#include "cli/PathUpdate.h"

#include "cli/Messages.h"
#include "cli/Program.h"
#include "platform/Output.h"
#include "platform/PathLock.h"
#include "platform/PathStore.h"
#include "platform/TestSeams.h"

#include <optional>
#include <utility>

namespace Quillet::Cli {
namespace {

// quillet processes store one at a time, and a pass plans again under the lock from whatever
// another one stored meanwhile, so its compare fails only when a program that takes no lock
// writes PATH between the read under the lock and the store; several in a row mean one that
// keeps writing.
constexpr int kFailedCompares = 5;

// The value and the entries a plan works from.
struct Snapshot {
    Lib::StoredPath value;
    Lib::EntryList entries;
};

Snapshot SnapshotOf(Lib::StoredPath value) {
    Lib::EntryList entries = Lib::PathVariable::Split(Lib::PathVariable::TextOf(value));
    return {std::move(value), std::move(entries)};
}

} // namespace

PathChange NoChange(std::wstring_view line, int exitCode) {
    PathChange change;
    if (!line.empty()) change.report.append(line).append(L"\r\n");
    change.exitCode = exitCode;
    return change;
}

int UpdatePath(Lib::PathScope scope, const PathPlan& plan, const PathProbe& probe) {
    Platform::LockBudget budget;
    for (int failed = 0; failed < kFailedCompares;) {
        Snapshot read = SnapshotOf(Lib::PathVariable::ReadStored(scope));
        std::optional<PathChange> change = plan(read.entries);
        bool stored = false;
        if (change && change->entries) {
            try {
                const Platform::PathLock lock(scope, budget);
                // What other quillet processes stored while this one planned or waited is
                // planned from here, under the lock, so that it costs no pass.
                Lib::StoredPath now = Lib::PathVariable::ReadStored(scope);
                if (now != read.value) {
                    read = SnapshotOf(std::move(now));
                    change = plan(read.entries);
                }
                if (change && change->entries) {
                    Platform::TestSeams::Reach(Platform::TestSeams::Point::BeforeStore, scope);
                    stored = Lib::PathVariable::StoreIfUnchanged(lock, read.value, *change->entries);
                }
            } catch (...) {
                // A refused store is reported by the caller; what was noticed still counts.
                if (change) Platform::WriteOut(change->notice);
                throw;
            }
        }
        if (!change) {
            // New entries to ask about: progress, not a failed pass.
            probe(read.entries);
            continue;
        }
        if (change->entries && !stored) {
            ++failed;
            continue;
        }
        if (stored) {
            Platform::TestSeams::Reach(Platform::TestSeams::Point::Broadcast, scope);
            Lib::PathVariable::BroadcastChange();
        }
        Platform::TestSeams::Reach(Platform::TestSeams::Point::Output, scope);
        Platform::WriteOut(change->notice + change->report);
        return change->exitCode;
    }
    WriteLine(L"Could not change the " + std::wstring(Program::ScopeWord(scope)) +
              L" PATH: another program kept changing it.");
    return 1;
}

} // namespace Quillet::Cli

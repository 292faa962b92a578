// The read-plan-store loop of the commands that rewrite PATH (see PathUpdate.h).
#include "cli/PathUpdate.h"

#include "cli/Messages.h"
#include "cli/Program.h"
#include "platform/Output.h"
#include "platform/PathLock.h"
#include "platform/PathStore.h"
#include "platform/TestSeams.h"

#include <optional>

namespace Quillet::Cli {
namespace {

// Every pass reads under the lock, so quillet processes go one at a time and never meet each
// other's changes; a pass meets a change only when a program that takes no lock writes PATH
// between its read and its store, and several in a row mean one that keeps writing.
constexpr int kAttempts = 5;

} // namespace

PathChange NoChange(std::wstring_view line, int exitCode) {
    PathChange change;
    if (!line.empty()) change.report.append(line).append(L"\r\n");
    change.exitCode = exitCode;
    return change;
}

int UpdatePath(Lib::PathScope scope, const PathPlan& plan, const PathProbe& probe) {
    Platform::LockBudget budget;
    Lib::EntryList entries;
    if (probe) {
        entries = Lib::PathVariable::Split(Lib::PathVariable::Read(scope));
        probe(entries);
    }
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        std::optional<PathChange> change;
        bool stored = false;
        try {
            const Platform::PathLock lock(scope, budget);
            const Lib::StoredPath value = Lib::PathVariable::ReadStored(scope);
            entries = Lib::PathVariable::Split(Lib::PathVariable::TextOf(value));
            change = plan(entries);
            if (change && change->entries) {
                Platform::TestSeams::Reach(Platform::TestSeams::Point::BeforeStore, scope);
                stored = Lib::PathVariable::StoreIfUnchanged(lock, value, *change->entries);
            }
        } catch (...) {
            // A refused store is reported by the caller; what was noticed still counts.
            if (change) Platform::WriteOut(change->notice);
            throw;
        }
        if (!change) {
            probe(entries);
            continue;
        }
        if (change->entries && !stored) continue;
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

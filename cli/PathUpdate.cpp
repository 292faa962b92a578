// The read-plan-store loop of the commands that rewrite PATH (see PathUpdate.h).
#include "cli/PathUpdate.h"

#include "cli/Messages.h"
#include "cli/Program.h"
#include "platform/Output.h"
#include "platform/PathLock.h"

#include <optional>

namespace Quillet::Cli {
namespace {

// The first pass takes the scope's lock only around its re-read and store; a pass after it
// holds the lock from its read on, so that quillet processes that met each other's changes go
// one at a time instead of meeting again. A later pass then meets a change only when some
// other program writes PATH meanwhile, and several in a row mean one that keeps writing.
constexpr int kAttempts = 5;

} // namespace

PathChange NoChange(std::wstring_view line, int exitCode) {
    PathChange change;
    if (!line.empty()) change.report.append(line).append(L"\r\n");
    change.exitCode = exitCode;
    return change;
}

int UpdatePath(Lib::PathScope scope, const std::function<PathChange(const Lib::EntryList&)>& plan) {
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        std::optional<Platform::PathLock> lock;
        if (attempt > 0) lock.emplace(scope);
        const Lib::StoredPath stored = Lib::PathVariable::ReadStored(scope);
        const PathChange change = plan(Lib::PathVariable::Split(Lib::PathVariable::TextOf(stored)));
        if (change.entries) {
            bool written = false;
            try {
                written = Lib::PathVariable::WriteIfUnchanged(scope, stored, *change.entries);
            } catch (...) {
                // A refused store is reported by the caller; what was noticed still counts.
                Platform::WriteOut(change.notice);
                throw;
            }
            if (!written) continue;
            Lib::PathVariable::BroadcastChange();
        }
        Platform::WriteOut(change.notice + change.report);
        return change.exitCode;
    }
    WriteLine(L"Could not change the " + std::wstring(Program::ScopeWord(scope)) +
              L" PATH: another program kept changing it.");
    return 1;
}

} // namespace Quillet::Cli

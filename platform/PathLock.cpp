// Win32 only: the named mutex behind PathLock. It lives in the Global namespace, so that
// quillet processes of every session meet in it, and carries its own access rules: the
// default ones of an elevated process would shut out the same user's unelevated processes.
#include "platform/PathLock.h"

#include "lib/Errors.h"
#include "platform/Windows.h"

#include <sddl.h>

#include <memory>

namespace Quillet::Platform {
namespace {

struct LocalFreeDeleter {
    void operator()(void* memory) const noexcept { ::LocalFree(memory); }
};

// The SID of the user the process runs as, as text (S-1-5-21-...); empty when it cannot be had.
std::wstring UserSid() {
    ScopedKernelHandle token;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, token.put())) return {};
    alignas(TOKEN_USER) unsigned char buffer[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE];
    DWORD size = 0;
    if (!::GetTokenInformation(token.get(), TokenUser, buffer, sizeof buffer, &size)) return {};
    wchar_t* text = nullptr;
    if (!::ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid, &text)) return {};
    const std::unique_ptr<wchar_t, LocalFreeDeleter> owned(text);
    return text;
}

// The mutex's name and who may take it: those who may write the scope's PATH. The machine's:
// administrators and the system; a user's: that user, elevated or not. The user's medium label
// lets an unelevated process in when an elevated one made the mutex, and keeps every process
// below medium integrity from opening it or waiting on it (no read, write or execute up), so
// that a sandboxed program cannot hold quillet off. Empty without the user's SID.
struct LockSpec {
    std::wstring name;
    std::wstring rules; // security descriptor, in SDDL
};

LockSpec SpecOf(Lib::PathScope scope) {
    if (scope == Lib::PathScope::Machine) return {L"Global\\quillet-path-machine", L"D:P(A;;GA;;;BA)(A;;GA;;;SY)"};
    const std::wstring sid = UserSid();
    if (sid.empty()) return {};
    return {L"Global\\quillet-path-user-" + sid, L"D:P(A;;GA;;;" + sid + L")(A;;GA;;;SY)S:(ML;;NWNRNX;;;ME)"};
}

Lib::LockUnavailableError Unavailable(Lib::PathScope scope) {
    return Lib::LockUnavailableError(L"The lock that guards the " + std::wstring(Lib::MemberName(scope).value_or(L"")) +
                                     L" PATH could not be had.");
}

} // namespace

std::wstring PathLockName(Lib::PathScope scope) { return SpecOf(scope).name; }

PathLock::PathLock(Lib::PathScope scope, LockBudget& budget) : scope_(scope) { Take(budget); }

PathLock::PathLock(Lib::PathScope scope) : scope_(scope) {
    LockBudget budget;
    Take(budget);
}

void PathLock::Take(LockBudget& budget) {
    const Lib::PathScope scope = scope_;
    const LockSpec spec = SpecOf(scope);
    if (spec.name.empty()) throw Unavailable(scope);
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(spec.rules.c_str(), SDDL_REVISION_1, &descriptor,
                                                                nullptr)) {
        descriptor = nullptr;
    }
    const std::unique_ptr<void, LocalFreeDeleter> ownedDescriptor(descriptor);
    SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor, FALSE};
    // Fails when another program made the name first as something else (an event, say) or
    // with rules that shut us out: then there is no lock to take.
    mutex_.reset(::CreateMutexExW(descriptor != nullptr ? &attributes : nullptr, spec.name.c_str(), 0,
                                  SYNCHRONIZE | MUTEX_MODIFY_STATE));
    if (!mutex_) throw Unavailable(scope);
    const ULONGLONG start = ::GetTickCount64();
    const DWORD wait = ::WaitForSingleObject(mutex_.get(), budget.LeftMs());
    budget.Spend(::GetTickCount64() - start);
    // An abandoned mutex: its holder died inside the critical section, and the re-read and
    // compare before the store tell whether it wrote; taking it over is safe.
    if (wait != WAIT_OBJECT_0 && wait != WAIT_ABANDONED) {
        mutex_.reset();
        throw Unavailable(scope);
    }
}

PathLock::~PathLock() { ::ReleaseMutex(mutex_.get()); }

} // namespace Quillet::Platform

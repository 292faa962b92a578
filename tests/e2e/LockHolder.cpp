// Holds the name of the lock that guards a PATH as another program might, for the lock tests:
//
//   lock_holder NAME HOW READY STOP PARENT
//
// makes the object NAME as HOW says, then sets the event READY and keeps the object until the
// event STOP is set or the process PARENT (the test, by id) ends, so that a test that fails
// leaves nothing behind. HOW is one of
//   mutex    a mutex that anyone may take, owned until the end and then released;
//   denied   a mutex whose rules let no one open it (an empty DACL), owned, then released;
//   event    an event, so that the name names no mutex;
//   abandon  a mutex that anyone may take, owned and never released: the holder ends owning
//            it, which abandons it. Only a handle of the test's keeps it alive after that.
// The object must be new: one left from before would not be what HOW says. Exit codes: 0 held
// as asked, 2 a bad command line, 3 READY, STOP or PARENT cannot be opened, 4 NAME cannot be
// made; the failing call's error on standard error.
#include "platform/ScopedHandle.h"
#include "platform/Windows.h"
#include "tests/support/SddlAttributes.h"

#include <cstdio>
#include <cwchar>
#include <string_view>

namespace {

using Quillet::Platform::ScopedKernelHandle;

enum class How { Mutex, Denied, Event, Abandon };

bool ParseHow(std::wstring_view text, How& how) {
    if (text == L"mutex") how = How::Mutex;
    else if (text == L"denied") how = How::Denied;
    else if (text == L"event") how = How::Event;
    else if (text == L"abandon") how = How::Abandon;
    else return false;
    return true;
}

int Fail(int code, const char* what) {
    std::fprintf(stderr, "lock_holder: %s failed, error %lu\n", what, ::GetLastError());
    return code;
}

// The object as HOW says, owned when it is a mutex; empty when it cannot be made new.
ScopedKernelHandle Make(How how, const wchar_t* name) {
    // Set only when the name existed: cleared first, so that a new object is told apart.
    ::SetLastError(ERROR_SUCCESS);
    if (how == How::Event) {
        ScopedKernelHandle event(::CreateEventW(nullptr, TRUE, FALSE, name));
        if (event && ::GetLastError() == ERROR_ALREADY_EXISTS) return {};
        return event;
    }
    Quillet::Test::SddlAttributes rules(how == How::Denied ? L"D:P" : Quillet::Test::kAnyoneSddl);
    if (rules.get() == nullptr) return {};
    // Its maker is given the handle whatever the rules say, and owns it from the start.
    ScopedKernelHandle mutex(::CreateMutexW(rules.get(), TRUE, name));
    if (mutex && ::GetLastError() == ERROR_ALREADY_EXISTS) return {};
    return mutex;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    How how{};
    wchar_t* end = nullptr;
    if (argc != 6 || !ParseHow(argv[2], how)) return 2;
    const unsigned long parentId = std::wcstoul(argv[5], &end, 10);
    if (end == argv[5] || *end != L'\0') return 2;

    const ScopedKernelHandle ready(::OpenEventW(EVENT_MODIFY_STATE, FALSE, argv[3]));
    if (!ready) return Fail(3, "OpenEvent (ready)");
    const ScopedKernelHandle stop(::OpenEventW(SYNCHRONIZE, FALSE, argv[4]));
    if (!stop) return Fail(3, "OpenEvent (stop)");
    const ScopedKernelHandle parent(::OpenProcess(SYNCHRONIZE, FALSE, parentId));
    if (!parent) return Fail(3, "OpenProcess");

    ScopedKernelHandle held = Make(how, argv[1]);
    if (!held) return Fail(4, "making the object");
    if (!::SetEvent(ready.get())) return Fail(3, "SetEvent");

    const HANDLE ends[] = {stop.get(), parent.get()};
    ::WaitForMultipleObjects(2, ends, FALSE, INFINITE);
    // An abandoned mutex is one whose owner ended without this.
    if (how == How::Mutex || how == How::Denied) ::ReleaseMutex(held.get());
    return 0;
}

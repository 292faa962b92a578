// The test build's seams (platform/TestSeams.h), driven by the environment of the process:
//   QUILLET_SEAM_MEDDLE=<text>  at the first store, just before it and under the lock, <text>
//                               is appended to the scope's Path as another program would
//                               append it, so that the pass meets a change and another follows;
//   QUILLET_SEAM_SLOW=<point>:<ms>  once that has happened (at once without a meddle), every
//                               reach of <point> (probe, broadcast or output) sleeps <ms>;
//   QUILLET_SEAM_SIGNAL=<name>  the named event is set as each such sleep begins, so that a
//                               test knows when the slow part is under way.
#include "platform/TestSeams.h"

#include "platform/ScopedHandle.h"
#include "platform/Windows.h"

#include <cwchar>
#include <optional>
#include <string>

namespace Quillet::Platform::TestSeams {
namespace {

bool g_meddled = false;

std::optional<std::wstring> Variable(const wchar_t* name) {
    wchar_t buffer[32768];
    const DWORD length = ::GetEnvironmentVariableW(name, buffer, static_cast<DWORD>(std::size(buffer)));
    if (length == 0 || length >= std::size(buffer)) return std::nullopt;
    return std::wstring(buffer, length);
}

const wchar_t* NameOf(Point point) {
    switch (point) {
    case Point::BeforeStore: return L"store";
    case Point::Probe: return L"probe";
    case Point::Broadcast: return L"broadcast";
    case Point::Output: return L"output";
    }
    return L"";
}

void Meddle(Lib::PathScope scope, const std::wstring& text) {
    const bool machine = scope == Lib::PathScope::Machine;
    ScopedKey key;
    if (::RegOpenKeyExW(machine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER,
                        machine ? L"SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment" : L"Environment",
                        0, KEY_QUERY_VALUE | KEY_SET_VALUE, key.put()) != ERROR_SUCCESS) {
        return;
    }
    DWORD bytes = 0;
    if (::RegQueryValueExW(key.get(), L"Path", nullptr, nullptr, nullptr, &bytes) != ERROR_SUCCESS) return;
    std::wstring value(bytes / sizeof(wchar_t), L'\0');
    if (::RegQueryValueExW(key.get(), L"Path", nullptr, nullptr, reinterpret_cast<BYTE*>(value.data()), &bytes) !=
        ERROR_SUCCESS) {
        return;
    }
    value.resize(value.find(L'\0') == std::wstring::npos ? value.size() : value.find(L'\0'));
    value += text;
    ::RegSetValueExW(key.get(), L"Path", 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                     static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
}

} // namespace

void Reach(Point point, Lib::PathScope scope) {
    const std::optional<std::wstring> meddle = Variable(L"QUILLET_SEAM_MEDDLE");
    if (point == Point::BeforeStore) {
        if (meddle && !g_meddled) Meddle(scope, *meddle);
        g_meddled = true;
        return;
    }
    if (meddle && !g_meddled) return;
    const std::optional<std::wstring> slow = Variable(L"QUILLET_SEAM_SLOW");
    if (!slow) return;
    const std::size_t colon = slow->find(L':');
    if (colon == std::wstring::npos || slow->substr(0, colon) != NameOf(point)) return;
    if (const std::optional<std::wstring> signal = Variable(L"QUILLET_SEAM_SIGNAL")) {
        const ScopedKernelHandle event(::OpenEventW(EVENT_MODIFY_STATE, FALSE, signal->c_str()));
        if (event) ::SetEvent(event.get());
    }
    ::Sleep(static_cast<DWORD>(std::wcstoul(slow->c_str() + colon + 1, nullptr, 10)));
}

} // namespace Quillet::Platform::TestSeams

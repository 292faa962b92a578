// The registry's variables set in the process's environment as Windows builds a new
// process's, for each scope: which names each step sets, in which order, and which names it
// leaves to the process.
#include "lib/Enums.h"
#include "platform/Environment.h"
#include "tests/lib/ScopedVariable.h"
#include "tests/support/Process.h"
#include "tests/support/Registry.h"

#include <gtest/gtest.h>

#include <list>
#include <optional>
#include <string>

namespace {

using namespace Quillet::Test;
using Quillet::Lib::PathScope;

std::optional<std::wstring> Variable(const wchar_t* name) {
    const DWORD needed = ::GetEnvironmentVariableW(name, nullptr, 0);
    if (needed == 0) return std::nullopt;
    std::wstring value(needed, L'\0');
    value.resize(::GetEnvironmentVariableW(name, value.data(), needed));
    return value;
}

StoredValue PlainText(const std::wstring& text) { return {REG_SZ, text + L'\0'}; }

// This console's values, as a console opened before the registry changed holds them; put
// back as they were when it goes.
class ConsoleValues {
public:
    ConsoleValues() {
        for (const auto& [name, value] : std::initializer_list<std::pair<const wchar_t*, const wchar_t*>>{
                 {L"QUILLET_HOME", nullptr},
                 {L"QUILLET_BASE", L"C:\\console"},
                 {L"QUILLET_USER_HOME", nullptr},
                 {L"QUILLET_USER_ONLY", L"C:\\console-user-only"},
                 {L"QUILLET_EMPTY", L"C:\\console-empty"},
                 {L"QUILLET_NUMBER", nullptr},
                 {L"QUILLET_NAME", L"C:\\console-name"},
                 {L"QUILLET_CUT", nullptr},
                 {L"QUILLET_CONSOLE_ONLY", L"C:\\console-only"},
             }) {
            values_.emplace_back(name, value ? std::optional<std::wstring>(value) : std::nullopt);
        }
    }

private:
    std::list<ScopedVariable> values_;
};

TEST(UseVariablesOfTest, EachScopeGetsWhatANewProcessGets) {
    SavedPaths saved;
    std::list<ScopedValue> registry;
    const auto machine = [&](const wchar_t* name, const StoredValue& value) {
        registry.emplace_back(HKEY_LOCAL_MACHINE, kMachineKey, name, value);
    };
    const auto user = [&](const wchar_t* name, const StoredValue& value) {
        registry.emplace_back(HKEY_CURRENT_USER, kUserKey, name, value);
    };
    // The REG_EXPAND_SZ value comes first in its key; it is still expanded after every REG_SZ
    // value of its scope.
    machine(L"QUILLET_HOME", {REG_EXPAND_SZ, L"%QUILLET_BASE%\\home"});
    machine(L"QUILLET_BASE", PlainText(L"C:\\machine"));
    user(L"QUILLET_BASE", PlainText(L"C:\\user"));
    user(L"QUILLET_USER_HOME", {REG_EXPAND_SZ, L"%QUILLET_BASE%\\home"});
    user(L"QUILLET_USER_ONLY", PlainText(L"C:\\user-only"));
    // What the registry holds that defines no variable.
    user(L"QUILLET_EMPTY", PlainText(L""));
    user(L"QUILLET_NUMBER", {REG_DWORD, std::wstring(2, L'\x1')});
    user(L"QUILLET_NAME=C:\\elsewhere", PlainText(L"x"));
    user(L"QUILLET_CUT", PlainText(std::wstring(L"C:\\a\0C:\\b", 9)));
    // A Path value the process's own PATH must not be replaced by.
    SetUserPath(L"C:\\user-path");
    SetMachinePath(L"C:\\machine-path");

    struct Case {
        const wchar_t* name;
        std::optional<std::wstring> machine; // after UseVariablesOf(Machine)
        std::optional<std::wstring> user;    // after UseVariablesOf(User)
    };
    const Case cases[] = {
        // The machine's variables alone for the machine's PATH; the user's replace them.
        {L"QUILLET_BASE", L"C:\\machine", L"C:\\user"},
        // Built with the machine's variables before any user's existed, in both scopes.
        {L"QUILLET_HOME", L"C:\\machine\\home", L"C:\\machine\\home"},
        {L"QUILLET_USER_HOME", std::nullopt, L"C:\\user\\home"},
        // A name the registry does not define for the scope keeps the process's value.
        {L"QUILLET_USER_ONLY", L"C:\\console-user-only", L"C:\\user-only"},
        {L"QUILLET_CONSOLE_ONLY", L"C:\\console-only", L"C:\\console-only"},
        {L"QUILLET_EMPTY", L"C:\\console-empty", L"C:\\console-empty"},
        {L"QUILLET_NUMBER", std::nullopt, std::nullopt},
        {L"QUILLET_NAME", L"C:\\console-name", L"C:\\console-name"},
        // Windows reads a value's text up to its first NUL.
        {L"QUILLET_CUT", std::nullopt, L"C:\\a"},
    };
    for (const PathScope scope : {PathScope::Machine, PathScope::User}) {
        const ConsoleValues console;
        const std::optional<std::wstring> path = Variable(L"Path");
        Quillet::Platform::UseVariablesOf(scope);
        const char* label = scope == PathScope::Machine ? " (machine)" : " (user)";
        for (const Case& c : cases) {
            EXPECT_EQ(Variable(c.name), scope == PathScope::Machine ? c.machine : c.user) << Utf8(c.name) << label;
        }
        // PATH is the value being judged, not a variable that an entry refers to.
        EXPECT_EQ(Variable(L"Path"), path) << label;
    }
}

} // namespace

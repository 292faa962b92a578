// Test support for the library's unit tests: sets (or removes) a variable of the test
// process's own environment, which every expansion reads, and puts it back at scope end.
#pragma once

#include "platform/Windows.h"

#include <optional>
#include <string>

namespace Quillet::Test {

class ScopedVariable {
public:
    ScopedVariable(std::wstring name, const std::optional<std::wstring>& value) : name_(std::move(name)) {
        DWORD needed = ::GetEnvironmentVariableW(name_.c_str(), nullptr, 0);
        if (needed != 0) {
            std::wstring old(needed, L'\0');
            DWORD written = ::GetEnvironmentVariableW(name_.c_str(), old.data(), needed);
            old.resize(written);
            saved_ = std::move(old);
        }
        Set(value);
    }
    ~ScopedVariable() { Set(saved_); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    void Set(const std::optional<std::wstring>& value) {
        ::SetEnvironmentVariableW(name_.c_str(), value ? value->c_str() : nullptr);
    }

    std::wstring name_;
    std::optional<std::wstring> saved_; // none: the variable was not defined
};

} // namespace Quillet::Test

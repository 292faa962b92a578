// Test support for the end-to-end tests that run quillet_seams.exe, quillet with the seams of
// platform/TestSeams.h (driven as tests/support/TestSeams.cpp says): how to start it, and the
// event its seams set when their slow part begins.
#pragma once

#include "platform/ScopedHandle.h"
#include "platform/Windows.h"
#include "tests/support/Process.h"

#include <string>
#include <utility>
#include <vector>

namespace Quillet::Test {

// quillet_seams.exe with the seams' settings in its environment.
[[nodiscard]] inline RunOptions WithSeams(std::vector<std::pair<std::wstring, std::wstring>> settings) {
    RunOptions options;
    options.program = ProgramDirectory() + L"quillet_seams.exe";
    options.environment = std::move(settings);
    return options;
}

// A named event that the seams set when their slow part begins (QUILLET_SEAM_SIGNAL).
class SeamSignal {
public:
    SeamSignal()
        : name_(L"Local\\quillet-seam-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
                std::to_wstring(::GetTickCount64())),
          event_(::CreateEventW(nullptr, TRUE, FALSE, name_.c_str())) {}
    [[nodiscard]] const std::wstring& Name() const noexcept { return name_; }
    [[nodiscard]] bool Wait(DWORD ms) const { return ::WaitForSingleObject(event_.get(), ms) == WAIT_OBJECT_0; }
    [[nodiscard]] HANDLE Handle() const noexcept { return event_.get(); }
    // Clears it, so that the next Wait sees the next slow part.
    void Reset() const { ::ResetEvent(event_.get()); }

private:
    std::wstring name_;
    Platform::ScopedKernelHandle event_;
};

} // namespace Quillet::Test

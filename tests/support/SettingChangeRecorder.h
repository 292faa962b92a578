// Test support: a stand-in for a running program that listens for the change announcement.
// It is a hidden top-level window (a message-only window gets no broadcasts) pumped by a
// thread of its own, and records the text of every WM_SETTINGCHANGE that reaches it.
#pragma once

#include "platform/Windows.h"

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Quillet::Test {

class SettingChangeRecorder {
public:
    // Returns once a broadcast has reached the window; throws std::runtime_error when no
    // window can be made (under Wine: no display) or no broadcast arrives.
    SettingChangeRecorder();
    ~SettingChangeRecorder();
    SettingChangeRecorder(const SettingChangeRecorder&) = delete;
    SettingChangeRecorder& operator=(const SettingChangeRecorder&) = delete;

    // The texts received so far, in order ("(none)" for a message without one).
    [[nodiscard]] std::vector<std::wstring> Texts() const;
    void Clear();

    // Broadcasts a marker of its own and waits until the window has handled it, so that every
    // broadcast finished before this call has been recorded; throws when it never arrives.
    void Sync();

private:
    static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept;
    void Pump() noexcept;
    void Stop() noexcept;

    const UINT marker_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool started_ = false;         // the pumping thread has made the window or given up
    bool made_ = false;            // the window exists
    DWORD createError_ = 0;        // or why it could not be made
    DWORD threadId_ = 0;           // the pumping thread, which owns the window
    std::size_t markersSent_ = 0;  // touched only by the test's thread
    std::size_t markerSeen_ = 0;   // the highest marker number handled
    std::vector<std::wstring> texts_;
    std::thread thread_;
};

} // namespace Quillet::Test

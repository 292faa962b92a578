// Test support: the window that records change announcements, and the thread that pumps it.
#include "tests/support/SettingChangeRecorder.h"

#include "platform/ScopedHandle.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>

namespace Quillet::Test {
namespace {

using namespace std::chrono_literals;

constexpr wchar_t kClassName[] = L"QuilletTestSettingChangeRecorder";

// Far longer than a broadcast takes while the desktop is up, as scripts/test keeps it for the
// whole run; a broadcast that waits for a new desktop is sent once and still counts.
constexpr auto kSyncLimit = 10s;

// A window is destroyed by the thread that made it, so this owner lives on that thread.
struct WindowTraits {
    using Handle = HWND;
    static Handle Invalid() noexcept { return nullptr; }
    static bool IsValid(Handle h) noexcept { return h != nullptr; }
    static void Close(Handle h) noexcept { ::DestroyWindow(h); }
};

struct WindowClassTraits {
    using Handle = ATOM;
    static Handle Invalid() noexcept { return 0; }
    static bool IsValid(Handle h) noexcept { return h != 0; }
    static void Close(Handle h) noexcept { ::UnregisterClassW(MAKEINTATOM(h), ::GetModuleHandleW(nullptr)); }
};

} // namespace

SettingChangeRecorder::SettingChangeRecorder()
    : marker_(::RegisterWindowMessageW(L"Quillet.Test.SettingChangeRecorder.Marker")) {
    if (marker_ == 0) throw std::runtime_error("cannot register the marker message");
    thread_ = std::thread([this] { Pump(); });
    bool made = false;
    DWORD error = 0;
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return started_; });
        made = made_;
        error = createError_;
    }
    if (!made) {
        thread_.join();
        throw std::runtime_error("cannot create a top-level window (error " + std::to_string(error) +
                                 "); under Wine this needs a display (DISPLAY)");
    }
    try {
        Sync();
    } catch (...) {
        Stop();
        throw;
    }
}

SettingChangeRecorder::~SettingChangeRecorder() { Stop(); }

std::vector<std::wstring> SettingChangeRecorder::Texts() const {
    std::lock_guard lock(mutex_);
    return texts_;
}

void SettingChangeRecorder::Clear() {
    std::lock_guard lock(mutex_);
    texts_.clear();
}

void SettingChangeRecorder::Sync() {
    // Numbered, so that a late copy of an earlier marker does not count for this one; a
    // window's thread handles the messages sent to it in the order they came.
    const std::size_t number = ++markersSent_;
    const auto deadline = std::chrono::steady_clock::now() + kSyncLimit;
    std::unique_lock lock(mutex_);
    while (markerSeen_ < number) {
        if (std::chrono::steady_clock::now() >= deadline) {
            throw std::runtime_error("a broadcast did not reach the test's window");
        }
        lock.unlock();
        ::SendMessageTimeoutW(HWND_BROADCAST, marker_, number, static_cast<LPARAM>(::GetCurrentProcessId()),
                              SMTO_ABORTIFHUNG, 1000, nullptr);
        lock.lock();
        changed_.wait_for(lock, 1s, [&] { return markerSeen_ >= number; });
    }
}

LRESULT CALLBACK SettingChangeRecorder::WindowProcedure(HWND window, UINT message, WPARAM wParam,
                                                        LPARAM lParam) noexcept {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<SettingChangeRecorder*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self && message == WM_SETTINGCHANGE) {
        {
            std::lock_guard lock(self->mutex_);
            self->texts_.emplace_back(lParam ? reinterpret_cast<const wchar_t*>(lParam) : L"(none)");
        }
        self->changed_.notify_all();
        return 0;
    }
    if (self && message == self->marker_ && lParam == static_cast<LPARAM>(::GetCurrentProcessId())) {
        {
            std::lock_guard lock(self->mutex_);
            self->markerSeen_ = std::max(self->markerSeen_, static_cast<std::size_t>(wParam));
        }
        self->changed_.notify_all();
        return 0;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

void SettingChangeRecorder::Pump() noexcept {
    const HINSTANCE instance = ::GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = WindowProcedure;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = kClassName;
    Platform::ScopedHandle<WindowClassTraits> registered(::RegisterClassExW(&windowClass));
    // Top-level and never shown: broadcasts reach hidden top-level windows, not message-only ones.
    Platform::ScopedHandle<WindowTraits> window;
    if (registered) {
        window.reset(::CreateWindowExW(0, kClassName, L"quillet test recorder", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                       CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance, this));
    }
    const DWORD error = window ? 0 : ::GetLastError();
    {
        std::lock_guard lock(mutex_);
        started_ = true;
        made_ = static_cast<bool>(window);
        createError_ = error;
        threadId_ = ::GetCurrentThreadId();
    }
    changed_.notify_all();
    if (!window) return;
    MSG message;
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) ::DispatchMessageW(&message);
}

void SettingChangeRecorder::Stop() noexcept {
    if (!thread_.joinable()) return;
    DWORD threadId = 0;
    {
        std::lock_guard lock(mutex_);
        threadId = threadId_;
    }
    // The thread's queue exists (it made the window), so the quit message finds it.
    ::PostThreadMessageW(threadId, WM_QUIT, 0, 0);
    thread_.join();
}

} // namespace Quillet::Test

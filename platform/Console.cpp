// Win32 only: the console seam of the interactive screens on the process's own console.
// Screen operations act on the console behind standard output (where the screens draw);
// keys come from the console behind standard input. A failing call raises SystemError.
#include "platform/Console.h"

#include "lib/Errors.h"
#include "platform/Output.h"
#include "platform/Windows.h"

#include <atomic>
#include <optional>

namespace Quillet::Platform {
namespace {

[[noreturn]] void ThrowLastError() { throw Lib::SystemError(::GetLastError()); }

// Shift, Ctrl, Alt, the Windows keys and the lock keys pressed alone type nothing and are not
// keys the screens act on; without this, Shift+Y on a "press Y" prompt would first be seen
// as Shift, "any other key".
bool IsModifierOnly(WORD key) noexcept {
    switch (key) {
    case VK_SHIFT: case VK_CONTROL: case VK_MENU: case VK_LSHIFT: case VK_RSHIFT: case VK_LCONTROL:
    case VK_RCONTROL: case VK_LMENU: case VK_RMENU: case VK_LWIN: case VK_RWIN: case VK_CAPITAL:
    case VK_NUMLOCK: case VK_SCROLL:
        return true;
    default:
        return false;
    }
}

Modifiers ModifiersOf(DWORD state) noexcept {
    std::uint32_t bits = 0;
    if ((state & SHIFT_PRESSED) != 0) bits |= static_cast<std::uint32_t>(Modifiers::Shift);
    if ((state & (LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED)) != 0) bits |= static_cast<std::uint32_t>(Modifiers::Alt);
    if ((state & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED)) != 0)
        bits |= static_cast<std::uint32_t>(Modifiers::Control);
    return static_cast<Modifiers>(bits);
}

// The cursor visibility to put back should the process be ended by Ctrl+C or Ctrl+Break while
// a screen has the cursor hidden: -1 when no screen hid it. The console outlives the
// process, so without this the user's shell would be left without a visible cursor.
std::atomic<int> g_visibilityToRestore{-1};

BOOL WINAPI RestoreCursorOnInterrupt(DWORD) {
    const int visible = g_visibilityToRestore.load();
    if (visible >= 0) {
        CONSOLE_CURSOR_INFO info{};
        HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
        if (::GetConsoleCursorInfo(out, &info)) {
            info.bVisible = visible != 0 ? TRUE : FALSE;
            ::SetConsoleCursorInfo(out, &info);
        }
    }
    return FALSE; // the process still ends as it would have
}

class Win32Console final : public Console {
public:
    bool IsInputRedirected() override { return Platform::IsInputRedirected(); }
    bool IsOutputRedirected() override { return Platform::IsOutputRedirected(); }

    WindowSize GetWindowSize() override {
        CONSOLE_SCREEN_BUFFER_INFO info{};
        if (!::GetConsoleScreenBufferInfo(Out(), &info)) ThrowLastError();
        return {info.srWindow.Right - info.srWindow.Left + 1, info.srWindow.Bottom - info.srWindow.Top + 1};
    }

    bool WaitForKey(std::uint32_t timeoutMs) override {
        if (pending_) return true;
        const ULONGLONG start = ::GetTickCount64();
        for (;;) {
            const ULONGLONG elapsed = ::GetTickCount64() - start;
            const DWORD left = elapsed >= timeoutMs ? 0 : static_cast<DWORD>(timeoutMs - elapsed);
            // Wait on the handle rather than count events: under Wine the count stays 0 for
            // keys typed in a terminal until the handle has been waited on or read.
            const DWORD wait = ::WaitForSingleObject(In(), left);
            if (wait == WAIT_TIMEOUT) return false;
            if (wait != WAIT_OBJECT_0) ThrowLastError();
            // The handle is signalled, so one record is there and the read does not block.
            // A key-down is kept for ReadKey; releases, modifiers alone, mouse, focus and resizes
            // are dropped.
            if (std::optional<KeyPress> key = ReadOneRecord()) {
                pending_ = key;
                return true;
            }
        }
    }

    KeyPress ReadKey() override {
        while (!pending_) pending_ = ReadOneRecord();
        KeyPress key = *pending_;
        pending_.reset();
        return key;
    }

    void Clear() override {
        HANDLE out = Out();
        CONSOLE_SCREEN_BUFFER_INFO info{};
        if (!::GetConsoleScreenBufferInfo(out, &info)) ThrowLastError();
        const DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
        DWORD written = 0;
        if (!::FillConsoleOutputCharacterW(out, L' ', cells, COORD{0, 0}, &written)) ThrowLastError();
        if (!::FillConsoleOutputAttribute(out, info.wAttributes, cells, COORD{0, 0}, &written)) ThrowLastError();
        if (!::SetConsoleCursorPosition(out, COORD{0, 0})) ThrowLastError();
    }

    void SetCursorPosition(std::int32_t column, std::int32_t row) override {
        if (!::SetConsoleCursorPosition(Out(), COORD{static_cast<SHORT>(column), static_cast<SHORT>(row)}))
            ThrowLastError();
    }

    bool IsCursorVisible() override {
        CONSOLE_CURSOR_INFO info{};
        if (!::GetConsoleCursorInfo(Out(), &info)) ThrowLastError();
        return info.bVisible != FALSE;
    }

    void SetCursorVisible(bool visible) override {
        HANDLE out = Out();
        CONSOLE_CURSOR_INFO info{};
        if (!::GetConsoleCursorInfo(out, &info)) ThrowLastError();
        const bool wasVisible = info.bVisible != FALSE;
        info.bVisible = visible ? TRUE : FALSE;
        if (!::SetConsoleCursorInfo(out, &info)) ThrowLastError();
        if (!visible && g_visibilityToRestore.load() < 0) {
            static const bool installed = ::SetConsoleCtrlHandler(RestoreCursorOnInterrupt, TRUE) != FALSE;
            (void)installed;
            g_visibilityToRestore = wasVisible ? 1 : 0;
        } else if (visible || g_visibilityToRestore.load() == 0) {
            // Shown again, or set back to the hidden state it had: nothing left to restore.
            g_visibilityToRestore = -1;
        }
    }

    void Write(std::wstring_view text) override { WriteOut(text); }

private:
    static HANDLE In() { return ::GetStdHandle(STD_INPUT_HANDLE); }
    static HANDLE Out() { return ::GetStdHandle(STD_OUTPUT_HANDLE); }

    // Reads one input record (blocking); the key press when it is a key going down.
    static std::optional<KeyPress> ReadOneRecord() {
        INPUT_RECORD record{};
        DWORD read = 0;
        if (!::ReadConsoleInputW(In(), &record, 1, &read)) ThrowLastError();
        if (read == 0 || record.EventType != KEY_EVENT || !record.Event.KeyEvent.bKeyDown) return std::nullopt;
        const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
        if (IsModifierOnly(key.wVirtualKeyCode)) return std::nullopt;
        return KeyPress{key.wVirtualKeyCode, key.uChar.UnicodeChar, ModifiersOf(key.dwControlKeyState)};
    }

    // A key that WaitForKey had to take out of the input to see it.
    std::optional<KeyPress> pending_;
};

} // namespace

Console& SystemConsole() {
    static Win32Console console;
    return console;
}

} // namespace Quillet::Platform

// Test support: an in-memory console for the interactive screens. A test scripts the key
// presses (virtual-key codes) and window resizes the user makes, sets whether standard input
// or output count as redirected, and afterwards reads what the user would have seen: a model
// of the visible window (width x height cells and the cursor) to which every write, clear and
// cursor move is applied, snapshots of it taken whenever a key was read, and a record of the
// calls. A screen that asks for more input than the script holds gets a ScriptExhausted
// exception, so a wrong screen fails its test instead of hanging it.
#pragma once

#include "platform/Console.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Quillet::Test {

class ScriptExhausted : public std::runtime_error {
public:
    ScriptExhausted() : std::runtime_error("the screen asked for a key after the script's last step") {}
};

class MemoryConsole final : public Platform::Console {
public:
    enum class CallKind { Write, Clear, SetCursorPosition, SetCursorVisible };
    struct Call {
        CallKind kind;
        std::wstring text;      // Write
        std::int32_t column = 0; // SetCursorPosition
        std::int32_t row = 0;
        bool visible = false;   // SetCursorVisible
    };

    explicit MemoryConsole(Platform::WindowSize size = {80, 25});

    // --- Setting up ----------------------------------------------------------------------

    // Appends key presses to the script; the character typed is the key's letter or digit
    // (lower case unless Shift is held), else 0.
    MemoryConsole& Press(std::uint16_t key, Platform::Modifiers modifiers = Platform::Modifiers::None);
    MemoryConsole& Press(std::initializer_list<std::uint16_t> keys);
    // Appends a change of the window size; it happens while the screen waits for its next key.
    MemoryConsole& Resize(std::int32_t width, std::int32_t height);

    void SetInputRedirected(bool redirected) noexcept { inputRedirected_ = redirected; }
    void SetOutputRedirected(bool redirected) noexcept { outputRedirected_ = redirected; }
    void SetCursorVisibleNow(bool visible) noexcept { cursorVisible_ = visible; }
    // Every Clear once this many keys have been read fails as a lost console would (with
    // Lib::SystemError), leaving the window as it was.
    void FailClearsAfterKeys(std::size_t keys) noexcept { failClearsAfter_ = keys; }
    // Off: no call record and no snapshots, so the console itself allocates nothing per call.
    void SetRecording(bool on) noexcept { recording_ = on; }

    // --- What the user saw ---------------------------------------------------------------

    // The visible window now, one text per row with its trailing blanks dropped, and the rows
    // below the last non-blank one left out.
    [[nodiscard]] std::vector<std::wstring> Screen() const;
    // One row now, exactly as wide as the window.
    [[nodiscard]] std::wstring Row(std::int32_t row) const;
    // The screen (as Screen() gives it) at the moment the k-th key (from 0) was read.
    [[nodiscard]] const std::vector<std::wstring>& ScreenAtKey(std::size_t k) const;
    [[nodiscard]] std::size_t KeysRead() const noexcept { return keysRead_; }
    [[nodiscard]] std::size_t StepsLeft() const noexcept { return script_.size(); }

    [[nodiscard]] std::int32_t CursorColumn() const noexcept { return column_; }
    [[nodiscard]] std::int32_t CursorRow() const noexcept { return row_; }
    [[nodiscard]] bool CursorVisible() const noexcept { return cursorVisible_; }

    [[nodiscard]] const std::vector<Call>& Calls() const noexcept { return calls_; }
    // The texts of the Write calls, in order.
    [[nodiscard]] std::vector<std::wstring> Writes() const;
    [[nodiscard]] std::size_t Count(CallKind kind) const;
    // What was written after the last Clear (everything, when there was none).
    [[nodiscard]] std::wstring WrittenSinceClear() const;

    // --- Platform::Console -----------------------------------------------------------------

    bool IsInputRedirected() override { return inputRedirected_; }
    bool IsOutputRedirected() override { return outputRedirected_; }
    Platform::WindowSize GetWindowSize() override { return size_; }
    bool WaitForKey(std::uint32_t timeoutMs) override;
    Platform::KeyPress ReadKey() override;
    void Clear() override;
    void SetCursorPosition(std::int32_t column, std::int32_t row) override;
    bool IsCursorVisible() override { return cursorVisible_; }
    void SetCursorVisible(bool visible) override;
    void Write(std::wstring_view text) override;

private:
    struct Step {
        bool isKey = true;
        Platform::KeyPress key;
        Platform::WindowSize size;
    };

    void ApplyResize(Platform::WindowSize size);
    void Put(wchar_t c);
    void NewLine();
    [[nodiscard]] std::wstring_view RowView(std::int32_t row) const;

    std::deque<Step> script_;
    Platform::WindowSize size_;
    std::vector<wchar_t> cells_; // size_.width x size_.height, row by row
    std::int32_t column_ = 0;
    std::int32_t row_ = 0;
    bool cursorVisible_ = true;
    bool inputRedirected_ = false;
    bool outputRedirected_ = false;
    bool recording_ = true;
    std::size_t failClearsAfter_ = SIZE_MAX;
    std::size_t keysRead_ = 0;
    std::vector<Call> calls_;
    std::vector<std::vector<std::wstring>> screensAtKeys_;
};

} // namespace Quillet::Test

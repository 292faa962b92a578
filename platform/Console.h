// The console as the interactive screens see it: one small interface, implemented by the
// Windows console (SystemConsole) and, in tests, by an in-memory console with scripted keys.
// Everything a screen shows or reads goes through it, so that a test can see what a user
// would see.
#pragma once

#include <cstdint>
#include <string_view>

namespace Quillet::Platform {

// Virtual-key codes the screens tell keys apart by (the Windows VK_ values).
namespace Keys {
inline constexpr std::uint16_t Enter = 0x0D;
inline constexpr std::uint16_t Escape = 0x1B;
inline constexpr std::uint16_t Space = 0x20;
inline constexpr std::uint16_t PageUp = 0x21;
inline constexpr std::uint16_t PageDown = 0x22;
inline constexpr std::uint16_t End = 0x23;
inline constexpr std::uint16_t Home = 0x24;
inline constexpr std::uint16_t Left = 0x25;
inline constexpr std::uint16_t Up = 0x26;
inline constexpr std::uint16_t Right = 0x27;
inline constexpr std::uint16_t Down = 0x28;
// Letters are their upper-case ASCII code: Keys::Letter('Q') == 0x51.
constexpr std::uint16_t Letter(char upper) noexcept { return static_cast<std::uint16_t>(upper); }
} // namespace Keys

// Modifier state of a key press, as bits.
enum class Modifiers : std::uint32_t { None = 0, Shift = 1, Alt = 2, Control = 4 };

struct KeyPress {
    std::uint16_t key = 0;     // virtual-key code
    wchar_t character = 0;     // the character it types, 0 for none
    Modifiers modifiers = Modifiers::None;
};

struct WindowSize {
    std::int32_t width = 0;  // columns of the visible window
    std::int32_t height = 0; // rows of the visible window
    bool operator==(const WindowSize&) const = default;
};

class Console {
public:
    virtual ~Console() = default;

    // Whether standard input or standard output is something other than a console.
    [[nodiscard]] virtual bool IsInputRedirected() = 0;
    [[nodiscard]] virtual bool IsOutputRedirected() = 0;

    [[nodiscard]] virtual WindowSize GetWindowSize() = 0;

    // Waits up to timeoutMs for a key press to be waiting; true when one is. Other input
    // events (mouse, focus, key releases, Shift, Ctrl, Alt or a lock key pressed alone) are
    // consumed and skipped.
    [[nodiscard]] virtual bool WaitForKey(std::uint32_t timeoutMs) = 0;
    // Reads one key press without echo, blocking until there is one.
    [[nodiscard]] virtual KeyPress ReadKey() = 0;

    // Every cell blank, cursor to the top-left corner.
    virtual void Clear() = 0;
    virtual void SetCursorPosition(std::int32_t column, std::int32_t row) = 0;
    [[nodiscard]] virtual bool IsCursorVisible() = 0;
    virtual void SetCursorVisible(bool visible) = 0;

    // One write of the whole text to standard output.
    virtual void Write(std::wstring_view text) = 0;
};

// The process's own console; its Write goes to standard output also when that is redirected.
[[nodiscard]] Console& SystemConsole();

} // namespace Quillet::Platform

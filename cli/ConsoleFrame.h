// ConsoleFrame: the drawing surface of the interactive screens (the pager of list, the
// check list of remove, the picker of move). A screen builds each picture of the console
// line by line, then shows it with one write; between pictures the cursor is homed and the
// old picture overwritten, since every line has the full width. The console is cleared only
// for the first picture, after the window changed size, or when the screen asks for it.
// It also waits for keys while watching the window size, and keeps the cursor hidden from
// construction until Dispose (or the destructor) puts its visibility back.
#pragma once

#include "platform/Console.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Quillet::Cli {

class ConsoleFrame {
public:
    // Saves the cursor's visibility and hides the cursor.
    explicit ConsoleFrame(Platform::Console& console);
    // Disposes of the frame if the owner has not yet; never throws.
    virtual ~ConsoleFrame();
    ConsoleFrame(const ConsoleFrame&) = delete;
    ConsoleFrame& operator=(const ConsoleFrame&) = delete;

    // Puts the cursor visibility back to what it was at construction; writes nothing. Only
    // the first call acts.
    virtual void Dispose();

    // Starts a frame: takes the window size (a new size arranges a full clear), the line
    // width and the height, and empties the text.
    void Begin();
    // Appends one line of exactly LineWidth() code units: the text, cut with "..." where it
    // would run into the suffix, the suffix whole, then blanks.
    void WriteLine(std::wstring_view text, std::wstring_view suffix = {});
    // Clears the console (when needed) or homes the cursor, then writes the frame in one write.
    void Render();
    // Waits for a key press without echo, polling every 50 ms; none when the window size
    // changed meanwhile.
    [[nodiscard]] std::optional<Platform::KeyPress> ReadKey();

    // Window height of the current frame; screens size their lists from it.
    [[nodiscard]] std::int32_t Height() const noexcept { return height_; }
    [[nodiscard]] std::int32_t LineWidth() const noexcept { return lineWidth_; }
    // Has the next Render clear the whole console first.
    void SetNeedsClear() noexcept { needsClear_ = true; }

private:
    static constexpr std::uint32_t kPollMs = 50;
    static constexpr std::int32_t kMinimumLineWidth = 20;

    Platform::Console& console_;
    std::wstring buffer_; // the frame being built; emptied, never replaced
    std::int32_t lastWindowWidth_ = 0;
    std::int32_t lastWindowHeight_ = 0;
    std::int32_t lineWidth_ = 0;
    std::int32_t lineCount_ = 0;
    std::int32_t height_ = 0;
    bool cursorWasVisible_ = false;
    bool needsClear_ = true;
    bool disposed_ = false;
};

// Clears the console for a screen's closing lines. A console that cannot be cleared keeps the
// last picture above them, and they start on the line below it; it never stops a choice the
// user confirmed from being stored and reported.
void ClearForClosingLines(Platform::Console& console);

} // namespace Quillet::Cli

// ConsoleFrame: one buffer per screen, one write per frame, clears only when they must.
#include "cli/ConsoleFrame.h"

#include "lib/BufferPool.h"
#include "lib/Errors.h"

#include <algorithm>
#include <cstring>

namespace Quillet::Cli {

ConsoleFrame::ConsoleFrame(Platform::Console& console) : console_(console) {
    cursorWasVisible_ = console_.IsCursorVisible();
    console_.SetCursorVisible(false);
}

ConsoleFrame::~ConsoleFrame() {
    try {
        Dispose();
    } catch (...) {
        // The console went away while a failure was already on its way out: nothing to restore.
    }
}

void ConsoleFrame::Dispose() {
    if (disposed_) return;
    disposed_ = true;
    console_.SetCursorVisible(cursorWasVisible_);
}

void ConsoleFrame::Begin() {
    const Platform::WindowSize size = console_.GetWindowSize();
    if (size.width != lastWindowWidth_ || size.height != lastWindowHeight_) {
        lastWindowWidth_ = size.width;
        lastWindowHeight_ = size.height;
        needsClear_ = true;
    }
    // One column short of the right edge: writing the last column would wrap the cursor.
    lineWidth_ = std::max(lastWindowWidth_ - 1, kMinimumLineWidth);
    height_ = lastWindowHeight_;
    buffer_.clear();
    lineCount_ = 0;
}

void ConsoleFrame::WriteLine(std::wstring_view text, std::wstring_view suffix) {
    if (lineCount_ > 0) buffer_.append(L"\r\n");
    ++lineCount_;
    const std::size_t width = static_cast<std::size_t>(lineWidth_);
    const std::size_t room = width > suffix.size() ? width - suffix.size() : 0;
    std::size_t shown = text.size();
    if (text.size() > room) {
        shown = room;
        buffer_.append(text.substr(0, room > 3 ? room - 3 : 0));
        buffer_.append(L"...");
    } else {
        buffer_.append(text);
    }
    buffer_.append(suffix);
    const std::size_t used = shown + suffix.size();
    if (used < width) buffer_.append(width - used, L' ');
}

void ConsoleFrame::Render() {
    if (needsClear_) {
        console_.Clear();
        needsClear_ = false;
    } else {
        console_.SetCursorPosition(0, 0);
    }
    const std::size_t n = buffer_.size();
    Lib::PoolLease<wchar_t> out = Lib::Rent<wchar_t>(n);
    if (n > 0) std::memcpy(out.Data(), buffer_.data(), n * sizeof(wchar_t));
    console_.Write(std::wstring_view(out.Data(), n));
}

std::optional<Platform::KeyPress> ConsoleFrame::ReadKey() {
    for (;;) {
        if (console_.WaitForKey(kPollMs)) return console_.ReadKey();
        const Platform::WindowSize size = console_.GetWindowSize();
        if (size.width != lastWindowWidth_ || size.height != lastWindowHeight_) return std::nullopt;
    }
}

void ClearForClosingLines(Platform::Console& console) {
    try {
        console.Clear();
    } catch (const Lib::SystemError&) {
        // The lines go below the old picture instead, from the start of a line of their own:
        // the cursor is still where that picture's last text ended.
        console.Write(L"\r\n");
    }
}

} // namespace Quillet::Cli

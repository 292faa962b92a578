// Test support: the in-memory console (see MemoryConsole.h). The window model follows the
// classic Windows console: CR goes to column 0, LF to the start of the next row, writing the
// last column wraps the cursor at once, and output below the last row scrolls the window.
#include "tests/support/MemoryConsole.h"

#include "lib/Errors.h"
#include "platform/Windows.h"

#include <algorithm>

namespace Quillet::Test {

using Platform::KeyPress;
using Platform::Modifiers;
using Platform::WindowSize;

// The cells are stored row by row, so column c of row r is at r * width + c.
MemoryConsole::MemoryConsole(WindowSize size) : size_(size), cells_(static_cast<std::size_t>(size.width * size.height), L' ') {}

// Queues a key for ReadKey to hand out later. Letters follow Shift: 'A' alone gives 'a', with
// Shift 'A'. Digits ignore Shift, and keys other than letters, digits and Space carry the
// character 0.
MemoryConsole& MemoryConsole::Press(std::uint16_t key, Modifiers modifiers) {
    wchar_t character = 0;
    const bool shift = (static_cast<std::uint32_t>(modifiers) & static_cast<std::uint32_t>(Modifiers::Shift)) != 0;
    if (key >= 'A' && key <= 'Z') character = static_cast<wchar_t>(shift ? key : key - 'A' + 'a');
    if (key >= '0' && key <= '9') character = static_cast<wchar_t>(key);
    if (key == Platform::Keys::Space) character = L' ';
    script_.push_back({true, KeyPress{key, character, modifiers}, {}});
    return *this;
}

MemoryConsole& MemoryConsole::Press(std::initializer_list<std::uint16_t> keys) {
    for (std::uint16_t key : keys) Press(key);
    return *this;
}

// Only queued: the window keeps its size until the script reaches this step in WaitForKey or
// ReadKey.
MemoryConsole& MemoryConsole::Resize(std::int32_t width, std::int32_t height) {
    script_.push_back({false, {}, WindowSize{width, height}});
    return *this;
}

// The timeout is ignored and nothing sleeps. A key stays at the front for ReadKey to take, while a
// resize is used up, one per call. An empty script throws, so a screen that waits for more input
// than the test planned ends instead of looping.
bool MemoryConsole::WaitForKey(std::uint32_t) {
    if (script_.empty()) throw ScriptExhausted();
    if (script_.front().isKey) return true;
    // The window changes size while the screen waits; the wait ends without a key.
    ApplyResize(script_.front().size);
    script_.pop_front();
    return false;
}

KeyPress MemoryConsole::ReadKey() {
    // A blocking read does not look at the window: resizes on the way pass unseen.
    while (!script_.empty() && !script_.front().isKey) {
        ApplyResize(script_.front().size);
        script_.pop_front();
    }
    if (script_.empty()) throw ScriptExhausted();
    // Taken before the key is handed over, so it shows what was on the screen when the key was
    // pressed.
    if (recording_) screensAtKeys_.push_back(Screen());
    KeyPress key = script_.front().key;
    script_.pop_front();
    ++keysRead_;
    return key;
}

void MemoryConsole::Clear() {
    if (keysRead_ >= failClearsAfter_) throw Lib::SystemError(ERROR_INVALID_HANDLE);
    if (recording_) calls_.push_back({CallKind::Clear, {}});
    std::fill(cells_.begin(), cells_.end(), L' ');
    column_ = 0;
    row_ = 0;
}

void MemoryConsole::SetCursorPosition(std::int32_t column, std::int32_t row) {
    // Records the position as asked for, before clamping, so a test can see a request outside the
    // window.
    if (recording_) calls_.push_back({CallKind::SetCursorPosition, {}, column, row});
    // The inner max keeps the upper bound at 0 or more for a window without columns; std::clamp is
    // undefined when the upper bound is below the lower.
    column_ = std::clamp(column, 0, std::max(size_.width - 1, 0));
    row_ = std::clamp(row, 0, std::max(size_.height - 1, 0));
}

void MemoryConsole::SetCursorVisible(bool visible) {
    if (recording_) calls_.push_back({CallKind::SetCursorVisible, {}, 0, 0, visible});
    cursorVisible_ = visible;
}

void MemoryConsole::Write(std::wstring_view text) {
    // One call is one record, however many rows the text fills.
    if (recording_) calls_.push_back({CallKind::Write, std::wstring(text)});
    for (wchar_t c : text) {
        if (c == L'\r') {
            column_ = 0;
        } else if (c == L'\n') {
            NewLine();
        } else {
            Put(c);
        }
    }
}

void MemoryConsole::Put(wchar_t c) {
    if (size_.width <= 0 || size_.height <= 0) return;
    cells_[static_cast<std::size_t>(row_ * size_.width + column_)] = c;
    // Filling the last column moves on at once: at width 80, a character in column 79 leaves the
    // cursor in column 0 of the next row. In the bottom right cell it scrolls the window.
    if (++column_ == size_.width) NewLine();
}

void MemoryConsole::NewLine() {
    column_ = 0;
    if (row_ + 1 < size_.height) {
        ++row_;
        return;
    }
    // Off the bottom: everything moves up one row and the last row starts blank.
    const auto width = static_cast<std::ptrdiff_t>(size_.width);
    // The ranges overlap, which std::copy allows because the target starts before the source. With
    // width 3, "abcdef" becomes "def" and a blank row.
    std::copy(cells_.begin() + width, cells_.end(), cells_.begin());
    std::fill(cells_.end() - width, cells_.end(), L' ');
}

// Keeps the top left part that fits both sizes and blanks the rest, without rewrapping. Going from
// 4x2 to 2x3, the rows "abcd" and "efgh" become "ab", "ef" and a blank one.
void MemoryConsole::ApplyResize(WindowSize size) {
    std::vector<wchar_t> cells(static_cast<std::size_t>(size.width * size.height), L' ');
    for (std::int32_t r = 0; r < std::min(size.height, size_.height); ++r) {
        for (std::int32_t c = 0; c < std::min(size.width, size_.width); ++c) {
            // Each side uses its own width, so size_ must stay the old size until the copying is
            // done.
            cells[static_cast<std::size_t>(r * size.width + c)] = cells_[static_cast<std::size_t>(r * size_.width + c)];
        }
    }
    cells_ = std::move(cells);
    size_ = size;
    column_ = std::clamp(column_, 0, std::max(size.width - 1, 0));
    row_ = std::clamp(row_, 0, std::max(size.height - 1, 0));
}

// The view points into cells_: later writes show through it, and a resize leaves it dangling. The
// row has to lie inside the window.
std::wstring_view MemoryConsole::RowView(std::int32_t row) const {
    return {cells_.data() + row * size_.width, static_cast<std::size_t>(size_.width)};
}

std::wstring MemoryConsole::Row(std::int32_t row) const { return std::wstring(RowView(row)); }

// Trailing blanks and blank rows at the bottom are dropped, while blank rows in between stay as
// empty strings, so row numbers still match the window.
std::vector<std::wstring> MemoryConsole::Screen() const {
    std::vector<std::wstring> rows;
    for (std::int32_t r = 0; r < size_.height; ++r) {
        std::wstring_view text = RowView(r);
        const std::size_t end = text.find_last_not_of(L' ');
        rows.emplace_back(end == std::wstring_view::npos ? std::wstring_view() : text.substr(0, end + 1));
    }
    while (!rows.empty() && rows.back().empty()) rows.pop_back();
    return rows;
}

// Counts from 0 over the keys read while recording was on; at() throws for a key beyond those.
const std::vector<std::wstring>& MemoryConsole::ScreenAtKey(std::size_t k) const { return screensAtKeys_.at(k); }

std::vector<std::wstring> MemoryConsole::Writes() const {
    std::vector<std::wstring> texts;
    for (const Call& call : calls_) {
        if (call.kind == CallKind::Write) texts.push_back(call.text);
    }
    return texts;
}

std::size_t MemoryConsole::Count(CallKind kind) const {
    return static_cast<std::size_t>(
        std::count_if(calls_.begin(), calls_.end(), [kind](const Call& call) { return call.kind == kind; }));
}

// Each Clear drops what was collected, leaving the text written after the last one. The pieces are
// joined in call order with their CR and LF; cursor moves leave no trace.
std::wstring MemoryConsole::WrittenSinceClear() const {
    std::wstring text;
    for (const Call& call : calls_) {
        if (call.kind == CallKind::Clear) text.clear();
        if (call.kind == CallKind::Write) text += call.text;
    }
    return text;
}

} // namespace Quillet::Test

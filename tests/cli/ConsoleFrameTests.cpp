// ConsoleFrame through the in-memory console: line widths and cutting, the exact text of a
// frame, when the console is cleared, key reading across resizes, and the cursor's
// visibility coming back on every way out.
#include "cli/ConsoleFrame.h"
#include "tests/support/MemoryConsole.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Quillet::Cli::ConsoleFrame;
using Quillet::Test::MemoryConsole;
using Kind = MemoryConsole::CallKind;
namespace Keys = Quillet::Platform::Keys;

// "0123456789012..." of the given length, so that a cut in the wrong place shows.
std::wstring Digits(std::size_t length) {
    std::wstring text;
    for (std::size_t i = 0; i < length; ++i) text += static_cast<wchar_t>(L'0' + i % 10);
    return text;
}

// Kinds of the calls made since the mark.
std::vector<Kind> KindsSince(const MemoryConsole& console, std::size_t mark) {
    std::vector<Kind> kinds;
    for (std::size_t i = mark; i < console.Calls().size(); ++i) kinds.push_back(console.Calls()[i].kind);
    return kinds;
}

TEST(ConsoleFrameTest, LineWidthIsOneShortOfTheWindowButAtLeastTwenty) {
    const struct {
        std::int32_t windowWidth;
        std::int32_t lineWidth;
    } cases[] = {{80, 79}, {30, 29}, {22, 21}, {21, 20}, {15, 20}, {12, 20}};
    for (const auto& c : cases) {
        MemoryConsole console({c.windowWidth, 10});
        ConsoleFrame frame(console);
        frame.Begin();
        EXPECT_EQ(frame.LineWidth(), c.lineWidth) << c.windowWidth;
        EXPECT_EQ(frame.Height(), 10);
        frame.WriteLine(L"x");
        frame.Render();
        EXPECT_EQ(console.Writes().back(), L"x" + std::wstring(static_cast<std::size_t>(c.lineWidth) - 1, L' '))
            << c.windowWidth;
    }
}

TEST(ConsoleFrameTest, CutsTheTextAndKeepsTheSuffixWhole) {
    const struct {
        std::wstring text;
        std::wstring suffix;
        std::wstring line; // with a line width of 79
    } cases[] = {
        {Digits(79), L"", Digits(79)},
        {Digits(80), L"", Digits(76) + L"..."},
        {L"", L"", std::wstring(79, L' ')},
        {Digits(70), L"  missing", Digits(70) + L"  missing"},
        {Digits(71), L"  missing", Digits(67) + L"...  missing"},
        // The suffix follows the text at once; the blanks come after it.
        {L"C:\\Tools", L"  empty", L"C:\\Tools  empty" + std::wstring(64, L' ')},
        {L"C:\\Tools", L"", L"C:\\Tools" + std::wstring(71, L' ')},
    };
    for (const auto& c : cases) {
        MemoryConsole console({80, 25});
        ConsoleFrame frame(console);
        frame.Begin();
        frame.WriteLine(c.text, c.suffix);
        frame.Render();
        ASSERT_EQ(console.Writes().size(), 1u);
        EXPECT_EQ(console.Writes()[0], c.line) << c.text.size() << " + " << c.suffix.size();
        EXPECT_EQ(console.Writes()[0].size(), 79u);
    }
}

TEST(ConsoleFrameTest, LinesAreJoinedByCrLfWithNoneAfterTheLast) {
    MemoryConsole console({24, 10});
    ConsoleFrame frame(console);
    frame.Begin();
    frame.WriteLine(L"one");
    frame.WriteLine(L"two", L"  2");
    frame.WriteLine(L"three");
    frame.Render();
    const std::wstring pad(20, L' ');
    EXPECT_EQ(console.Writes(), (std::vector<std::wstring>{L"one" + pad + L"\r\ntwo  2" + std::wstring(17, L' ') +
                                                           L"\r\nthree" + std::wstring(18, L' ')}));
    EXPECT_EQ(console.Screen(), (std::vector<std::wstring>{L"one", L"two  2", L"three"}));
    // The cursor stays at the end of the last line.
    EXPECT_EQ(console.CursorRow(), 2);
    EXPECT_EQ(console.CursorColumn(), 23);

    // Begin empties the text: the next frame holds only its own lines.
    frame.Begin();
    frame.WriteLine(L"four");
    frame.Render();
    EXPECT_EQ(console.Writes().back(), L"four" + std::wstring(19, L' '));
}

TEST(ConsoleFrameTest, ClearsOnlyForTheFirstFrameAResizeOrARequest) {
    MemoryConsole console({40, 10});
    ConsoleFrame frame(console);
    auto draw = [&](std::initializer_list<const wchar_t*> lines) {
        const std::size_t mark = console.Calls().size();
        frame.Begin();
        for (const wchar_t* line : lines) frame.WriteLine(line);
        frame.Render();
        return KindsSince(console, mark);
    };
    const std::vector<Kind> cleared{Kind::Clear, Kind::Write};
    const std::vector<Kind> homed{Kind::SetCursorPosition, Kind::Write};

    EXPECT_EQ(draw({L"a", L"b", L"c"}), cleared);
    EXPECT_EQ(draw({L"A", L"B", L"C"}), homed);
    EXPECT_EQ(console.Calls()[console.Calls().size() - 2].column, 0);
    EXPECT_EQ(console.Calls()[console.Calls().size() - 2].row, 0);

    // Homing overwrites: a shorter frame leaves the old rows below it.
    EXPECT_EQ(draw({L"x"}), homed);
    EXPECT_EQ(console.Screen(), (std::vector<std::wstring>{L"x", L"B", L"C"}));

    frame.SetNeedsClear();
    EXPECT_EQ(draw({L"y"}), cleared);
    EXPECT_EQ(console.Screen(), (std::vector<std::wstring>{L"y"}));
    EXPECT_EQ(draw({L"y"}), homed);

    // A new window size, seen by Begin, clears once; so does a change of height alone.
    console.Resize(50, 10);
    ASSERT_FALSE(frame.ReadKey().has_value());
    EXPECT_EQ(draw({L"z"}), cleared);
    EXPECT_EQ(frame.LineWidth(), 49);
    EXPECT_EQ(draw({L"z"}), homed);
    console.Resize(50, 12);
    ASSERT_FALSE(frame.ReadKey().has_value());
    EXPECT_EQ(draw({L"z"}), cleared);
    EXPECT_EQ(frame.Height(), 12);
}

TEST(ConsoleFrameTest, ReadKeyGivesTheKeyOrNothingWhenTheWindowChanged) {
    MemoryConsole console({40, 10});
    ConsoleFrame frame(console);
    frame.Begin();
    frame.Render();
    console.Press(Keys::Letter('Q'), Quillet::Platform::Modifiers::Shift).Resize(60, 20).Resize(40, 10).Press(Keys::Home);

    const auto first = frame.ReadKey();
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->key, Keys::Letter('Q'));
    EXPECT_EQ(first->character, L'Q');
    EXPECT_EQ(first->modifiers, Quillet::Platform::Modifiers::Shift);

    EXPECT_FALSE(frame.ReadKey().has_value()); // now 60 x 20
    // Back at the size the last Begin saw: no change to report, so the wait goes on to the key.
    const auto second = frame.ReadKey();
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(second->key, Keys::Home);

    EXPECT_THROW((void)frame.ReadKey(), Quillet::Test::ScriptExhausted);
}

TEST(ConsoleFrameTest, CursorVisibilityComesBackOnEveryWayOut) {
    for (bool visibleBefore : {true, false}) {
        SCOPED_TRACE(visibleBefore);
        MemoryConsole console;
        console.SetCursorVisibleNow(visibleBefore);
        {
            ConsoleFrame frame(console);
            EXPECT_FALSE(console.CursorVisible());
            frame.Begin();
            frame.WriteLine(L"text");
            frame.Render();
            EXPECT_FALSE(console.CursorVisible());
            frame.Dispose();
            EXPECT_EQ(console.CursorVisible(), visibleBefore);
            const std::size_t writes = console.Count(Kind::Write);
            const std::size_t clears = console.Count(Kind::Clear);
            frame.Dispose(); // a second Dispose, and the destructor, change nothing
            EXPECT_EQ(console.Count(Kind::Write), writes);
            EXPECT_EQ(console.Count(Kind::Clear), clears);
        }
        EXPECT_EQ(console.Count(Kind::SetCursorVisible), 2u);
        EXPECT_EQ(console.CursorVisible(), visibleBefore);

        // A failure passing through the frame's owner restores it too.
        console.SetCursorVisibleNow(visibleBefore);
        EXPECT_THROW(
            {
                ConsoleFrame frame(console);
                frame.Begin();
                frame.Render();
                (void)frame.ReadKey();
            },
            Quillet::Test::ScriptExhausted);
        EXPECT_EQ(console.CursorVisible(), visibleBefore);
    }
}

} // namespace

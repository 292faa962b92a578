// The move family on the entries A B C D E: where the selection ends up, which flags mark it
// afterwards, and the refusals that leave the flags alone.
#include "lib/Errors.h"
#include "lib/PathVariable.h"

#include <gtest/gtest.h>

#include <functional>
#include <type_traits>

namespace {

using namespace Quillet::Lib;

// One entry per character, so a position in the string is also the position in the list. The empty
// string gives the empty list.
EntryList Letters(std::wstring_view letters) {
    EntryList entries;
    for (wchar_t c : letters) entries.emplace_back(1, c);
    return entries;
}

// No separator is added. The result still shows the exact order, because each entry made by
// Letters is a single character.
std::wstring Joined(const EntryList& entries) {
    std::wstring text;
    for (const std::wstring& entry : entries) text += entry;
    return text;
}

// Flags for the entries of `all` named in `chosen`, held in a plain array like the pooled
// buffers of the callers.
struct Flags {
    // A flag is set at each position whose letter occurs in `chosen`, so copies are selected
    // together: "ABXCX" with "X" sets flags 2 and 4. The loop doesn't check the length; `all` may
    // have at most 16 characters, the size of `data`.
    Flags(std::wstring_view all, std::wstring_view chosen) : count(all.size()) {
        for (std::size_t i = 0; i < all.size(); ++i) data[i] = chosen.find(all[i]) != std::wstring_view::npos;
    }
    // The span refers to `data` itself, so what an operation writes through it is what
    // SetPositions reports afterwards. It must not outlive this object.
    std::span<bool> Span() { return {data, count}; }
    // The set flags as ascending digits: flags 0 and 2 give "02". One digit per position works
    // only up to index 9, so the tables must keep their lists at ten entries or fewer.
    std::wstring SetPositions() const {
        std::wstring text;
        for (std::size_t i = 0; i < count; ++i) {
            if (data[i]) text += static_cast<wchar_t>(L'0' + i);
        }
        return text;
    }
    // Zeroed, so the flags past `count` are clear. ExpectRefused may hand over a view one flag
    // longer than the list, and that extra flag must still be inside this array.
    bool data[16] = {};
    std::size_t count;
};

using Operation = std::function<EntryList(const EntryList&, std::span<bool>)>;

// The wrappers give the move functions one signature, so that a table row can hold whichever it
// needs. To and NextTo below do the same for operations that take further arguments.
const Operation kUp = [](const EntryList& e, std::span<bool> s) { return PathVariable::MoveUp(e, s); };
const Operation kDown = [](const EntryList& e, std::span<bool> s) { return PathVariable::MoveDown(e, s); };
const Operation kTop = [](const EntryList& e, std::span<bool> s) { return PathVariable::MoveToTop(e, s); };
const Operation kBottom = [](const EntryList& e, std::span<bool> s) { return PathVariable::MoveToBottom(e, s); };
// `index` is where the selected block starts in the result: moving C and E of ABCDE to 1 gives
// ACEBD with flags 1 and 2. It is captured by value because the operation is run after this call
// has returned.
Operation To(std::int32_t index) {
    return [index](const EntryList& e, std::span<bool> s) { return PathVariable::MoveTo(e, s, index); };
}
// `target` is a position in the list before the move. With target 4 (E) and After, moving B gives
// ACDEB, although E itself ends at 3.
Operation NextTo(std::int32_t target, MovePlacement placement) {
    return [=](const EntryList& e, std::span<bool> s) { return PathVariable::MoveNextTo(e, s, target, placement); };
}

// One row, used by both the Table and the Refusals test. `entries` and `selected` feed Letters and
// Flags; `flagsAfter` has the form SetPositions returns and is null in the refusals, where it is
// not read.
struct MoveCase {
    const char* name;
    Operation operation;
    const wchar_t* entries;
    const wchar_t* selected;
    const wchar_t* result;
    const wchar_t* flagsAfter; // positions, from 0
};

// Up and down shift a selected entry by one place past an unselected neighbour, and a selected
// entry at the edge holds back those directly behind it. For "up ACE", A stays, C passes B and E
// passes D, which gives ACBED with flags 0, 1 and 3. The other moves gather the selection into one
// block and keep its order.
TEST(MoveTest, Table) {
    constexpr auto Before = MovePlacement::Before;
    constexpr auto After = MovePlacement::After;
    const MoveCase cases[] = {
        {"up BC", kUp, L"ABCDE", L"BC", L"BCADE", L"01"},
        {"up AC", kUp, L"ABCDE", L"AC", L"ACBDE", L"01"},
        {"up BD", kUp, L"ABCDE", L"BD", L"BADCE", L"02"},
        {"up AB", kUp, L"ABCDE", L"AB", L"ABCDE", L"01"},
        {"up ACE", kUp, L"ABCDE", L"ACE", L"ACBED", L"013"},
        {"down CD", kDown, L"ABCDE", L"CD", L"ABECD", L"34"},
        {"down CE", kDown, L"ABCDE", L"CE", L"ABDCE", L"34"},
        {"down BD", kDown, L"ABCDE", L"BD", L"ACBED", L"24"},
        {"down DE", kDown, L"ABCDE", L"DE", L"ABCDE", L"34"},
        {"to 1 CE", To(1), L"ABCDE", L"CE", L"ACEBD", L"12"},
        {"to 0 CE", To(0), L"ABCDE", L"CE", L"CEABD", L"01"},
        {"to 3 CE", To(3), L"ABCDE", L"CE", L"ABDCE", L"34"},
        {"top BD", kTop, L"ABCDE", L"BD", L"BDACE", L"01"},
        {"bottom BD", kBottom, L"ABCDE", L"BD", L"ACEBD", L"34"},
        {"after E, B", NextTo(4, After), L"ABCDE", L"B", L"ACDEB", L"4"},
        {"before A, CD", NextTo(0, Before), L"ABCDE", L"CD", L"CDABE", L"01"},
        {"before C, BD", NextTo(2, Before), L"ABCDE", L"BD", L"ABDCE", L"12"},
        {"after C, BD", NextTo(2, After), L"ABCDE", L"BD", L"ACBDE", L"23"},
        // Any placement but After counts as Before.
        {"placement 7, BD", NextTo(2, static_cast<MovePlacement>(7)), L"ABCDE", L"BD", L"ABDCE", L"12"},
        // A block already beside its target stays where it is.
        {"before D, BC", NextTo(3, Before), L"ABCDE", L"BC", L"ABCDE", L"12"},
        {"after A, BC", NextTo(0, After), L"ABCDE", L"BC", L"ABCDE", L"12"},
        // Nothing selected: the same order, every flag clear.
        {"up none", kUp, L"ABCDE", L"", L"ABCDE", L""},
        {"down none", kDown, L"ABCDE", L"", L"ABCDE", L""},
        {"top none", kTop, L"ABCDE", L"", L"ABCDE", L""},
        {"bottom none", kBottom, L"ABCDE", L"", L"ABCDE", L""},
        {"next to C none", NextTo(2, After), L"ABCDE", L"", L"ABCDE", L""},
        // Everything selected: the same order.
        {"up all", kUp, L"ABC", L"ABC", L"ABC", L"012"},
        {"down all", kDown, L"ABC", L"ABC", L"ABC", L"012"},
        {"top all", kTop, L"ABC", L"ABC", L"ABC", L"012"},
        {"bottom all", kBottom, L"ABC", L"ABC", L"ABC", L"012"},
        {"to 0 all", To(0), L"ABC", L"ABC", L"ABC", L"012"},
        // Two copies of one entry, selected together.
        {"top copies", kTop, L"ABXCX", L"X", L"XXABC", L"01"},
        {"bottom copies", kBottom, L"XABXC", L"X", L"ABCXX", L"34"},
        {"after A, copies", NextTo(0, After), L"ABXCX", L"X", L"AXXBC", L"12"},
        {"up copies", kUp, L"ABXCX", L"X", L"AXBXC", L"13"},
        {"up adjacent copies", kUp, L"ABXX", L"X", L"AXXB", L"12"},
        // Empty lists.
        {"up empty", kUp, L"", L"", L"", L""},
        {"down empty", kDown, L"", L"", L"", L""},
        {"top empty", kTop, L"", L"", L"", L""},
        {"bottom empty", kBottom, L"", L"", L"", L""},
        {"to 0 empty", To(0), L"", L"", L"", L""},
    };
    for (const MoveCase& c : cases) {
        const EntryList entries = Letters(c.entries);
        // Built anew for each row, because the operation overwrites the flags with the positions
        // after the move.
        Flags flags(c.entries, c.selected);
        EntryList result = c.operation(entries, flags.Span());
        EXPECT_EQ(Joined(result), c.result) << c.name;
        // For copies of one entry the flags say what the text can't: which places of the result
        // belong to the selection.
        EXPECT_EQ(flags.SetPositions(), c.flagsAfter) << c.name;
        // The operation returns a new list; the one passed in must keep its order.
        EXPECT_EQ(Joined(entries), c.entries) << c.name;
        // The result must be allocated at its exact size. A list grown entry by entry can end with
        // spare capacity and would fail here even with the right order.
        EXPECT_EQ(result.capacity(), result.size()) << c.name;
    }
}

// Runs an operation that must throw E, then checks what the error says and that the flags are as
// before. An exception of another type is not caught here, so it fails the test.
template <class E> void ExpectRefused(const MoveCase& c, const wchar_t* message, const wchar_t* parameter) {
    const EntryList entries = Letters(c.entries);
    // The view may be shorter or longer than the list; the flags behind it come from the list.
    Flags flags(c.entries, c.selected);
    // `result` is used only for its length: "ABCD" for the list ABC makes a view of four flags
    // over a list of three.
    const std::size_t viewLength = std::wstring_view(c.result).size();
    std::span<bool> view(flags.data, viewLength);
    const std::wstring before = flags.SetPositions();
    try {
        (void)c.operation(entries, view);
        // This failure doesn't end the function, so the flags are still compared below.
        ADD_FAILURE() << c.name << ": no error";
    } catch (const E& error) {
        // A null message means that the type of the error is checked but not its wording.
        if (message != nullptr) {
            EXPECT_EQ(error.Message(), message) << c.name;
        }
        // Decided at compile time, so an E that doesn't derive from ArgumentError needs no
        // Parameter().
        if constexpr (std::is_base_of_v<ArgumentError, E>) {
            EXPECT_EQ(error.Parameter(), parameter) << c.name;
        }
    }
    // Compares the flags that belong to the list, whatever the length of the view was.
    EXPECT_EQ(flags.SetPositions(), before) << c.name;
}

TEST(MoveTest, Refusals) {
    constexpr auto Before = MovePlacement::Before;
    constexpr auto After = MovePlacement::After;
    // Here `result` gives the length of the selection view handed over (one letter per flag).
    const MoveCase wrongLength[] = {
        {"up, one flag fewer", kUp, L"ABC", L"B", L"AB", nullptr},
        {"down, one flag more", kDown, L"ABC", L"B", L"ABCD", nullptr},
        {"top, one flag fewer", kTop, L"ABC", L"B", L"AB", nullptr},
        {"bottom, one flag more", kBottom, L"ABC", L"B", L"ABCD", nullptr},
        {"next to, one flag fewer", NextTo(0, After), L"ABC", L"B", L"AB", nullptr},
        {"to, one flag fewer", To(0), L"ABC", L"C", L"AB", nullptr},
        {"up, no flags", kUp, L"A", L"", L"", nullptr},
    };
    for (const MoveCase& c : wrongLength) {
        ExpectRefused<ArgumentError>(c, L"The selection must have one value for each entry.", L"selected");
    }

    // The target is in range and the view has the right length, so the only reason to refuse is
    // that the target is itself selected.
    const MoveCase selectedTarget[] = {
        {"next to itself", NextTo(1, Before), L"ABC", L"B", L"ABC", nullptr},
        {"all selected", NextTo(2, After), L"ABC", L"ABC", L"ABC", nullptr},
    };
    for (const MoveCase& c : selectedTarget) {
        ExpectRefused<ArgumentError>(c, L"The selected entries can't be moved next to themselves.", L"target");
    }

    // A target must be from 0 to n - 1. An index for To may go up to the number of unselected
    // entries: with B of ABC selected that is 2, so 3 is refused, and with everything selected
    // only 0 is left.
    const MoveCase outOfRange[] = {
        {"target -1", NextTo(-1, Before), L"ABC", L"B", L"ABC", nullptr},
        {"target n", NextTo(3, After), L"ABC", L"B", L"ABC", nullptr},
        {"no target in an empty list", NextTo(0, Before), L"", L"", L"", nullptr},
        {"index -1", To(-1), L"ABC", L"B", L"ABC", nullptr},
        {"index past the unselected", To(3), L"ABC", L"B", L"ABC", nullptr},
        {"index 1, all selected", To(1), L"ABC", L"ABC", L"ABC", nullptr},
    };
    for (const MoveCase& c : outOfRange) ExpectRefused<IndexOutOfRangeError>(c, nullptr, nullptr);
}

// Only the lengths matter here, as every flag is clear: two entries accept two flags and refuse
// one or three, and an empty list accepts an empty view.
TEST(MoveTest, ValidateSelection) {
    const EntryList entries = Letters(L"AB");
    // One flag more than there are entries, so the view that is too long still refers to real
    // elements.
    bool flags[3] = {};
    EXPECT_NO_THROW(PathVariable::ValidateSelection(entries, std::span<const bool>(flags, 2)));
    EXPECT_NO_THROW(PathVariable::ValidateSelection(EntryList{}, std::span<const bool>()));
    EXPECT_THROW(PathVariable::ValidateSelection(entries, std::span<const bool>(flags, 3)), ArgumentError);
    EXPECT_THROW(PathVariable::ValidateSelection(entries, std::span<const bool>(flags, 1)), ArgumentError);
}

} // namespace

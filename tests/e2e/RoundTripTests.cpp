// Nothing lost: generated PATH values (fixed seed) with mixed case, both separators, ending
// separators, %VAR% references, quotes (some around a ';'), blanks, empty pieces and
// characters beyond the BMP, stored as REG_SZ or REG_EXPAND_SZ. For each value the real
// quillet.exe runs one command that must leave the stored bytes and type exactly as they
// were (list, has, dedupe --dry, sort --dry) and one that rewrites PATH (dedupe, sort,
// prune, move), whose stored result must hold exactly the entries it should: the list that
// the library (or a plain model of a move) gives, and, as a multiset, the entries as they
// were less those it reports as removed.
#include "lib/PathVariable.h"
#include "platform/Environment.h"
#include "tests/e2e/Outcome.h"
#include "tests/lib/ScopedVariable.h"
#include "tests/support/Registry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cwctype>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <span>

namespace {

using namespace Quillet::Test;
namespace PathVariable = Quillet::Lib::PathVariable;
using Quillet::Lib::EntryList;

constexpr int kValues = 200;

class Generator {
public:
    explicit Generator(std::wstring realDirectory) : real_(std::move(realDirectory)) {}

    std::size_t Below(std::size_t n) { return static_cast<std::size_t>(engine_() % n); }
    bool OneIn(std::size_t n) { return Below(n) == 0; }

    // One PATH value as it might be stored: entries (often repeated in other spellings)
    // between blanks and empty pieces.
    std::wstring Value() {
        std::vector<std::wstring> made;
        const std::size_t count = Below(10) == 0 ? 0 : 1 + Below(12);
        std::wstring value;
        if (OneIn(6)) value += L";";
        for (std::size_t i = 0; i < count; ++i) {
            std::wstring entry = !made.empty() && OneIn(3) ? Respell(made[Below(made.size())]) : Entry();
            made.push_back(entry);
            if (i > 0) value += OneIn(6) ? L";;" : L";";
            value += Blank() + entry + Blank();
        }
        if (OneIn(5)) value += L";";
        if (OneIn(12)) value += L" \t";
        return value;
    }

private:
    std::wstring Blank() {
        static const wchar_t* const blanks[] = {L" ", L"\t", L"\u3000", L"\u00A0", L"  "};
        return OneIn(4) ? blanks[Below(std::size(blanks))] : L"";
    }

    std::wstring Segment() {
        static const wchar_t* const words[] = {
            L"Tools",      L"bin",         L"Program Files", L"Windows", L"System32", L"Donn\u00E9es", L"\u5DE5\u5177",
            L"\U0001F600", L"\U00010400x", L"\U00010428x",   L"a.b",     L"x_y",      L"\u03A3\u03C3", L"Go",
        };
        return words[Below(std::size(words))];
    }

    std::wstring Entry() {
        std::wstring entry;
        switch (Below(9)) {
        case 0:
        case 1: entry = std::wstring(1, static_cast<wchar_t>(L'C' + Below(3))) + L":\\" + Segment(); break;
        case 2: entry = real_ + (OneIn(2) ? L"\\full" : OneIn(2) ? L"\\empty" : L"\\missing"); break;
        case 3:
            entry = (OneIn(2) ? L"%QUILLET_RT_DIR%\\" : L"%quillet_rt_dir%\\") +
                    std::wstring(OneIn(2) ? L"empty" : L"full");
            break;
        case 4: entry = OneIn(2) ? L"%QUILLET_RT_D%\\" + Segment() : L"%QUILLET_RT_NONE%\\" + Segment(); break;
        case 5: entry = OneIn(2) ? L"%SystemRoot%\\System32" : L"%SYSTEMROOT%\\system32"; break;
        case 6: entry = L"\"C:\\" + Segment() + (OneIn(3) ? L";" + Segment() : L"") + L"\""; break;
        case 7: entry = OneIn(2) ? Segment() : Segment() + L"\\" + Segment(); break;
        default: entry = L"\\\\server\\" + Segment(); break;
        }
        while (OneIn(3)) entry += L"\\" + Segment();
        return Respell(entry);
    }

    // The same directory, or nearly: letters in another case, '/' for '\' after the start,
    // one ending separator added or dropped.
    std::wstring Respell(std::wstring entry) {
        bool inVariable = false;
        for (std::size_t i = 0; i < entry.size(); ++i) {
            wchar_t& c = entry[i];
            if (c == L'%') inVariable = !inVariable;
            if (inVariable || !OneIn(3)) continue;
            if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - 32);
            else if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c + 32);
            else if (c == L'\u00E9') c = L'\u00C9';
            else if (c == L'\\' && i > 2 && OneIn(3)) c = L'/';
        }
        const bool ends = !entry.empty() && (entry.back() == L'\\' || entry.back() == L'/');
        if (ends && OneIn(2)) entry.pop_back();
        else if (!ends && OneIn(4)) entry += OneIn(2) ? L"\\" : L"/";
        return entry;
    }

    std::mt19937 engine_{20240611u};
    std::wstring real_;
};

std::string Lines(std::string_view prefix, const std::vector<std::wstring>& entries) {
    std::string text;
    for (const std::wstring& entry : entries) text += std::string(prefix) + Utf8(entry) + "\r\n";
    return text;
}

std::wstring Join(const EntryList& entries) {
    std::wstring text;
    for (std::size_t i = 0; i < entries.size(); ++i) text += (i > 0 ? L";" : L"") + entries[i];
    return text;
}

std::vector<std::wstring> Sorted(std::vector<std::wstring> entries) {
    std::sort(entries.begin(), entries.end());
    return entries;
}

// The entries of the stored value afterwards.
EntryList StoredEntries() {
    const std::optional<std::wstring> text = UserPathText();
    return PathVariable::Split(text ? std::optional<std::wstring_view>(*text) : std::nullopt);
}

// Whether `move` takes the entry as typed (its quotes left out of the test): it is made
// absolute otherwise.
bool TakenAsTyped(const std::wstring& entry) {
    std::wstring expanded = Quillet::Platform::ExpandEnvironmentFully(entry).value_or(entry);
    std::erase(expanded, L'"');
    const auto separator = [](wchar_t c) { return c == L'\\' || c == L'/'; };
    if (expanded.size() >= 2 && separator(expanded[0]) && separator(expanded[1])) return true;
    return expanded.size() >= 3 && std::iswalpha(expanded[0]) && expanded[1] == L':' && separator(expanded[2]);
}

class RoundTripTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(::CreateDirectoryW((real_ / L"full").c_str(), nullptr));
        ASSERT_TRUE(::CreateDirectoryW((real_ / L"empty").c_str(), nullptr));
        std::ofstream(std::filesystem::path(real_ / L"full") / "tool.exe") << "x";
    }

    // The read-only command for this round: it must print what the library says and leave
    // the stored value exactly as it was.
    void CheckReadOnly(int round, const EntryList& entries, const StoredValue& stored, Generator& random) {
        Args args;
        Outcome expected{"", "", 0};
        const bool empty = entries.empty();
        switch (round % 4) {
        case 0:
            args = {L"list"};
            expected.out = Lines("", entries);
            break;
        case 1: {
            if (empty) {
                args = {L"has", L"C:\\x"};
                break;
            }
            const std::wstring& entry = entries[random.Below(entries.size())];
            args = {L"has", entry};
            expected.out = Utf8(entry) + " is in PATH.\r\n";
            break;
        }
        case 2: {
            args = {L"dedupe", L"--dry"};
            std::vector<std::wstring> removed;
            (void)PathVariable::Dedupe(entries, removed);
            expected = removed.empty() ? Printed({"No duplicate paths found."}, 1)
                                       : Outcome{Lines("Would remove ", removed), "", 0};
            break;
        }
        default: {
            const bool byLength = random.OneIn(2);
            args = {L"sort", L"--dry", L"--by", byLength ? L"length" : L"name"};
            const EntryList sorted = PathVariable::Sort(entries, byLength ? Quillet::Lib::PathSortKey::Length
                                                                          : Quillet::Lib::PathSortKey::Name);
            expected =
                sorted == entries
                    ? Printed({byLength ? "PATH is already sorted by length." : "PATH is already sorted by name."}, 1)
                    : Outcome{Lines("", sorted), "", 0};
            break;
        }
        }
        if (empty) expected = Printed({"PATH is empty."}, 1);
        args.push_back(L"--user");
        EXPECT_EQ(RunQuillet(args), expected) << "round " << round << " " << Describe(args);
        EXPECT_EQ(ReadValue(HKEY_CURRENT_USER, kUserKey), stored) << "round " << round << " " << Describe(args);
    }

    // The rewriting command for this round, on the value as generated.
    void CheckRewrite(int round, const EntryList& entries, const StoredValue& stored, Generator& random) {
        WriteValue(HKEY_CURRENT_USER, kUserKey, stored);
        Args args;
        Outcome expected;
        EntryList after;                   // the list the command should store
        std::vector<std::wstring> removed; // what it reports as taken out
        switch (round % 4) {
        case 0: {
            args = {L"dedupe"};
            after = PathVariable::Dedupe(entries, removed);
            expected = removed.empty() ? Printed({"No duplicate paths found."}, 1)
                                       : Outcome{Lines("Removed ", removed), "", 0};
            break;
        }
        case 1: {
            const auto key = random.OneIn(2) ? Quillet::Lib::PathSortKey::Length : Quillet::Lib::PathSortKey::Name;
            args = {L"sort", L"--by", key == Quillet::Lib::PathSortKey::Length ? L"length" : L"name"};
            after = PathVariable::Sort(entries, key);
            if (after != entries) expected = Outcome{Lines("", after), "", 0};
            else if (key == Quillet::Lib::PathSortKey::Length)
                expected = Printed({"PATH is already sorted by length."}, 1);
            else expected = Printed({"PATH is already sorted by name."}, 1);
            break;
        }
        case 2: {
            static const wchar_t* const names[] = {L"all", L"empty", L"missing"};
            const std::size_t target = random.Below(3);
            args = {L"prune", L"--target", names[target]};
            for (const std::wstring& entry : entries) {
                if (PathVariable::IsStale(entry, static_cast<Quillet::Lib::PruneTarget>(target)))
                    removed.push_back(entry);
                else after.push_back(entry);
            }
            expected =
                removed.empty() ? Printed({"No stale paths found."}, 1) : Outcome{Lines("Removed ", removed), "", 0};
            break;
        }
        default:
            if (!Move(entries, random, args, expected, after)) return CheckRewrite(round + 1, entries, stored, random);
            break;
        }
        if (entries.empty()) {
            expected = Printed({"PATH is empty."}, 1);
            after = entries;
        }
        args.push_back(L"--user");
        EXPECT_EQ(RunQuillet(args), expected) << "round " << round << " " << Describe(args);

        // Only a change is written, and then as the whole new list.
        if (expected.code != 0) {
            EXPECT_EQ(ReadValue(HKEY_CURRENT_USER, kUserKey), stored) << "round " << round << " " << Describe(args);
            return;
        }
        EXPECT_EQ(ReadValue(HKEY_CURRENT_USER, kUserKey), (StoredValue{REG_EXPAND_SZ, Join(after) + L'\0'}))
            << "round " << round << " " << Describe(args);
        // Whatever the library decided, no entry went missing or appeared: what is stored and
        // what was reported removed are together the entries as they were.
        std::vector<std::wstring> accounted = StoredEntries();
        accounted.insert(accounted.end(), removed.begin(), removed.end());
        EXPECT_EQ(Sorted(accounted), Sorted(entries)) << "round " << round << " " << Describe(args);
    }

    // A move of a random entry to a random destination, and its expected result by a plain
    // model: every entry equal to the moved one travels as one block. False when no entry can
    // be named on the command line as stored.
    static bool Move(const EntryList& entries, Generator& random, Args& args, Outcome& expected, EntryList& after) {
        std::vector<std::size_t> candidates;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (TakenAsTyped(entries[i])) candidates.push_back(i);
        }
        if (candidates.empty()) return false;
        const std::wstring& argument = entries[candidates[random.Below(candidates.size())]];
        std::size_t first = 0;
        while (!PathVariable::PathsEqual(entries[first], argument)) ++first;
        const std::wstring& moved = entries[first];
        std::vector<bool> selected(entries.size());
        EntryList block;
        EntryList rest;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            selected[i] = PathVariable::PathsEqual(entries[i], moved);
            (selected[i] ? block : rest).push_back(entries[i]);
        }

        std::wstring where;
        switch (random.Below(5)) {
        case 0:
            args = {L"move", argument, L"--top"};
            after = block;
            after.insert(after.end(), rest.begin(), rest.end());
            where = L"to the top";
            break;
        case 1:
            args = {L"move", argument, L"--bottom"};
            after = rest;
            after.insert(after.end(), block.begin(), block.end());
            where = L"to the bottom";
            break;
        case 2:
        case 3: {
            const bool up = random.OneIn(2);
            args = {L"move", argument, up ? L"--up" : L"--down"};
            std::unique_ptr<bool[]> flags(new bool[entries.size()]);
            std::copy(selected.begin(), selected.end(), flags.get());
            const std::span<bool> view(flags.get(), entries.size());
            after = up ? PathVariable::MoveUp(entries, view) : PathVariable::MoveDown(entries, view);
            where = up ? L"up" : L"down";
            break;
        }
        default: {
            const std::wstring& target = entries[candidates[random.Below(candidates.size())]];
            const bool placeAfter = random.OneIn(2);
            args = {L"move", argument, L"--to", target};
            if (placeAfter) args.push_back(L"--after");
            std::size_t t = 0;
            while (!PathVariable::PathsEqual(entries[t], target)) ++t;
            if (selected[t]) {
                expected = Printed({Utf8(argument) + " and " + Utf8(target) + " are the same directory."}, 1);
                after = entries;
                return true;
            }
            // The target's place among the entries that stay.
            const auto before = static_cast<std::ptrdiff_t>(
                std::count(selected.begin(), selected.begin() + static_cast<std::ptrdiff_t>(t), false));
            after = rest;
            after.insert(after.begin() + before + (placeAfter ? 1 : 0), block.begin(), block.end());
            where = (placeAfter ? L"after " : L"before ") + entries[t];
            break;
        }
        }
        expected = after == entries ? Printed({Utf8(moved) + " is already there, so PATH is unchanged."}, 1)
                                    : Printed({"Moved " + Utf8(moved) + " " + Utf8(where) + "."}, 0);
        return true;
    }

    SavedPaths saved_;
    TemporaryDirectory real_;
    ScopedVariable directory_{L"QUILLET_RT_DIR", real_.Path()};
    ScopedVariable drive_{L"QUILLET_RT_D", L"D:"};
    ScopedVariable none_{L"QUILLET_RT_NONE", std::nullopt};
};

TEST_F(RoundTripTest, GeneratedValuesKeepEveryEntry) {
    Generator random(real_.Path());
    for (int round = 0; round < kValues; ++round) {
        const std::wstring text = random.Value();
        const StoredValue stored{random.OneIn(2) ? static_cast<DWORD>(REG_SZ) : static_cast<DWORD>(REG_EXPAND_SZ),
                                 text + L'\0'};
        WriteValue(HKEY_CURRENT_USER, kUserKey, stored);
        const EntryList entries = PathVariable::Split(text);

        CheckReadOnly(round, entries, stored, random);
        CheckRewrite(round, entries, stored, random);
        if (HasFailure()) {
            ADD_FAILURE() << "stored value: " << Utf8(text);
            return;
        }
    }
}

} // namespace

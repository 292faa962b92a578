// Stored values that other programs leave behind, through the real quillet.exe against the
// real registry and real directories: data padded with NULs after the last entry, a NUL with
// more text after it, quoted entries with and without ';', a '"' without a partner, quoted
// existing, empty and missing directories, and values that are not text. For each command:
// output, exit code, and the stored bytes and type afterwards; and a path that would not read
// back is refused, leaving every byte.
#include "tests/e2e/Outcome.h"
#include "tests/support/Registry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <span>
#include <vector>

namespace {

using namespace Quillet::Test;

// One run with --user on the stored value: what it prints and the value afterwards (none:
// left exactly as stored).
struct Case {
    Args args;
    Outcome outcome;
    std::optional<StoredValue> after;
};

// Text followed by NULs: the terminating one and the padding.
StoredValue Padded(const std::wstring& text, std::size_t nuls, DWORD type = REG_SZ) {
    return {type, text + std::wstring(nuls, L'\0')};
}

class StoredValueTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const wchar_t* name : {L"a", L"b", L"semi;colon", L"empty"}) {
            ASSERT_TRUE(::CreateDirectoryW((dir_ / name).c_str(), nullptr)) << Utf8(dir_ / name);
        }
        for (const wchar_t* name : {L"a", L"b", L"semi;colon"}) {
            std::ofstream(std::filesystem::path(dir_ / name) / "tool.exe") << "x";
        }
    }

    void Run(const StoredValue& stored, std::span<const Case> cases) {
        for (const Case& c : cases) {
            WriteValue(HKEY_CURRENT_USER, kUserKey, stored);
            Args args = c.args;
            args.push_back(L"--user");
            EXPECT_EQ(RunQuillet(args), c.outcome) << Describe(args);
            EXPECT_EQ(ReadValue(HKEY_CURRENT_USER, kUserKey), c.after.value_or(stored)) << Describe(args);
        }
    }

    // The directory's path with name below it, in quotes.
    std::wstring Quoted(const std::wstring& name) const { return L"\"" + (dir_ / name) + L"\""; }
    std::string Line(const std::wstring& name) const { return Utf8(dir_ / name); }

    SavedPaths saved_;
    TemporaryDirectory dir_;
};

TEST_F(StoredValueTest, NulsAfterTheLastEntryEndTheText) {
    const std::wstring a = dir_ / L"a";
    const std::wstring b = dir_ / L"b";
    const std::wstring text = b + L";" + a;
    const Case cases[] = {
        {{L"list"}, Printed({Utf8(b), Utf8(a)}, 0), std::nullopt},
        {{L"list", L"--stale"}, Printed({"No stale paths found."}, 1), std::nullopt},
        {{L"has", a}, Printed({Utf8(a) + " is in PATH."}, 0), std::nullopt},
        {{L"prune"}, Printed({"No stale paths found."}, 1), std::nullopt},
        {{L"add", a}, Printed({Utf8(a) + " is already in PATH."}, 1), std::nullopt},
        {{L"add", L"C:\\new"}, Printed({"Added C:\\new"}, 0), ExpandString(text + L";C:\\new")},
        {{L"sort"}, Printed({Utf8(a), Utf8(b)}, 0), ExpandString(a + L";" + b)},
        {{L"move", a, L"--top"}, Printed({"Moved " + Utf8(a) + " to the top."}, 0), ExpandString(a + L";" + b)},
        // A refused path leaves the value byte for byte, padding and type included.
        {{L"add", L"C:\\x;" + a},
         Printed({"C:\\x;" + Utf8(a) + " cannot be added: PATH would read its ';' as a separator."}, 1), std::nullopt},
    };
    Run(Padded(text, 3), cases);
    Run(Padded(text, 2, REG_EXPAND_SZ), cases);
}

TEST_F(StoredValueTest, TheFirstNulEndsTheText) {
    // Windows reads the text up to the first NUL. What follows is no part of PATH: not listed,
    // judged or compared, and a store writes only the entries before it.
    const std::wstring a = dir_ / L"a";
    const std::wstring b = dir_ / L"b";
    const std::wstring empty = dir_ / L"empty";
    const std::wstring missing = dir_ / L"missing";
    const std::wstring visible = b + L";" + a;
    const std::wstring text = visible + L'\0' + empty + L";" + missing;
    const Case cases[] = {
        {{L"list"}, Printed({Utf8(b), Utf8(a)}, 0), std::nullopt},
        {{L"list", L"--stale"}, Printed({"No stale paths found."}, 1), std::nullopt},
        {{L"has", a}, Printed({Utf8(a) + " is in PATH."}, 0), std::nullopt},
        {{L"has", empty}, Printed({Utf8(empty) + " is not in PATH."}, 1), std::nullopt},
        {{L"has", missing}, Printed({Utf8(missing) + " is not in PATH."}, 1), std::nullopt},
        {{L"prune"}, Printed({"No stale paths found."}, 1), std::nullopt},
        {{L"dedupe"}, Printed({"No duplicate paths found."}, 1), std::nullopt},
        {{L"add", a}, Printed({Utf8(a) + " is already in PATH."}, 1), std::nullopt},
        {{L"add", missing}, Printed({"Added " + Utf8(missing)}, 0), ExpandString(visible + L";" + missing)},
        {{L"add", L"C:\\new"}, Printed({"Added C:\\new"}, 0), ExpandString(visible + L";C:\\new")},
        {{L"remove", b}, Outcome{"", "", 0}, ExpandString(a)},
        {{L"remove", empty}, Printed({Utf8(empty) + " is not in PATH."}, 1), std::nullopt},
        {{L"sort"}, Printed({Utf8(a), Utf8(b)}, 0), ExpandString(a + L";" + b)},
        {{L"move", a, L"--top"}, Printed({"Moved " + Utf8(a) + " to the top."}, 0), ExpandString(a + L";" + b)},
    };
    Run(Padded(text, 1), cases);
    Run(Padded(text, 3, REG_EXPAND_SZ), cases);

    // The first NUL right after the separator: the text ends with an empty piece.
    Run(Padded(visible + L";" + L'\0' + a + L";" + b, 2), cases);

    // A copy after the NUL is no copy; one before it is, and the store leaves out the rest.
    const Case dedupe[] = {
        {{L"dedupe"}, Printed({"Removed " + Utf8(a)}, 0), ExpandString(visible)},
        {{L"dedupe", L"--dry"}, Printed({"Would remove " + Utf8(a)}, 0), std::nullopt},
    };
    Run(Padded(visible + L";" + a + L'\0' + b + L";" + a, 1), dedupe);
}

// Path values of the other types that installers and scripts leave behind. Each reads as an
// empty PATH; none may be written over.
std::vector<StoredValue> NotText(const std::wstring& a, const std::wstring& b) {
    return {
        {REG_MULTI_SZ, a + L'\0' + b + L'\0' + L'\0'},
        {REG_BINARY, L"\x0201\x0403"},
        {REG_DWORD, std::wstring(L"\x0001\0", 2)},
        {REG_NONE, a + L'\0'},
    };
}

TEST_F(StoredValueTest, AValueThatIsNotTextReadsAsEmpty) {
    const std::wstring a = dir_ / L"a";
    const Outcome empty = Printed({"PATH is empty."}, 1);
    const Case cases[] = {
        {{L"list"}, empty, std::nullopt},
        {{L"list", L"--stale"}, empty, std::nullopt},
        {{L"has", a}, empty, std::nullopt},
        {{L"dedupe"}, empty, std::nullopt},
        {{L"sort"}, empty, std::nullopt},
        {{L"prune"}, empty, std::nullopt},
        {{L"move", a, L"--top"}, empty, std::nullopt},
        {{L"remove", a}, empty, std::nullopt},
    };
    for (const StoredValue& value : NotText(a, dir_ / L"b")) Run(value, cases);
}

// add is the one command that stores on an empty PATH: over such a value it stores nothing.
TEST_F(StoredValueTest, AddNeverWritesOverAValueThatIsNotText) {
    const std::wstring a = dir_ / L"a";
    const Outcome refused = Printed({"Could not change the user PATH: its value is not text."}, 1);
    const Case cases[] = {
        {{L"add", dir_ / L"b"}, refused, std::nullopt},
        {{L"add", a}, refused, std::nullopt}, // the text a MULTI_SZ or NONE value holds is no PATH
    };
    const std::vector<StoredValue> values = NotText(a, dir_ / L"b");
    for (const StoredValue& value : values) Run(value, cases);

    // The machine's value, by an elevated process.
    WriteValue(HKEY_LOCAL_MACHINE, kMachineKey, values[1]);
    EXPECT_EQ(RunQuillet({L"add", a, L"--system"}),
              Printed({"Could not change the system PATH: its value is not text."}, 1));
    EXPECT_EQ(ReadValue(HKEY_LOCAL_MACHINE, kMachineKey), values[1]);
}

TEST_F(StoredValueTest, QuotedEntriesStayWholeAndAreJudgedWithoutTheirQuotes) {
    const std::wstring semi = Quoted(L"semi;colon");
    const std::wstring a = Quoted(L"a");
    const std::wstring empty = Quoted(L"empty");
    const std::wstring missing = Quoted(L"missing");
    const std::wstring b = dir_ / L"b";
    const std::wstring text = semi + L";" + b + L";" + a + L";" + empty + L";" + missing;
    const std::wstring added = Quoted(L"x;y");
    const Case cases[] = {
        {{L"list"}, Printed({Utf8(semi), Utf8(b), Utf8(a), Utf8(empty), Utf8(missing)}, 0), std::nullopt},
        {{L"list", L"--stale"}, Printed({Utf8(empty), Utf8(missing)}, 0), std::nullopt},
        {{L"has", semi}, Printed({Utf8(semi) + " is in PATH."}, 0), std::nullopt},
        {{L"has", a}, Printed({Utf8(a) + " is in PATH."}, 0), std::nullopt},
        {{L"has", dir_ / L"semi"}, Printed({Line(L"semi") + " is not in PATH."}, 1), std::nullopt},
        {{L"prune"}, Printed({"Removed " + Utf8(empty), "Removed " + Utf8(missing)}, 0),
         ExpandString(semi + L";" + b + L";" + a)},
        {{L"prune", L"-t", L"missing"}, Printed({"Removed " + Utf8(missing)}, 0),
         ExpandString(semi + L";" + b + L";" + a + L";" + empty)},
        {{L"add", added}, Printed({"Added " + Utf8(added)}, 0), ExpandString(text + L";" + added)},
        {{L"add", semi}, Printed({Utf8(semi) + " is already in PATH."}, 1), std::nullopt},
        {{L"add", dir_ / L"x;y"},
         Printed({Line(L"x;y") + " cannot be added: PATH would read its ';' as a separator."}, 1), std::nullopt},
        // A quote is an ordinary character of the sort key: the quoted entries come first.
        {{L"sort"}, Printed({Utf8(a), Utf8(empty), Utf8(missing), Utf8(semi), Utf8(b)}, 0),
         ExpandString(a + L";" + empty + L";" + missing + L";" + semi + L";" + b)},
        {{L"move", semi, L"--bottom"}, Printed({"Moved " + Utf8(semi) + " to the bottom."}, 0),
         ExpandString(b + L";" + a + L";" + empty + L";" + missing + L";" + semi)},
        {{L"move", semi, L"--to", b, L"--after"}, Printed({"Moved " + Utf8(semi) + " after " + Utf8(b) + "."}, 0),
         ExpandString(b + L";" + semi + L";" + a + L";" + empty + L";" + missing)},
    };
    Run(Padded(text, 1), cases);
}

TEST_F(StoredValueTest, SortKeepsAQuotedSemicolonInItsEntry) {
    const Case cases[] = {
        {{L"list"}, Printed({"\"C:\\dir;x\"", "C:\\b", "C:\\a"}, 0), std::nullopt},
        {{L"sort"}, Printed({"\"C:\\dir;x\"", "C:\\a", "C:\\b"}, 0), ExpandString(L"\"C:\\dir;x\";C:\\a;C:\\b")},
        {{L"sort", L"--by", L"length", L"--dry"}, Printed({"C:\\a", "C:\\b", "\"C:\\dir;x\""}, 0), std::nullopt},
        {{L"has", L"\"c:\\DIR;x\""}, Printed({"\"c:\\DIR;x\" is in PATH."}, 0), std::nullopt},
    };
    Run(Padded(L"\"C:\\dir;x\";C:\\b;C:\\a", 1), cases);
}

TEST_F(StoredValueTest, AQuoteWithoutPartnerIsAnOrdinaryCharacter) {
    const std::wstring a = dir_ / L"a";
    const std::wstring b = L"\"" + (dir_ / L"b"); // names b
    const std::wstring empty = dir_ / L"empty";
    const std::wstring text = a + L";" + b + L";" + empty;
    const std::wstring quoted = Quoted(L"q");
    const Case cases[] = {
        {{L"list"}, Printed({Utf8(a), Utf8(b), Utf8(empty)}, 0), std::nullopt},
        {{L"list", L"--stale"}, Printed({Utf8(empty)}, 0), std::nullopt},
        {{L"has", b}, Printed({Utf8(b) + " is in PATH."}, 0), std::nullopt},
        {{L"prune"}, Printed({"Removed " + Utf8(empty)}, 0), ExpandString(a + L";" + b)},
        {{L"add", dir_ / L"q"}, Printed({"Added " + Line(L"q")}, 0), ExpandString(text + L";" + (dir_ / L"q"))},
        // Its quotes would pair with the one of b, swallowing the ';' between them.
        {{L"add", quoted},
         Printed({Utf8(quoted) + " cannot be added: PATH would pair its '\"' with a '\"' of another entry."}, 1),
         std::nullopt},
        {{L"sort"}, Printed({Utf8(b), Utf8(a), Utf8(empty)}, 0), ExpandString(b + L";" + a + L";" + empty)},
        {{L"move", b, L"--bottom"}, Printed({"Moved " + Utf8(b) + " to the bottom."}, 0),
         ExpandString(a + L";" + empty + L";" + b)},
    };
    Run(Padded(text, 1), cases);

    // Moved before a quoted entry, its '"' would pair with that entry's: nothing is stored.
    const std::wstring semi = Quoted(L"semi;colon");
    const std::wstring odd = dir_ / L"a\"b";
    const Case pairing[] = {
        {{L"list"}, Printed({Utf8(semi), Utf8(odd)}, 0), std::nullopt},
        {{L"move", odd, L"--top"},
         Printed({"Could not store PATH: the entry '" + Utf8(odd) + "' would not read back as itself."}, 1),
         std::nullopt},
    };
    Run(Padded(semi + L";" + odd, 1), pairing);
}

TEST_F(StoredValueTest, AddRefusesPathsThatWouldNotReadBack) {
    const std::wstring text = L"C:\\a;%SystemRoot%\\system32";
    const auto separator = [](const std::string& path) {
        return Printed({path + " cannot be added: PATH would read its ';' as a separator."}, 1);
    };
    const Case cases[] = {
        {{L"add", L"C:\\x;C:\\a"}, separator("C:\\x;C:\\a"), std::nullopt},
        {{L"add", L"C:\\x;"}, separator("C:\\x;"), std::nullopt},
        {{L"add", L"\"C:\\x;y"}, separator("\"C:\\x;y"), std::nullopt},
        {{L"add", L"\"C:\\x\";\"C:\\y\""}, separator("\"C:\\x\";\"C:\\y\""), std::nullopt},
        // Removing it finds no such entry, as before.
        {{L"remove", L"C:\\x;C:\\a"}, Printed({"C:\\x;C:\\a is not in PATH."}, 1), std::nullopt},
        // Inside quotes the ';' is part of the name; a lone '"' is an ordinary character.
        {{L"add", L"\"C:\\x;C:\\a\""}, Printed({"Added \"C:\\x;C:\\a\""}, 0), ExpandString(text + L";\"C:\\x;C:\\a\"")},
        {{L"add", L"C:\\x\"y"}, Printed({"Added C:\\x\"y"}, 0), ExpandString(text + L";C:\\x\"y")},
    };
    Run(Padded(text, 1), cases);
}

} // namespace

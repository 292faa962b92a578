// The list operations against their plain definition: Contains, RemoveAll and Dedupe written
// as pairwise PathsEqual and UsesVariables, which expand both texts of every pair. Generated
// lists (fixed seed) mix case, both separators, one or two ending separators, roots, and
// references that expand to each other's text, to nothing known, or to a text that ends in a
// separator; every answer, kept list and removed list must be the same.
#include "lib/PathVariable.h"
#include "lib/Text.h"
#include "tests/lib/ScopedVariable.h"
#include "tests/support/Process.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using namespace Quillet::Lib;
using Quillet::Test::ScopedVariable;

namespace Reference {

bool Contains(std::span<const std::wstring> entries, const std::wstring& path) {
    for (const std::wstring& entry : entries) {
        if (PathVariable::PathsEqual(entry, path)) return true;
    }
    return false;
}

EntryList RemoveAll(std::span<const std::wstring> entries, std::span<const std::wstring> paths) {
    EntryList kept;
    for (const std::wstring& entry : entries) {
        bool drop = false;
        for (const std::wstring& path : paths) drop = drop || PathVariable::PathsEqual(path, entry);
        if (!drop) kept.push_back(entry);
    }
    return kept;
}

EntryList Dedupe(std::span<const std::wstring> entries, std::vector<std::wstring>& removed) {
    removed.clear();
    EntryList survivors;
    for (const std::wstring& entry : entries) {
        std::size_t match = 0;
        while (match < survivors.size() && !PathVariable::PathsEqual(survivors[match], entry)) ++match;
        if (match == survivors.size()) {
            survivors.push_back(entry);
        } else if (PathVariable::UsesVariables(survivors[match]) || !PathVariable::UsesVariables(entry)) {
            removed.push_back(entry);
        } else {
            removed.push_back(survivors[match]);
            survivors[match] = entry;
        }
    }
    return survivors;
}

} // namespace Reference

std::string Show(std::span<const std::wstring> list) {
    std::string text;
    for (const std::wstring& entry : list) text += Quillet::Test::Utf8(entry) + ";";
    return text;
}

class ListReferenceTest : public ::testing::Test {
protected:
    // Texts that name one directory in several ways, and some that almost do.
    ScopedVariable tools_{L"QT", L"C:\\Tools"};
    ScopedVariable toolsUpper_{L"QTU", L"c:\\TOOLS\\"};    // ends in a separator
    ScopedVariable drive_{L"QC", L"C:\\"};                 // a root
    ScopedVariable bareDrive_{L"QD", L"C:"};               // drive-relative, not the root
    ScopedVariable share_{L"QS", L"\\\\server\\share\\"};  // a UNC root
    ScopedVariable nested_{L"QN", L"%QT%"};                // expanded once only
    ScopedVariable bin_{L"QB", L"C:\\Tools\\bin"};
    ScopedVariable undefined_{L"QX", std::nullopt};
    ScopedVariable toUndefined_{L"QR", L"%qx%"}; // a variable use equal to one that is none
    ScopedVariable caseOnly_{L"QK", L"%qk%"};    // "%QK%" changes only case: still a use

    std::mt19937 random_{20261221};

    std::size_t Pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_); }

    std::wstring Entry() {
        static const wchar_t* const kStems[] = {
            L"C:\\Tools", L"c:\\tools", L"C:/Tools", L"%QT%", L"%qt%", L"%QTU%", L"%QN%", L"C:\\Tools\\bin",
            L"c:/TOOLS/BIN", L"%QT%\\bin", L"%QTU%bin", L"%QB%", L"%QX%\\bin", L"%QX%", L"%QR%", L"%QR%\\bin",
            L"%QK%", L"%qk%", L"%QC%", L"C:\\", L"c:", L"%QD%", L"C:", L"\\", L"/", L"\\\\server\\share",
            L"\\\\SERVER\\Share", L"%QS%", L"\\\\?\\C:\\", L"D:\\\u00e4", L"d:\\\u00c4", L"E:\\\U00010428",
            L"e:\\\U00010400", L"%QT", L"100%", L"C:\\Tools\\%",
        };
        static const wchar_t* const kEndings[] = {L"", L"", L"", L"\\", L"/", L"\\\\", L"/\\"};
        return std::wstring(kStems[Pick(std::size(kStems))]) + kEndings[Pick(std::size(kEndings))];
    }

    EntryList List(std::size_t maxLength) {
        EntryList list(Pick(maxLength + 1));
        for (std::wstring& entry : list) entry = Entry();
        return list;
    }
};

// Every upper-case mapping stays in its plane, so folding keeps a text's UTF-16 length.
TEST_F(ListReferenceTest, CaseMappingsKeepThePlane) {
    for (const CaseMapping& m : UpperCaseMappings()) {
        EXPECT_EQ(m.code > 0xFFFF, m.upper > 0xFFFF) << std::hex << m.code;
        EXPECT_FALSE(m.upper >= 0xD800 && m.upper <= 0xDFFF) << std::hex << m.code;
    }
}

TEST_F(ListReferenceTest, SameAnswersAsThePairwiseDefinition) {
    for (int round = 0; round < 3000; ++round) {
        const EntryList entries = List(12);
        const EntryList paths = List(4);
        const std::string shown = Show(entries) + " | " + Show(paths);

        for (const std::wstring& path : paths) {
            ASSERT_EQ(PathVariable::Contains(entries, path), Reference::Contains(entries, path)) << shown;
        }
        const EntryList expectedKept = Reference::RemoveAll(entries, paths);
        ASSERT_EQ(PathVariable::RemoveAll(entries, paths), expectedKept) << shown;

        bool found[4] = {true, false, true, false}; // overwritten, whatever they held
        ASSERT_EQ(PathVariable::RemoveAll(entries, paths, std::span(found, paths.size())), expectedKept) << shown;
        for (std::size_t i = 0; i < paths.size(); ++i) {
            ASSERT_EQ(found[i], Reference::Contains(entries, paths[i])) << shown << " path " << i;
        }

        std::vector<std::wstring> removed;
        std::vector<std::wstring> expectedRemoved;
        const EntryList kept = PathVariable::Dedupe(entries, removed);
        ASSERT_EQ(kept, Reference::Dedupe(entries, expectedRemoved)) << shown;
        ASSERT_EQ(removed, expectedRemoved) << shown;
    }
}

// Entries longer than the characters first set aside for them, and expansions longer than the
// stack buffer of an expansion, are prepared alike.
TEST_F(ListReferenceTest, LongTextsAsThePairwiseDefinition) {
    const std::wstring deep = L"C:\\" + std::wstring(600, L'd');
    ScopedVariable longValue(L"QL", deep + L"\\");
    EntryList entries;
    for (int i = 0; i < 40; ++i) {
        entries.push_back(i % 3 == 0 ? L"%QL%" : (i % 3 == 1 ? deep : L"c:\\" + std::wstring(600, L'D') + L"\\x"));
        entries.push_back(Entry());
    }
    std::vector<std::wstring> removed;
    std::vector<std::wstring> expectedRemoved;
    EXPECT_EQ(PathVariable::Dedupe(entries, removed), Reference::Dedupe(entries, expectedRemoved));
    EXPECT_EQ(removed, expectedRemoved);
    const EntryList paths{deep + L"/", L"%QT%"};
    EXPECT_EQ(PathVariable::RemoveAll(entries, paths), Reference::RemoveAll(entries, paths));
    EXPECT_TRUE(PathVariable::Contains(entries, L"%QL%"));
}

} // namespace

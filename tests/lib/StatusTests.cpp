// Entry status on the real (Wine) file system: missing paths, files, empty and non-empty
// directories, references, references that hold several directories, relative entries, long
// paths and a listing that cannot be read, each checked against all three prune targets.
#include "lib/Errors.h"
#include "lib/PathVariable.h"
#include "tests/lib/ScopedVariable.h"
#include "tests/support/Process.h"

#include <gtest/gtest.h>

#include <aclapi.h>

namespace {

using namespace Quillet::Lib;
using Quillet::Test::ScopedVariable;
using Quillet::Test::TemporaryDirectory;
using Quillet::Test::Utf8;

// CreateDirectoryW creates only the last level of the path, so the parent has to exist already. A
// failed ASSERT returns from this helper alone; the test that called it goes on.
void MakeDirectory(const std::wstring& path) { ASSERT_TRUE(::CreateDirectoryW(path.c_str(), nullptr)) << Utf8(path); }

// The file stays zero bytes long, since only its presence in the directory matters. CREATE_NEW
// makes a name that is already taken a failure instead of reusing the file.
void MakeFile(const std::wstring& path, DWORD attributes = FILE_ATTRIBUTE_NORMAL) {
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, attributes, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << Utf8(path);
    ::CloseHandle(file);
}

// Makes the process's current directory `path` while it lives.
class ScopedCurrentDirectory {
public:
    explicit ScopedCurrentDirectory(const std::wstring& path) {
        wchar_t old[MAX_PATH];
        // On success the call returns the length without the closing NUL, which is the count
        // assign needs.
        saved_.assign(old, ::GetCurrentDirectoryW(MAX_PATH, old));
        ::SetCurrentDirectoryW(path.c_str());
    }
    // The current directory belongs to the whole process, so later tests would resolve relative
    // entries in the wrong place without this. Windows also refuses to delete a directory that is
    // still current.
    ~ScopedCurrentDirectory() { ::SetCurrentDirectoryW(saved_.c_str()); }
    ScopedCurrentDirectory(const ScopedCurrentDirectory&) = delete;
    ScopedCurrentDirectory& operator=(const ScopedCurrentDirectory&) = delete;

private:
    std::wstring saved_;
};

// The status of an entry together with the answer IsStale must give for each prune target. An Ok
// entry is stale for no target, an Empty one for All and Empty, a Missing one for All and Missing.
struct Expected {
    PathEntryStatus status;
    bool staleAll;
    bool staleEmpty;
    bool staleMissing;
};
constexpr Expected kOk{PathEntryStatus::Ok, false, false, false};
constexpr Expected kEmpty{PathEntryStatus::Empty, true, true, false};
constexpr Expected kMissing{PathEntryStatus::Missing, true, false, true};

void ExpectStatus(const std::wstring& entry, const Expected& expected) {
    EXPECT_EQ(PathVariable::GetStatus(entry), expected.status) << Utf8(entry);
    EXPECT_EQ(PathVariable::IsStale(entry, PruneTarget::All), expected.staleAll) << Utf8(entry);
    EXPECT_EQ(PathVariable::IsStale(entry, PruneTarget::Empty), expected.staleEmpty) << Utf8(entry);
    EXPECT_EQ(PathVariable::IsStale(entry, PruneTarget::Missing), expected.staleMissing) << Utf8(entry);
    EXPECT_EQ(PathVariable::IsEmptyDirectory(entry), expected.staleEmpty) << Utf8(entry);
}

class StatusTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Parents are made before what goes into them, as neither helper creates missing levels.
        MakeDirectory(dir_ / L"empty");
        MakeDirectory(dir_ / L"full");
        MakeFile(dir_ / L"full\\tool.exe");
        MakeDirectory(dir_ / L"hidden");
        // Hidden and system files count as content: the table expects this directory to be Ok, not
        // Empty.
        MakeFile(dir_ / L"hidden\\secret", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
        MakeDirectory(dir_ / L"nested");
        // A subdirectory counts as content even when it holds nothing, so "nested" is Ok while
        // "nested\inner" is Empty.
        MakeDirectory(dir_ / L"nested\\inner"); // itself empty
        MakeFile(dir_ / L"file.txt");
    }

    TemporaryDirectory dir_;
};

TEST_F(StatusTest, Table) {
    ScopedVariable variable(L"QUILLET_STATUS", dir_.Path());
    ScopedVariable undefined(L"NO_SUCH_VARIABLE", std::nullopt);
    // Here the quotes come out of the expansion and not from the entry's own text, so the row
    // using this variable passes only if quotes are dropped after expanding.
    ScopedVariable quoted(L"QUILLET_QUOTED", L"\"" + (dir_ / L"full") + L"\"");
    struct Case {
        std::wstring entry;
        Expected expected;
    };
    // A file is Missing because an entry has to name a directory. The explicit lengths keep the
    // NUL inside the string: "empty", the NUL, a backslash and "x" make 5 + 1 + 2 = 8 characters,
    // and only "empty" is judged. A leading NUL leaves no text at all, which is Missing like the
    // empty entry. The lower-case %quillet_status% shows that variable names ignore case.
    const Case cases[] = {
        {dir_ / L"nothing", kMissing},
        {dir_ / L"nothing\\below", kMissing},
        {dir_ / L"file.txt", kMissing},
        {dir_ / L"file.txt\\", kMissing},
        {dir_ / L"empty", kEmpty},
        {dir_ / L"empty\\", kEmpty},
        {dir_ / L"empty/", kEmpty},
        {dir_ / L"full", kOk},
        {dir_ / L"full\\", kOk},
        {dir_ / L"hidden", kOk},
        {dir_ / L"nested", kOk},
        {dir_ / L"nested\\inner", kEmpty},
        {L"%QUILLET_STATUS%\\empty", kEmpty},
        {L"%quillet_status%\\full\\", kOk},
        {L"%NO_SUCH_VARIABLE%\\bin", kMissing},
        {L"C:\\", kOk},
        {L"", kMissing},
        // A NUL ends the text for Windows: the entry is judged by the text before it.
        {dir_ / std::wstring(L"full\0x", 6), kOk},
        {dir_ / std::wstring(L"empty\0\\x", 8), kEmpty},
        {dir_ / std::wstring(L"nothing\0", 8), kMissing},
        {std::wstring(L"\0", 1) + dir_.Path(), kMissing},
        // No Windows path holds a '"': every one is left out, wherever it stands.
        {L"\"" + (dir_ / L"full") + L"\"", kOk},
        {L"\"" + (dir_ / L"empty") + L"\\\"", kEmpty},
        {L"\"" + (dir_ / L"nothing") + L"\"", kMissing},
        {L"\"" + dir_.Path() + L"\\\"fu\"ll", kOk},
        {L"\"%QUILLET_STATUS%\\full\"", kOk},
        {L"%QUILLET_QUOTED%", kOk},
        {L"\"\"", kMissing},
        {L"\"", kMissing},
    };
    for (const Case& c : cases) ExpectStatus(c.entry, c.expected);
}

// A variable that holds several directories: Windows searches each, so the entry is judged
// by each, and has one status of them all: Ok when one lists something, Missing when none
// exists, else Empty (some missing, the others empty), which each target follows.
TEST_F(StatusTest, SeveralDirectoriesInOneEntry) {
    const std::wstring full = dir_ / L"full";
    const std::wstring hidden = dir_ / L"hidden";
    const std::wstring empty = dir_ / L"empty";
    const std::wstring inner = dir_ / L"nested\\inner";
    const std::wstring nothing = dir_ / L"nothing";
    const std::wstring file = dir_ / L"file.txt";
    const std::wstring semicolon = dir_ / L"semi;colon";
    MakeDirectory(semicolon);
    MakeFile(semicolon + L"\\tool.exe");
    struct Case {
        std::wstring value; // of QUILLET_DIRS; the entry is %QUILLET_DIRS%
        Expected expected;
    };
    const Case cases[] = {
        {full + L";" + hidden, kOk},
        {full + L";" + empty, kOk},
        {empty + L";" + full, kOk},
        {nothing + L";" + full, kOk},
        {empty + L";" + inner, kEmpty},
        {empty + L";" + nothing, kEmpty},
        {nothing + L";" + empty, kEmpty},
        {nothing + L";" + file, kMissing},
        {nothing + L";" + file + L";" + empty + L";" + inner, kEmpty},
        {nothing + L";" + file + L";" + empty + L";" + full, kOk},
        // Cut as PATH is: blanks and empty pieces dropped, a quoted ';' kept, quotes left out.
        {L" " + empty + L" ;; " + inner + L";", kEmpty},
        {L"\"" + nothing + L"\";\"" + full + L"\"", kOk},
        {L"\"" + semicolon + L"\";" + empty, kOk},
        // One directory and a separator: that directory.
        {full + L";", kOk},
        {L";" + empty, kEmpty},
        // One directory, or none: judged whole, as before.
        {L"\"" + semicolon + L"\"", kOk},
        {L"\"" + full + L";x\"", kMissing},
        {L";", kMissing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf8(c.value));
        ScopedVariable variable(L"QUILLET_DIRS", c.value);
        ExpectStatus(L"%QUILLET_DIRS%", c.expected);
    }
    // The whole expansion is cut: text after the reference belongs to its last directory.
    ScopedVariable parent(L"QUILLET_PARENTS", nothing + L";" + dir_.Path());
    ExpectStatus(L"%QUILLET_PARENTS%\\full", kOk);
    ExpectStatus(L"%QUILLET_PARENTS%\\empty", kEmpty);
}

// An entry whose whole expansion Windows cannot give (it writes at most 32,767 characters)
// cannot be judged: never stale, never marked, whatever the part it wrote would name.
TEST_F(StatusTest, EntriesThatCannotBeExpandedAreNeverStale) {
    ScopedVariable half(L"QUILLET_HALF", dir_ / std::wstring(16'400 - dir_.Path().size() - 1, L'h'));
    ExpectStatus(L"%QUILLET_HALF%%QUILLET_HALF%\\one", kOk);
    ExpectStatus(L"%QUILLET_HALF%%QUILLET_HALF%", kOk);
    // A source longer than Windows reads, whose first part would name an empty directory.
    ExpectStatus(dir_ / L"empty" + std::wstring(32'767, L'\\') + L"%QUILLET_HALF%", kOk);
}

TEST_F(StatusTest, RelativeEntriesResolveAgainstTheCurrentDirectory) {
    ScopedVariable undefined(L"NO_SUCH_VARIABLE", std::nullopt);
    ScopedCurrentDirectory current(dir_.Path());
    ExpectStatus(L"full", kOk);
    ExpectStatus(L"empty", kEmpty);
    ExpectStatus(L".\\empty\\", kEmpty);
    ExpectStatus(L"bin", kMissing);
    ScopedVariable several(L"QUILLET_RELATIVE", L"bin;.\\empty");
    ExpectStatus(L"%QUILLET_RELATIVE%", kEmpty);
    // An undefined reference stays as written: a literal directory name.
    MakeDirectory(dir_ / L"%NO_SUCH_VARIABLE%");
    MakeDirectory(dir_ / L"%NO_SUCH_VARIABLE%\\bin");
    ExpectStatus(L"%NO_SUCH_VARIABLE%\\bin", kEmpty);
    ExpectStatus(L"%NO_SUCH_VARIABLE%", kOk);
}

// Windows refuses plain paths of MAX_PATH and more to the calls that test an entry; Wine does
// not, so here this shows only that such entries answer as the short ones do.
TEST_F(StatusTest, PathsLongerThanMaxPath) {
    std::wstring path = dir_.Path();
    // Each round adds 61 characters, a separator and 60 letters. From 50 characters the lengths
    // run 111, 172, 233, 294, 355, so the loop stops after five levels, well past MAX_PATH (260).
    while (path.size() < 300) {
        path += L"\\" + std::wstring(60, L'n');
        MakeDirectory(L"\\\\?\\" + path);
    }
    ExpectStatus(path, kEmpty);
    ExpectStatus(path + L"\\", kEmpty);
    MakeFile(L"\\\\?\\" + path + L"\\tool.exe");
    ExpectStatus(path, kOk);
    ExpectStatus(path + L"\\tool.exe", kMissing);
    ExpectStatus(path + L"\\absent", kMissing);
}

// Denies listing the directory to everyone while it lives; reading its attributes stays
// allowed, so it still exists.
class DeniedListing {
public:
    // Reads the present DACL, merges a deny rule into a new list and sets that on the directory.
    // Only the result of the last step is kept, so a test has to check Applied() before relying on
    // the denial.
    explicit DeniedListing(const std::wstring& path) : path_(path) {
        ::GetNamedSecurityInfoW(path_.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &old_,
                                nullptr, &saved_);
        EXPLICIT_ACCESSW deny{};
        // A writable array, because the API takes the trustee name as a non-const pointer.
        wchar_t everyone[] = L"EVERYONE";
        ::BuildExplicitAccessWithNameW(&deny, everyone, FILE_LIST_DIRECTORY, DENY_ACCESS, NO_INHERITANCE);
        PACL acl = nullptr;
        ::SetEntriesInAclW(1, &deny, old_, &acl);
        applied_ = ::SetNamedSecurityInfoW(path_.data(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                                           acl, nullptr) == ERROR_SUCCESS;
        ::LocalFree(acl);
    }
    // The old DACL is put back before saved_ is freed, because old_ points into that block.
    ~DeniedListing() {
        ::SetNamedSecurityInfoW(path_.data(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, old_,
                                nullptr);
        ::LocalFree(saved_);
    }
    // A copy would restore the DACL and free saved_ a second time.
    DeniedListing(const DeniedListing&) = delete;
    DeniedListing& operator=(const DeniedListing&) = delete;
    [[nodiscard]] bool Applied() const noexcept { return applied_; }

private:
    std::wstring path_;
    // Lies inside the descriptor saved_ owns, so it is never freed by itself.
    PACL old_ = nullptr;
    PSECURITY_DESCRIPTOR saved_ = nullptr;
    bool applied_ = false;
};

TEST_F(StatusTest, DeniedListingCountsAsNotEmpty) {
    const std::wstring path = dir_ / L"empty";
    DeniedListing deny(path);
    ASSERT_TRUE(deny.Applied());
    WIN32_FIND_DATAW found;
    HANDLE find = ::FindFirstFileW((path + L"\\*").c_str(), &found);
    // Even an empty directory normally lists "." and so gives a valid handle. Success here means
    // the deny rule has no effect, and the test would prove nothing.
    if (find != INVALID_HANDLE_VALUE) {
        ::FindClose(find);
        GTEST_SKIP() << "this file system does not enforce a DACL on listing";
    }
    // The directory really is empty, but a listing that fails must not make it stale for any
    // target.
    ExpectStatus(path, kOk);
}

// Another open of the directory that shares nothing makes every listing fail with a
// sharing violation, while its attributes still read.
TEST_F(StatusTest, UnreadableListingCountsAsNotEmpty) {
    const std::wstring path = dir_ / L"empty";
    // The share mode of 0 is what blocks the listing. CreateFileW opens a directory only with
    // FILE_FLAG_BACKUP_SEMANTICS.
    HANDLE exclusive = ::CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                     FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    ASSERT_NE(exclusive, INVALID_HANDLE_VALUE);
    WIN32_FIND_DATAW found;
    HANDLE find = ::FindFirstFileW((path + L"\\*").c_str(), &found);
    // Confirms that the listing is really blocked before the status is judged.
    EXPECT_EQ(find, INVALID_HANDLE_VALUE);
    if (find != INVALID_HANDLE_VALUE) ::FindClose(find);
    ExpectStatus(path, kOk);
    ::CloseHandle(exclusive);
    // The same directory is Empty once the handle is closed, so the Ok above came from the failed
    // listing alone.
    ExpectStatus(path, kEmpty);
}

TEST(IsStaleTest, UnknownTargetIsRefused) {
    // None of these values is a named target. The message must carry the number as given, the
    // negative one with its sign.
    for (std::int32_t value : {3, 7, -1}) {
        try {
            (void)PathVariable::IsStale(L"C:\\", static_cast<PruneTarget>(value));
            ADD_FAILURE() << "IsStale succeeded for " << value;
        } catch (const UnreachableCaseError& error) {
            EXPECT_EQ(error.Message(), L"Unknown prune target '" + std::to_wstring(value) + L"'.");
        }
    }
}

} // namespace

// Entries whose variable holds several directories (QV=C:\a;C:\b, PATH ...;%QV%;...), through
// the real quillet.exe against the real registry and real directories. Windows searches each
// of the directories, so prune and list --stale judge the entry by each, and by one status of
// them all: missing when none exists, fine when one lists something, else empty; each prune
// target removes exactly the entries of its status. Equality does not change: the entry is
// still %QV%.
#include "tests/e2e/Outcome.h"
#include "tests/support/Registry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <utility>

namespace {

using namespace Quillet::Test;

class SeveralDirectoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const wchar_t* name : {L"full", L"full2", L"semi;colon", L"empty", L"empty2"}) {
            ASSERT_TRUE(::CreateDirectoryW((dir_ / name).c_str(), nullptr)) << Utf8(dir_ / name);
        }
        for (const wchar_t* name : {L"full", L"full2", L"semi;colon"}) {
            std::ofstream(std::filesystem::path(dir_ / name) / "tool.exe") << "x";
        }
        // Two directories in each combination of existing, empty and missing, and a quoted
        // directory whose name holds ';' with a missing one.
        const std::pair<const wchar_t*, std::wstring> variables[] = {
            {L"QUILLET_FF", Both(L"full", L"full2")},     {L"QUILLET_FE", Both(L"full", L"empty")},
            {L"QUILLET_MF", Both(L"missing", L"full")},   {L"QUILLET_EE", Both(L"empty", L"empty2")},
            {L"QUILLET_EM", Both(L"empty", L"missing")},  {L"QUILLET_MM", Both(L"missing", L"missing2")},
            {L"QUILLET_QM", L"\"" + (dir_ / L"semi;colon") + L"\";" + (dir_ / L"missing")},
        };
        for (const auto& [name, value] : variables) options_.environment.emplace_back(name, value);
    }

    std::wstring Both(const wchar_t* first, const wchar_t* second) const {
        return (dir_ / first) + L";" + (dir_ / second);
    }

    SavedPaths saved_;
    TemporaryDirectory dir_;
    RunOptions options_;
};

TEST_F(SeveralDirectoryTest, OneStatusOfAllTheDirectories) {
    const std::wstring full = dir_ / L"full";
    const std::wstring stored = full + L";%QUILLET_FF%;%QUILLET_FE%;%QUILLET_MF%;%QUILLET_EE%;%QUILLET_EM%;"
                                       L"%QUILLET_MM%;%QUILLET_QM%";
    const std::wstring kept = full + L";%QUILLET_FF%;%QUILLET_FE%;%QUILLET_MF%";
    const RewriteCase cases[] = {
        {{L"list", L"--stale"}, Printed({"%QUILLET_EE%", "%QUILLET_EM%", "%QUILLET_MM%"}, 0), std::nullopt},
        {{L"prune"}, Printed({"Removed %QUILLET_EE%", "Removed %QUILLET_EM%", "Removed %QUILLET_MM%"}, 0),
         kept + L";%QUILLET_QM%"},
        // One empty and one missing: empty, since a directory of it exists and lists nothing.
        {{L"prune", L"--target", L"empty"}, Printed({"Removed %QUILLET_EE%", "Removed %QUILLET_EM%"}, 0),
         kept + L";%QUILLET_MM%;%QUILLET_QM%"},
        {{L"prune", L"--target", L"missing"}, Printed({"Removed %QUILLET_MM%"}, 0),
         kept + L";%QUILLET_EE%;%QUILLET_EM%;%QUILLET_QM%"},
        // An entry is still equal only to its own spelling.
        {{L"has", dir_ / L"full2"}, Printed({Utf8(dir_ / L"full2") + " is not in PATH."}, 1), std::nullopt},
        {{L"remove", dir_ / L"empty"}, Printed({Utf8(dir_ / L"empty") + " is not in PATH."}, 1), std::nullopt},
    };
    RunRewriteCases(stored, cases, options_);
}

} // namespace

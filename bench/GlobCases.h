// The glob benchmark's cases, shared by the benchmark and by the probe that times
// std::wregex on the same expressions in a process of its own.
#pragma once

#include <string>
#include <vector>

namespace Quillet::Bench {

struct GlobCase {
    std::wstring glob;
    std::wstring entry;
    std::string label; // how the entry is shown in the table
};

inline std::vector<GlobCase> GlobCases() {
    auto repeat = [](const std::wstring& unit, std::size_t count) {
        std::wstring text;
        for (std::size_t i = 0; i < count; ++i) text += unit;
        return text;
    };
    return {
        {LR"(C:\Tools\*)", LR"(C:\Tools\bin)", R"(C:\Tools\bin)"},
        {LR"(C:\Tools\*)", LR"(C:\Program Files\Tools\bin)", R"(C:\Program Files\Tools\bin)"},
        {LR"(**\bin)", LR"(C:\Program Files\Git\cmd)", R"(C:\Program Files\Git\cmd)"},
        {LR"(**\jdk*\bin)", LR"(C:\Program Files\Java\jdk-17.0.2\bin)", R"(C:\Program Files\Java\jdk-17.0.2\bin)"},
        {L"*{java,jdk}*", LR"(C:\Windows\System32)", R"(C:\Windows\System32)"},
        {LR"(C:\Program Files*\[a-m]*\bin)", LR"(C:\Program Files (x86)\Microsoft SQL Server\150\Tools\Binn)",
         R"(C:\Program Files (x86)\Microsoft SQL Server\150\Tools\Binn)"},
        {LR"(**\System32)", LR"(%SystemRoot%\System32)", R"(%SystemRoot%\System32 (expanded))"},
        // A long glob: more than one word per thread set.
        {LR"(C:\Program Files\Microsoft Visual Studio\2022\Community\**\*{bin,lib}*)",
         LR"(C:\Program Files\Microsoft Visual Studio\2022\Community\VC\Tools\MSVC\14.38.33130\bin)",
         R"(C:\Program Files\Microsoft Visual Studio\2022\Community\VC\Tools\MSVC\14.38.33130\bin)"},
        {L"*a*a*a*a*a*a*a*b", repeat(L"a", 1000), "a x 1,000"},
        {L"*a*a*a*a*a*a*a*b", repeat(L"a", 32000), "a x 32,000"},
        {LR"(**\**\**\**\x)", repeat(LR"(\)", 1000), R"(\ x 1,000)"},
        {LR"(**\**\**\**\x)", repeat(LR"(\)", 32000), R"(\ x 32,000)"},
        {repeat(L"*a", 36) + L"*b", repeat(L"a", 1000), "a x 1,000"},
        {repeat(L"*a", 36) + L"*b", repeat(L"a", 32000), "a x 32,000"},
        // Two characters in turn, so that the thread set changes at every step.
        {L"*a*a*a*a*a*a*a*b", repeat(L"ax", 16000), "ax x 16,000"},
        {LR"(**\**\**\**\x)", repeat(LR"(a\)", 16000), R"(a\ x 16,000)"},
    };
}

} // namespace Quillet::Bench

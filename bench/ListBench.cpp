// Dedupe, Sort and RemoveAll on growing entry lists. The entries look like a real PATH:
// mostly plain directories, a fifth with %VAR% references, a tenth that repeat an earlier
// entry in another spelling. RemoveAll takes four paths, as a short `remove` does, and then a
// hundred. Each size is timed over enough calls to last a fifth of a second.
#include "bench/Bench.h"

#include "lib/PathVariable.h"

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

namespace Quillet::Bench {
namespace {

using Lib::EntryList;
namespace PathVariable = Lib::PathVariable;

std::wstring Upper(std::wstring text) {
    for (wchar_t& c : text) {
        if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - (L'a' - L'A'));
    }
    return text;
}

EntryList MakeEntries(std::size_t n) {
    EntryList entries;
    entries.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const std::wstring number = std::to_wstring(i);
        switch (i % 10) {
        case 6: entries.push_back(L"%USERPROFILE%\\tools\\pkg" + number + L"\\bin"); break;
        case 7: entries.push_back(L"%SystemRoot%\\System32\\Sub" + number); break;
        case 8: entries.push_back(i >= 3 ? Upper(entries[i - 3]) + L"\\" : L"C:\\Windows"); break;
        case 9: entries.push_back(L"D:\\dev\\sdk" + number + L"\\bin"); break;
        default: entries.push_back(L"C:\\Program Files\\Vendor" + number + L"\\Tool\\bin"); break;
        }
    }
    return entries;
}

// Mean time of one call, in microseconds.
double Time(const std::function<void()>& call) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    std::size_t calls = 0;
    Clock::duration elapsed{};
    do {
        call();
        ++calls;
        elapsed = Clock::now() - start;
    } while (elapsed < std::chrono::milliseconds(200));
    return std::chrono::duration<double, std::micro>(elapsed).count() / static_cast<double>(calls);
}

} // namespace

void RunListBenchmarks() {
    std::printf("%-10s %8s %16s\n", "operation", "entries", "time per call");
    for (std::size_t n : {10u, 100u, 1000u, 10000u}) {
        const EntryList entries = MakeEntries(n);
        // What `remove` gets: a few arguments, one of them with a reference.
        const EntryList paths{L"C:\\Program Files\\Vendor1\\Tool\\bin", L"%SystemRoot%\\System32\\Sub7",
                              L"d:\\DEV\\sdk9\\bin\\", L"E:\\not\\there"};
        std::vector<std::wstring> removed;
        std::size_t sink = 0;
        const double dedupe = Time([&] { sink += PathVariable::Dedupe(entries, removed).size(); });
        const double sortByName = Time([&] { sink += PathVariable::Sort(entries, Lib::PathSortKey::Name).size(); });
        const double sortByLength = Time([&] { sink += PathVariable::Sort(entries, Lib::PathSortKey::Length).size(); });
        const double removeAll = Time([&] { sink += PathVariable::RemoveAll(entries, paths).size(); });
        // A long `remove`: every hundredth entry in another spelling, and as many absent.
        EntryList manyPaths;
        for (std::size_t i = 0; manyPaths.size() < 100; ++i) {
            manyPaths.push_back(i < n && i % 2 == 0 ? Upper(entries[(i * 100) % n]) : L"E:\\absent" + std::to_wstring(i));
        }
        const double removeMany = Time([&] { sink += PathVariable::RemoveAll(entries, manyPaths).size(); });
        std::printf("%-10s %8zu %13.1f us\n", "Dedupe", n, dedupe);
        std::printf("%-10s %8zu %13.1f us\n", "Sort name", n, sortByName);
        std::printf("%-10s %8zu %13.1f us\n", "Sort len", n, sortByLength);
        std::printf("%-10s %8zu %13.1f us\n", "RemoveAll", n, removeAll);
        std::printf("%-10s %8zu %13.1f us   (100 paths)\n", "RemoveAll", n, removeMany);
        if (sink == 0) std::printf("(nothing)\n");
    }
}

} // namespace Quillet::Bench

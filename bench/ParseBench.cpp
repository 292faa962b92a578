// Parsing long command lines: remove with up to 100000 paths, given as arguments and through
// a response file, on quillet's own command tree, validators included.
#include "bench/Bench.h"

#include "cli/CommandLine/Parser.h"
#include "cli/Program.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace Quillet::Bench {
namespace {

double Milliseconds(std::chrono::steady_clock::duration elapsed) {
    return std::chrono::duration<double, std::milli>(elapsed).count();
}

// The best of a few runs, in milliseconds.
template <class Work> double Best(int runs, Work&& work) {
    // Higher than any real timing, so the first run always replaces it; with zero runs it would
    // come back unchanged.
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        auto start = std::chrono::steady_clock::now();
        work();
        double ms = Milliseconds(std::chrono::steady_clock::now() - start);
        // Other work on the machine can only lengthen a run, so the shortest one is closest to the
        // cost of the parse itself.
        if (ms < best) best = ms;
    }
    return best;
}

} // namespace

void RunParseBenchmarks() {
    // Built once, outside every timing, and shared by all sizes, so the figures hold parsing
    // alone.
    auto root = Cli::Program::BuildCommandTree(L"quillet", L"");
    std::printf("%-38s %10s %12s\n", "parse", "paths", "best ms");
    for (int count : {1000, 10000, 100000}) {
        std::vector<std::wstring> arguments{L"remove", L"--user"};
        std::wstring file;
        for (int i = 0; i < count; ++i) {
            std::wstring path = L"C:\\Program Files\\Vendor\\Tool" + std::to_wstring(i) + L"\\bin";
            // The path contains a space, so it goes into the file in quotes, one path to a line.
            // This must come before the move below, which empties path.
            file += L"\"" + path + L"\"\r\n";
            arguments.push_back(std::move(path));
        }
        double direct = Best(5, [&] {
            Cli::CommandLine::ParseResult parse = Cli::CommandLine::Parse(*root, arguments);
            // The check is part of the timed work, and an error is only printed: that run still
            // counts towards the best time.
            if (!parse.Errors().empty()) std::printf("unexpected parse error\n");
        });
        std::printf("%-38s %10d %12.2f\n", "remove PATHS --user", count, direct);

        Cli::CommandLine::ParseSettings settings;
        // Answers with the text built above whatever name is asked for, so no disk access enters
        // the figure. It captures file by reference, which is sound because both live for the same
        // pass of the loop.
        settings.readResponseFile = [&](const std::wstring&) {
            return Cli::CommandLine::ResponseFileContent{Cli::CommandLine::ResponseFileContent::Status::Read, file, {}};
        };
        const std::vector<std::wstring> viaFile{L"remove", L"@paths.rsp", L"--user"};
        double response = Best(5, [&] {
            Cli::CommandLine::ParseResult parse = Cli::CommandLine::Parse(*root, viaFile, settings);
            if (!parse.Errors().empty()) std::printf("unexpected parse error\n");
        });
        std::printf("%-38s %10d %12.2f\n", "remove @paths.rsp --user (in memory)", count, response);
    }
}

} // namespace Quillet::Bench

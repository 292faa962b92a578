// quillet_bench: speed of glob matching, of the list operations, of parsing long command
// lines and of quillet's start, printed as tables.
// Run it under Wine with scripts/bench; it is a measurement, not a test.
#include "bench/Bench.h"

#include <cstring>

// With no argument every table; else only the ones named (glob, list, parse, start).
int main(int argc, char** argv) {
    auto wanted = [&](const char* name) {
        if (argc < 2) return true;
        for (int i = 1; i < argc; ++i) {
            if (std::strcmp(argv[i], name) == 0) return true;
        }
        return false;
    };
    if (wanted("glob")) Quillet::Bench::RunGlobBenchmarks();
    if (wanted("list")) Quillet::Bench::RunListBenchmarks();
    if (wanted("parse")) Quillet::Bench::RunParseBenchmarks();
    if (wanted("start")) Quillet::Bench::RunStartBenchmarks();
    return 0;
}

// quillet_bench: speed of glob matching, of the list operations and of parsing long command
// lines, printed as tables.
// Run it under Wine with scripts/bench; it is a measurement, not a test.
#include "bench/Bench.h"

int main() {
    Quillet::Bench::RunGlobBenchmarks();
    Quillet::Bench::RunListBenchmarks();
    Quillet::Bench::RunParseBenchmarks();
    return 0;
}

// quillet_bench: speed of glob matching and of the list operations, printed as tables.
// Run it under Wine with scripts/bench; it is a measurement, not a test.
#include "bench/Bench.h"

int main() {
    Quillet::Bench::RunGlobBenchmarks();
    Quillet::Bench::RunListBenchmarks();
    return 0;
}

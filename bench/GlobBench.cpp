// Glob matching against std::wregex on the same expressions.
#include "bench/Bench.h"

namespace Quillet::Bench {

void RunGlobBenchmarks() {}

} // namespace Quillet::Bench

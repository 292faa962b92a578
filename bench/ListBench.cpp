// Dedupe, Sort and RemoveAll on growing entry lists.
#include "bench/Bench.h"

namespace Quillet::Bench {

void RunListBenchmarks() {}

} // namespace Quillet::Bench

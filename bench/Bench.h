// The benchmark program's parts; each prints its own table.
#pragma once

namespace Quillet::Bench {

void RunGlobBenchmarks();
void RunListBenchmarks();
void RunParseBenchmarks();
void RunStartBenchmarks();

} // namespace Quillet::Bench

// quillet_bench_noop: a program that does nothing, built with quillet's own flags (static,
// wmain); the start-up benchmark measures quillet's starts against its starts.
int wmain() { return 0; }

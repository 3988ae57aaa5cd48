#pragma once
// Benchmarks of the platform layer: a grouped 1 000-row listing rendered to PDF, and a 100 000-row
// table exported to .xlsx. Prints one line per figure: "<name>: <N> ms".

#include <ostream>

void runPlatformBenchmarks(std::ostream& out);

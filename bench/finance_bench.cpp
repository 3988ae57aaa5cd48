#include "subsystem_bench.h"

void runFinanceBenchmarks(const QString&, std::ostream&) {}

#include "subsystem_bench.h"

void runOfferBenchmarks(const QString&, std::ostream&) {}

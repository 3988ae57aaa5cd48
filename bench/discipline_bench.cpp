#include "subsystem_bench.h"

void runDisciplineBenchmarks(const QString&, std::ostream&) {}

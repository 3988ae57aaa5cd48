#include "subsystem_bench.h"

void runStudentBenchmarks(const QString&, std::ostream&) {}

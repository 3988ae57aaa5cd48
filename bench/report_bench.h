#pragma once
// Benchmarks of the report screen shape over a 5 000-row student listing held in memory (the
// statement's own time is measured by the subsystem benchmarks): the first preview page, the PDF
// and the spreadsheet, through the shape's headless run. One "<name>: <N> ms" line each.
#include <ostream>

void runReportBenchmarks(std::ostream& out);

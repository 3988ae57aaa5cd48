#pragma once
// Positioning a browse's grid on a row far down a long result, over a scratch database of its own.
#include <ostream>

void runLocateBenchmarks(std::ostream& out);  // locate_bench.cpp

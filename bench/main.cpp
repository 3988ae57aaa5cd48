// zepo-bench: speed and memory figures of ZEPO, one "name: value unit" line each.
//   zepo-bench            platform figures (listing to PDF, spreadsheet export)
#include "platform_bench.h"

#include <iostream>

int main(int, char**) {
  runPlatformBenchmarks(std::cout);
  return 0;
}

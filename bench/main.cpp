// zepo-bench: speed and memory figures of ZEPO, one "name: value unit" line each.
//   zepo-bench         platform figures (listing to PDF, spreadsheet export)
//   zepo-bench DB      also the history browse over DB (a database with a scale-1 sample)
#include "history_bench.h"
#include "platform_bench.h"

#include <QCoreApplication>
#include <QDir>
#include <iostream>

int main(int argc, char** argv) {
  if (argc > 1) {
    if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK")) {
      const QString lock = QDir::tempPath() + "/zepo-bench-lock";
      QDir().mkpath(lock);
      qputenv("FIREBIRD_LOCK", lock.toLocal8Bit());
    }
    runHistoryBenchmarks(QString::fromLocal8Bit(argv[1]), std::cout);
  }
  runPlatformBenchmarks(std::cout);
  return 0;
}

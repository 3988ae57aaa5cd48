// zepo-bench: speed and memory figures of ZEPO, one "name: value unit" line each.
//   zepo-bench         platform figures (listing to PDF, spreadsheet export) and the report
//                      screens' 5 000-row listing (first preview page, PDF, spreadsheet)
//   zepo-bench DB      also the client's start-up and the history browse over DB (a database
//                      with a scale-1 sample)
#include "history_bench.h"
#include "listings_bench.h"
#include "locate_bench.h"
#include "platform_bench.h"
#include "report_bench.h"
#include "startup_bench.h"
#include "subsystem_bench.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstring>
#include <iostream>

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--client-start") == 0) return runClientStart(argc, argv);
  if (argc > 1) {
    if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK")) {
      const QString lock = QDir::tempPath() + "/zepo-bench-lock";
      QDir().mkpath(lock);
      qputenv("FIREBIRD_LOCK", lock.toLocal8Bit());
    }
    const QString database = QString::fromLocal8Bit(argv[1]);
    // The start-up runs first: the embedded engine lets one process at a time open the file.
    runStartupBenchmarks(database, std::cout);
    runServerStartupBenchmark(database, std::cout);
    runHistoryBenchmarks(database, std::cout);
    runDisciplineBenchmarks(database, std::cout);
    runOfferBenchmarks(database, std::cout);
    runStudentBenchmarks(database, std::cout);
    runFinanceBenchmarks(database, std::cout);
    runCorrectionBenchmarks(database, std::cout);
    runEnrolmentBenchmarks(database, std::cout);
    runGradeBenchmarks(database, std::cout);
    runListingBenchmarks(database, std::cout);
    runDocumentBenchmarks(database, std::cout);
  }
  runPlatformBenchmarks(std::cout);
  runReportBenchmarks(std::cout);
  runLocateBenchmarks(std::cout);
  // Every figure is wall-clock time: a machine busy with other work slows them all.
  QFile load("/proc/loadavg");
  if (load.open(QIODevice::ReadOnly))
    std::cout << "load_average_1min: " << load.readAll().split(' ').value(0).toStdString() << "\n";
  return 0;
}

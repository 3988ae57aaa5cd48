#pragma once
// Benchmarks of the subsystems over a database with a scale-1 sample, one file each. Each prints
// "name: value unit" lines and leaves the database as it found it (its writes roll back).
#include <QString>
#include <ostream>

void runDisciplineBenchmarks(const QString& database, std::ostream& out);  // discipline_bench.cpp
void runOfferBenchmarks(const QString& database, std::ostream& out);       // offer_bench.cpp
void runStudentBenchmarks(const QString& database, std::ostream& out);     // student_bench.cpp
void runFinanceBenchmarks(const QString& database, std::ostream& out);     // finance_bench.cpp
void runCorrectionBenchmarks(const QString& database, std::ostream& out);  // correction_bench.cpp
void runEnrolmentBenchmarks(const QString& database, std::ostream& out);   // enrolment_bench.cpp
void runGradeBenchmarks(const QString& database, std::ostream& out);       // grade_bench.cpp
void runDocumentBenchmarks(const QString& database, std::ostream& out);    // documents_bench.cpp

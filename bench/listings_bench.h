#pragma once
// The student listings over a database with a scale-1 sample: kind 1 over every student (first
// preview page and PDF), the class diaries of 50 classes, and the term's enrolment sheet.
#include <QString>
#include <ostream>

void runListingBenchmarks(const QString& database, std::ostream& out);  // listings_bench.cpp

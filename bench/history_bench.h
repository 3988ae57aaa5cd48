#pragma once
// The enrolment-history browse over a large database: its grid model's first page, the same
// query's first page through the database layer alone, and the memory once every row is fetched.
#include <QString>
#include <ostream>

void runHistoryBenchmarks(const QString& database, std::ostream& out);

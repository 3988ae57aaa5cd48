#pragma once
// The rules behind the teaching plan and the partial report of an intake class, without widgets.
// Database failures throw db::Error.
#include "db/Database.h"

#include <QStringList>
#include <optional>
#include <vector>

namespace academic::offers {

// The course shown above the teaching plan: its name and its level's name (empty when the
// course has no level). Nothing when no course has that code.
struct CourseAndLevel {
  QString name, level;
};
std::optional<CourseAndLevel> courseAndLevel(db::Database& db, const QString& curso);

// The next entry number of an intake class's partial report: the highest stored plus one
// (gaps are not reused), 1 for the first.
int nextPartialReportSequence(db::Database& db, const QString& curso, int ano, int sem);
// The keys (course, year, semester, number) of an intake class's partial-report entries, by number.
std::vector<QStringList> partialReportKeys(db::Database& db, const QString& curso, int ano, int sem);

}  // namespace academic::offers

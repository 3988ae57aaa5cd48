#pragma once
// Reading and writing disciplines and the discipline structure. Refusals throw
// std::runtime_error with the message; the database's own errors come out as db::Error.
#include "academic/disciplines/DisciplineRules.h"
#include "data/Session.h"
#include "db/Database.h"
#include "db/Row.h"

#include <optional>
#include <vector>

namespace academic::disciplines {

// The course's highest discipline code ("" when it has none).
QString highestCode(db::Database& db, const QString& curso);
// The modalities for a drop-down: "code - name" by code.
QStringList modalityItems(db::Database& db);
// Inserts a new discipline in the caller's transaction and takes its code there, so the code is
// never one another workstation took meanwhile: a code taken by a save still open elsewhere (or
// saved since it was read) is skipped for the next one. Puts the code into `v` and returns it.
// Refuses with kNoCodeLeft when the course has no code left.
QString insertDiscipline(db::Database& db, Values& v);
// A whole save of a new discipline: code, row, change-log and campus-queue rows in one bracket.
QString addDiscipline(db::Database& db, const data::Session& session, Values v);
// Another discipline of the same course has this name and workload.
bool sameNameAndHours(db::Database& db, const Values& v);
// The discipline of that course, when the session may see the course.
std::optional<db::Row> visibleDiscipline(db::Database& db, const data::Session& session, const QString& curso,
                                         const QString& cod);
// The refusal of a discipline for a structure row of the course ("" when it may go in).
QString structureEntryRefusal(db::Database& db, const data::Session& session, const QString& curso,
                              const QString& cod);

// The transfer into an area's structure.
struct TransferSettings {
  QString modalidade = "OBR";
  QString notObr = "S", frqObr = "S";
  QDate dtIni, dtFim = kOpenEnd;
};
// Active disciplines of the course not yet in the area's structure, by name.
std::vector<db::Row> availableForTransfer(db::Database& db, const QString& curso, const QString& area);
// The area's structure rows with the discipline's name and workload, by name.
std::vector<db::Row> structureRows(db::Database& db, const QString& curso, const QString& area);
// Puts the disciplines into the area's structure in one bracket: a row, a change-log row and
// (for a replicated course) a queue row each. An extinct discipline refuses the whole transfer.
void transfer(db::Database& db, const data::Session& session, const QString& curso, const QString& area,
              const QStringList& discs, const TransferSettings& settings);
// Takes the disciplines out of the area's structure in one bracket; the first one the removal
// test refuses refuses them all.
void untransfer(db::Database& db, const data::Session& session, const QString& curso, const QString& area,
                const QStringList& discs);

}  // namespace academic::disciplines

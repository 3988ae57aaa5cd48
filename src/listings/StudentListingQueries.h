#pragma once
// The rows of the student listings ("Relatório de Alunos"): each kind's statement (a fixed base,
// the session's scope, one bound condition per filled filter, the order), read through the report
// shape's composer, and what is added to the rows afterwards (the professors and the syllabus of
// each offered class, the legend of each class's situations, the averages and attendance of each
// student). Every function may throw db::Error; refusals are ui::Refusal.
#include "data/Session.h"
#include "db/Database.h"
#include "report/RowSource.h"
#include "ui/Report.h"

namespace listings {

inline constexpr int kKinds = 25;

// The statement of kind `kind` (1 to 25); kinds that run nothing have an empty select.
ui::ReportRows listingRows(int kind);

// The values as the statements bind them: the kind of student ("R"/"E"), the course level
// ("1"/"2"/"3") and, for the class diary and attendance list of an account with a course list,
// the course typed (which must be one of the list).
ui::ReportValues boundValues(int kind, const ui::ReportValues& typed, const data::Session& session);

// The statement of a kind with its binds, the situation lists bound as lists.
ui::ReportQuery listingQuery(int kind, const ui::ReportValues& typed, const data::Session& session);

// Reads the kind's rows (texts trimmed) and completes them; an empty result is returned empty.
std::vector<report::Row> readListing(db::Database& db, int kind, const ui::ReportValues& typed,
                                     const data::Session& session);

// What the screen shows when a code is left: "Departamento Inexistente!", "RGA inexistente!".
bool departmentExists(db::Database& db, const QString& code);
bool studentExists(db::Database& db, const QString& rga);

// The situation types, and the situations of the given types ("MAT - Matriculado" by code).
QStringList situationTypes(db::Database& db);
QStringList situationsOfTypes(db::Database& db, const QStringList& types);

}  // namespace listings

#pragma once
// The term's enrolment spreadsheet: every student with an enrolment occurrence in a term, for one
// course or for all, with the personal data an insurer asks for. The user's scope applies (the
// sheet carries CPFs and birth dates).
#include "data/Session.h"
#include "db/Database.h"
#include "report/RowSource.h"
#include "report/TableExport.h"
#include "ui/Report.h"

#include <QDate>

namespace listings {

// The term proposed when the screen opens: the year of `today`, semester 1 before July, else 2.
std::pair<int, int> proposedTerm(const QDate& today);

// The statement: one row per enrolment occurrence of the term, ordered by course, level and name.
ui::ReportRows enrolmentSheetRows();
// The fourteen columns, in the sheet's order; the RGA, CPF and dates as text.
std::vector<report::Column> enrolmentSheetColumns();
// Reads the rows through the report shape's composer (values "curso", "ano", "sem") and writes
// the dates as "dd/mm/yyyy" texts.
std::vector<report::Row> readEnrolmentSheet(db::Database& db, const ui::ReportValues& values,
                                            const data::Session& session);

ui::ReportSpec enrolmentSheetDeclaration();

}  // namespace listings

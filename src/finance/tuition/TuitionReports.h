#pragma once
// The tuition reports of an intake class: paid instalments ("Relatório de Mensalidades"), the
// per-student statement ("Mensalidades por Academico") and the overdue instalments
// ("Mensalidades em Atraso", from MENSAL_NAO_PAGA on a reference day). Every total is added from
// the exact values of the printed lines.
#include "data/Session.h"
#include "db/Database.h"
#include "finance/Money.h"
#include "report/Document.h"
#include "report/ReportDef.h"
#include "report/RowSource.h"

namespace finance {

struct TuitionReportFilter {
  ClassKey turma;
  QString rga;
  QString nivel;          // "1", "2", "3" or empty
  QString tipocor, ocor;  // situation type and code, or empty
  QString refFrom, refTo; // "mm/yyyy" or empty
  QDate referenceDay;     // overdue: the day the interest is counted to (today when invalid)
};

enum class TuitionReportKind { Paid, PerStudent, Overdue };

// Refuses missing course or class ("O curso e a turma devem ser informados!") and an invalid
// reference month ("Corriga o mês/ano de referência") with Refusal.
std::vector<report::Row> tuitionReportRows(db::Database& db, TuitionReportKind kind, const TuitionReportFilter& f);
// The situations of a type, "code - description" in code order (none for an empty type).
QStringList situationsOfType(db::Database& db, const QString& tipo);
report::ReportDef tuitionReport(TuitionReportKind kind, const QDate& printedOn);
// Lays the report out; refuses an empty result with "Nenhum Aluno foi foi Encontrado !".
report::Document tuitionReportDocument(db::Database& db, TuitionReportKind kind, const TuitionReportFilter& f,
                                       const QDate& printedOn);

}  // namespace finance

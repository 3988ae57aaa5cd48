#pragma once
// The list of productions ("Consulta de Produções Científicas") and its printed form "Relação de
// Produções Científicas": the select the browse filters, the report (one group per author) and
// the spreadsheet of the same rows.
#include "db/Row.h"
#include "report/TableExport.h"
#include "report/ReportDef.h"
#include "report/Document.h"
#include "report/RowSource.h"

#include <QMap>
#include <QString>
#include <vector>

namespace db {
class Database;
}

namespace students::production {

// Every production with its author's name, from the student authors (joined by the RGA the
// author row keeps, so a person with two student rows is listed once) and the professor authors.
// Ends in "where 1 = 1" for the browse's filters on NOME, PC_TITULO, PC_CPF, PC_LOCAL, PC_DATA,
// PC_TIPO and PC_COLABORACAO.
QString productionListSelect();
inline const QString kProductionListOrder = QStringLiteral("NOME, PC_CPF, PC_DATA, PC_LOCAL");

// The list's filters: the browse's field key, its condition on the select, and whether it is a
// date typed "dd/mm/yyyy".
struct ListFilter {
  QString key;
  QString condition;
  bool date = false;
};
const std::vector<ListFilter>& listFilters();
QString listCondition(const QString& key);

std::vector<report::Row> reportRows(const std::vector<db::Row>& rows);
// The printed list's rows: the select with the filled filters (values by key), in the browse's order.
std::vector<report::Row> listRows(db::Database& db, const QMap<QString, QString>& values);
// The page of "Relação de Produções Científicas".
report::ReportDef productionListDef();
// The spreadsheet's columns.
std::vector<report::Column> productionListColumns();
// "Relação de Produções Científicas", Letter portrait: per CPF "Nome:" and "C.P.F :", a line per
// production (date, place, collaboration, type, title) and "Total de Produções:".
report::Document productionListDocument(const std::vector<report::Row>& rows);
// The same rows as a spreadsheet.
void exportProductionList(const std::vector<report::Row>& rows, const QString& xlsxPath);

}  // namespace students::production

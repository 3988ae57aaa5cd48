#pragma once
// The list of productions ("Consulta de Produções Científicas") and its printed form "Relação de
// Produções Científicas": the select the browse filters, the report (one group per author) and
// the spreadsheet of the same rows.
#include "db/Row.h"
#include "report/Document.h"
#include "report/RowSource.h"

#include <QString>
#include <vector>

namespace students::production {

// Every production with its author's name, from the student authors (joined by the RGA the
// author row keeps, so a person with two student rows is listed once) and the professor authors.
// Ends in "where 1 = 1" for the browse's filters on NOME, PC_TITULO, PC_CPF, PC_LOCAL, PC_DATA,
// PC_TIPO and PC_COLABORACAO.
QString productionListSelect();
inline const QString kProductionListOrder = QStringLiteral("NOME, PC_CPF, PC_DATA, PC_LOCAL");

std::vector<report::Row> reportRows(const std::vector<db::Row>& rows);
// "Relação de Produções Científicas", Letter portrait: per CPF "Nome:" and "C.P.F :", a line per
// production (date, place, collaboration, type, title) and "Total de Produções:".
report::Document productionListDocument(const std::vector<report::Row>& rows);
// The same rows as a spreadsheet.
void exportProductionList(const std::vector<report::Row>& rows, const QString& xlsxPath);

}  // namespace students::production

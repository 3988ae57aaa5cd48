#pragma once
// The change-log search and its printed list, without widgets.
#include "data/Session.h"
#include "db/Database.h"
#include "db/Query.h"
#include "report/ReportDef.h"

#include <QDate>
#include <memory>
#include <vector>

namespace shell::changelog {

// Filters of the search; empty ones are left out.
struct LogFilter {
  QString nome;    // part of the user's name
  QString tipo;    // "I", "E" or "A"
  QString login;
  QDate de, ate;   // period of writing, both ends included
  QString tabela;  // part of the table name
  QString chave;   // part of the key
};

// The search, newest first. A session with a course list sees only the rows of users who share
// one of its courses; every value is bound.
QString logSql(const data::Session& session, const LogFilter& f);
std::unique_ptr<db::Query> logQuery(db::Database& db, const data::Session& session, const LogFilter& f);

// The printed list of the chosen rows (columns of the search).
report::ReportDef logReport(const QDate& sessionDate);
report::Row reportRow(const db::Row& logRow);
// Lays the rows out and writes them as a PDF. Throws report::Error.
void writeLogPdf(const std::vector<db::Row>& rows, const QDate& sessionDate, const QString& path);

}  // namespace shell::changelog

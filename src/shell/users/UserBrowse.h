#pragma once
// The account, grant and course-list searches of the user browse, and the printed operations
// list, without widgets. Every typed value is bound.
#include "data/Session.h"
#include "db/Database.h"
#include "db/Query.h"
#include "report/ReportDef.h"

#include <QDate>
#include <QDateTime>
#include <memory>
#include <optional>

namespace shell::users {

// A search's rows, fetched as the grid scrolls.
using SearchRows = std::unique_ptr<db::Query>;

struct AccountSearch {
  QString login, nome1, nome2, centro, depto;
  std::optional<int> nivel;   // empty: "Todos"
  bool logado = false;        // only accounts with an open session
  bool semCurso = false;      // only accounts without a course list
  QDate de, ate;              // period of the latest login (either end may be empty)
};
// Among the accounts the session's user sees, ordered by name.
SearchRows accountSearch(db::Database& db, const data::Session& s, const AccountSearch& f);

struct GrantSearch {
  QString modulo;             // OPER_TIPO; empty: every module
  std::optional<int> operacao;
  QString operNome, userNome; // words contained in the names
  QString login;              // one account's grants (the chosen account)
};
SearchRows grantSearch(db::Database& db, const data::Session& s, const GrantSearch& f);

struct CourseListSearch {
  QString curso, cursoNome, userNome;
  QString login;              // one account's course list (the chosen account)
};
SearchRows courseListSearch(db::Database& db, const data::Session& s, const CourseListSearch& f);

// The operations list (every operation but 0, by module), dated with the server clock's time.
report::ReportDef operationsReport(const QDateTime& printedAt);
std::vector<report::Row> operationRows(db::Database& db);
void writeOperationsPdf(db::Database& db, const QDateTime& printedAt, const QString& path);

}  // namespace shell::users

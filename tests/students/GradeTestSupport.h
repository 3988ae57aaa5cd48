#pragma once
// Grade entry and waivers on the sample institution: one sample built per test program and
// copied for each test, the rows a test reads back, and the log and queue rows it checks.
#include "app/Screens.h"
#include "app/admin/Sample.h"
#include "db/Query.h"
#include "support/SampleInstitution.h"
#include "ui/ScreenRegistry.h"

#include <QFile>
#include <ostream>

// Failures show texts, not their bytes.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& s, std::ostream* os) { *os << '[' << s.join(" | ").toStdString() << ']'; }

namespace grade_testing {

using namespace testing_support;

using testing_support::SampleClient;

inline QString one(db::Database& db, const QString& sql, std::initializer_list<std::pair<QString, db::Value>> v = {}) {
  db::Query q(db, sql);
  for (const auto& [k, val] : v) q.bind(k, val);
  return q.scalar().trimmed();
}

// The change-log rows of a table written since `after` (LOG_COD), as "type|text|key".
inline QStringList logRows(db::Database& db, const QString& table, int after = 0) {
  QStringList out;
  db::Query q(db, "select log_tipo, log_obs, log_chave from log where log_tabela = :t and log_cod > :c order by log_cod");
  q.bind("t", table).bind("c", after);
  for (const db::Row& r : q) out << r[0].trimmed() + "|" + r[1].text() + "|" + r[2].trimmed();
  return out;
}
inline int lastLog(db::Database& db) { return one(db, "select coalesce(max(log_cod), 0) from log").toInt(); }

// The queue rows of a table written since `after` (SEQ), as "tipo|chave|valorchave|campo|tipocampo|valorcampo".
inline QStringList queueRows(db::Database& db, const QString& table, int after = 0) {
  QStringList out;
  db::Query q(db, "select tipo, chave, valorchave, campo, tipocampo, valorcampo from atualiza "
                  "where tabela = :t and seq > :s order by seq");
  q.bind("t", table).bind("s", after);
  for (const db::Row& r : q) {
    QStringList parts;
    for (int i = 0; i < 6; ++i) parts << r[i].text();
    out << parts.join("|");
  }
  return out;
}
inline int lastQueue(db::Database& db) { return one(db, "select coalesce(max(seq), 0) from atualiza").toInt(); }

}  // namespace grade_testing

#include "data/SiteAccount.h"

#include "db/Error.h"
#include "db/Query.h"
#include "db/Transaction.h"

#include <QRegularExpression>
#include <stdexcept>

namespace data {

namespace {
QString quotedName(const QString& name) {
  return '"' + QString(name).replace('"', QStringLiteral("\"\"")) + '"';
}

QString quotedText(const QString& text) { return '\'' + QString(text).replace('\'', "''") + '\''; }

QStringList namesOf(db::Database& db, const QString& sql) {
  QStringList names;
  db::Query q(db, sql);
  for (const db::Row& r : q) names << r[0].text().trimmed();
  return names;
}

bool roleExists(db::Database& db) {
  return db::Query(db, "select count(*) from rdb$roles where rdb$role_name = :r")
             .bind("r", kClientRole)
             .scalar()
             .toInt() > 0;
}
}  // namespace

bool validSiteAccountName(const QString& name) {
  static const QRegularExpression re(QStringLiteral("^[A-Za-z][A-Za-z0-9_]{0,30}$"));
  return re.match(name).hasMatch();
}

void grantClientRole(db::Database& db) {
  if (!roleExists(db)) return;
  const QString role = quotedName(kClientRole);
  QStringList grants;
  const QStringList tables = namesOf(
      db, "select rdb$relation_name from rdb$relations where coalesce(rdb$system_flag, 0) = 0 "
          "and rdb$view_blr is null order by 1");
  for (const QString& t : tables) {
    // The schema's version table is the operator's: the client only reads it.
    const QString rights = t == "ZEPO_SCHEMA" ? "select" : "select, insert, update, delete";
    grants << QStringLiteral("grant %1 on table %2 to role %3").arg(rights, quotedName(t), role);
  }
  for (const QString& v : namesOf(db, "select rdb$relation_name from rdb$relations where "
                                      "coalesce(rdb$system_flag, 0) = 0 and rdb$view_blr is not null"))
    grants << QStringLiteral("grant select on %1 to role %2").arg(quotedName(v), role);
  for (const QString& p : namesOf(db, "select rdb$procedure_name from rdb$procedures where "
                                      "coalesce(rdb$system_flag, 0) = 0"))
    grants << QStringLiteral("grant execute on procedure %1 to role %2").arg(quotedName(p), role);
  for (const QString& g : namesOf(db, "select rdb$generator_name from rdb$generators where "
                                      "coalesce(rdb$system_flag, 0) = 0"))
    grants << QStringLiteral("grant usage on sequence %1 to role %2").arg(quotedName(g), role);
  for (const QString& x : namesOf(db, "select rdb$exception_name from rdb$exceptions where "
                                      "coalesce(rdb$system_flag, 0) = 0"))
    grants << QStringLiteral("grant usage on exception %1 to role %2").arg(quotedName(x), role);
  db::Transaction tx(db);
  for (const QString& g : grants) db::executeRaw(db, g);
  tx.commit();
}

void createSiteAccount(db::Database& db, const QString& name, const QString& password) {
  if (!db::Database::isRemote(db.serverName()))
    throw db::Error(db::Condition::Other,
                    QStringLiteral("A conta do site existe só num servidor: indique o banco de dados "
                                   "como servidor:caminho. Nada foi alterado."));
  if (!validSiteAccountName(name))
    throw std::invalid_argument(
        QStringLiteral("Nome de conta inválido: \"%1\". Use uma letra seguida de letras, números "
                       "ou \"_\" (até 31).").arg(name).toStdString());
  if (name.compare("SYSDBA", Qt::CaseInsensitive) == 0)
    throw std::invalid_argument("A conta do site não pode ser a do administrador do servidor (SYSDBA).");
  if (password.isEmpty() || password.size() > 32)
    throw std::invalid_argument("A senha da conta do site deve ter de 1 a 32 caracteres.");
  const QString user = name.toUpper();
  if (!roleExists(db)) {
    db::Transaction tx(db);
    db::executeRaw(db, "create role " + quotedName(kClientRole));
    tx.commit();
  }
  grantClientRole(db);
  db::Transaction tx(db);
  db::executeRaw(db, QStringLiteral("create or alter user %1 password %2 using plugin Srp")
                         .arg(quotedName(user), quotedText(password)));
  db::executeRaw(db, QStringLiteral("grant %1 to user %2").arg(quotedName(kClientRole), quotedName(user)));
  tx.commit();
}

}  // namespace data

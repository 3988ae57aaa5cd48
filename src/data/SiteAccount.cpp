/*
 * Sets up the clients' role on a server database and creates site accounts that hold it.
 * createSiteAccount checks the server, the name and the password, then calls setupServer.
 * setupServer creates the role when it is missing, then calls grantClientRole, and grants the role
 * to public on a database without a USUARIO table. grantClientRole reads the catalog and builds
 * lists of revoke and grant statements from it. It runs all of them in one transaction, so an
 * exception skips the commit.
 */
#include "data/SiteAccount.h"

#include "db/Error.h"
#include "db/Query.h"
#include "db/Transaction.h"

#include <QRegularExpression>
#include <stdexcept>

namespace data {

namespace {
// Makes a double-quoted identifier and doubles any quote inside it, so a"b becomes "a""b". Quoting
// keeps the case as given, so names must be spelled as the catalog stores them.
QString quotedName(const QString& name) {
  return '"' + QString(name).replace('"', QStringLiteral("\"\"")) + '"';
}

// Makes a single-quoted SQL literal and doubles any single quote inside it, so it's becomes
// 'it''s'. It is used where the value is written into the statement text instead of being bound.
QString quotedText(const QString& text) { return '\'' + QString(text).replace('\'', "''") + '\''; }

// Catalog name columns come back padded with blanks, so each name is trimmed. This lets contains()
// match them against the plain names in the lists below.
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

// The pattern is one letter and then 0 to 30 more characters, so a valid name has 1 to 31
// characters.
bool validSiteAccountName(const QString& name) {
  static const QRegularExpression re(QStringLiteral("^[A-Za-z][A-Za-z0-9_]{0,30}$"));
  return re.match(name).hasMatch();
}

namespace {
// Tables the clients' role only reads: accounts, grants, course lists, the change log and the
// counters, the schema's version. Their writes go through the procedures below.
const QStringList kReadOnlyTables = {"USUARIO", "ROTINA", "USER_CURSO", "LOG", "LOG_SEQ", "LOG_LOTE",
                                     "ATUALIZA_SEQ", "ZEPO_SCHEMA"};
// Procedures only other procedures (or the operator) run: a clerk could move the counters with them.
const QStringList kInternalProcedures = {"NEXTLOG", "AJUSTA_NUMERADORES"};

// What each procedure may do beyond the caller's rights (the engine checks a procedure's own
// grants together with the caller's).
struct ProcedureGrant {
  const char* procedure;
  const char* rights;  // "<privileges> on <object>"
};
// A procedure appears once for each object it needs. At grant time, entries whose procedure is not
// in the database are skipped.
const ProcedureGrant kProcedureGrants[] = {
    {"NEXTLOG", "select, insert, update on table LOG_SEQ"},
    {"NEXTLOG", "select on table LOG"},
    {"NEXTATUALIZA", "select, insert, update on table ATUALIZA_SEQ"},
    {"NEXTATUALIZA", "select on table ATUALIZA"},
    {"REGISTRALOG", "insert, select on table LOG"},
    {"REGISTRALOG", "execute on procedure NEXTLOG"},
    {"REGISTRALOG", "select, update on table LOG_LOTE"},
    {"LOTELOG", "select, insert, delete on table LOG_LOTE"},
    {"LOTELOG", "execute on procedure NEXTLOG"},
    {"RESERVALOG", "execute on procedure NEXTLOG"},
    {"ZEPO_CHAMADOR", "select on table USUARIO"},
    {"ZEPO_CONFERE_ALVO", "select on table USUARIO"},
    {"ZEPO_CONFERE_ALVO", "execute on procedure ZEPO_CHAMADOR"},
    {"ZEPO_GRAVA_USUARIO", "select, insert, update on table USUARIO"},
    {"ZEPO_GRAVA_USUARIO", "execute on procedure ZEPO_CHAMADOR"},
    {"ZEPO_GRAVA_USUARIO", "execute on procedure ZEPO_CONFERE_ALVO"},
    {"ZEPO_DESATIVA_USUARIO", "select, update on table USUARIO"},
    {"ZEPO_DESATIVA_USUARIO", "execute on procedure ZEPO_CHAMADOR"},
    {"ZEPO_DESATIVA_USUARIO", "execute on procedure ZEPO_CONFERE_ALVO"},
    {"ZEPO_MUDA_ROTINA", "select, insert, delete on table ROTINA"},
    {"ZEPO_MUDA_ROTINA", "execute on procedure ZEPO_CHAMADOR"},
    {"ZEPO_MUDA_ROTINA", "execute on procedure ZEPO_CONFERE_ALVO"},
    {"ZEPO_MUDA_ROTINA", "execute on procedure REGISTRALOG"},
    {"ZEPO_MUDA_CURSO", "select, insert, delete on table USER_CURSO"},
    {"ZEPO_MUDA_CURSO", "execute on procedure ZEPO_CHAMADOR"},
    {"ZEPO_MUDA_CURSO", "execute on procedure ZEPO_CONFERE_ALVO"},
    {"ZEPO_MUDA_CURSO", "execute on procedure REGISTRALOG"},
    {"ZEPO_MARCA_SESSAO", "select, update on table USUARIO"},
};
}  // namespace

// Without the role there is nothing to grant to, so the function returns before reading anything.
void grantClientRole(db::Database& db) {
  if (!roleExists(db)) return;
  const QString role = quotedName(kClientRole);
  QStringList grants;
  // Only user tables are read here: system relations are excluded by the flag, and views by a
  // non-null view BLR.
  const QStringList tables = namesOf(
      db, "select rdb$relation_name from rdb$relations where coalesce(rdb$system_flag, 0) = 0 "
          "and rdb$view_blr is null order by 1");
  for (const QString& t : tables) {
    // The listed tables get select only. Their writes reach them only through the procedures
    // granted in kProcedureGrants.
    const QString rights = kReadOnlyTables.contains(t) ? "select" : "select, insert, update, delete";
    grants << QStringLiteral("grant %1 on table %2 to role %3").arg(rights, quotedName(t), role);
  }
  // Writes an older set-up gave the role on the read-only tables are taken back.
  db::Query given(db, "select distinct trim(rdb$relation_name), trim(rdb$privilege) from rdb$user_privileges "
                      "where rdb$user = :r and rdb$privilege in ('I', 'U', 'D')");
  given.bind("r", kClientRole);
  QStringList revokes;
  // Only insert, update and delete rights are fetched, so p is one of I, U or D. Rows for tables
  // outside the read-only list are kept as they are.
  for (const db::Row& r : given) {
    const QString table = r[0].text();
    if (!kReadOnlyTables.contains(table)) continue;
    const QString p = r[1].text();
    const QString what = p == "I" ? "insert" : p == "U" ? "update" : "delete";
    revokes << QStringLiteral("revoke %1 on table %2 from role %3").arg(what, quotedName(table), role);
  }
  // Views are given select only.
  for (const QString& v : namesOf(db, "select rdb$relation_name from rdb$relations where "
                                      "coalesce(rdb$system_flag, 0) = 0 and rdb$view_blr is not null"))
    grants << QStringLiteral("grant select on %1 to role %2").arg(quotedName(v), role);
  const QStringList procedures =
      namesOf(db, "select rdb$procedure_name from rdb$procedures where coalesce(rdb$system_flag, 0) = 0");
  for (const QString& p : procedures) {
    // The counters' own procedures never get execute. A revoke is issued only when the catalog
    // lists an execute right ('X') that the role already holds.
    if (kInternalProcedures.contains(p)) {
      db::Query had(db, "select count(*) from rdb$user_privileges where rdb$user = :r and rdb$relation_name = :p "
                        "and rdb$privilege = 'X'");
      had.bind("r", kClientRole).bind("p", p);
      if (had.scalar().toInt() > 0)
        revokes << QStringLiteral("revoke execute on procedure %1 from role %2").arg(quotedName(p), role);
      continue;
    }
    grants << QStringLiteral("grant execute on procedure %1 to role %2").arg(quotedName(p), role);
  }
  // These grants go to the procedures themselves, not to the role. A procedure checks its own
  // rights together with the caller's, so only these procedures can write the read-only tables.
  for (const ProcedureGrant& g : kProcedureGrants)
    if (procedures.contains(QString::fromLatin1(g.procedure)))
      grants << QStringLiteral("grant %1 to procedure %2").arg(QString::fromLatin1(g.rights), g.procedure);
  // Every user sequence and exception gets usage, so the role's inserts and the procedures' errors
  // can use them.
  for (const QString& g : namesOf(db, "select rdb$generator_name from rdb$generators where "
                                      "coalesce(rdb$system_flag, 0) = 0"))
    grants << QStringLiteral("grant usage on sequence %1 to role %2").arg(quotedName(g), role);
  for (const QString& x : namesOf(db, "select rdb$exception_name from rdb$exceptions where "
                                      "coalesce(rdb$system_flag, 0) = 0"))
    grants << QStringLiteral("grant usage on exception %1 to role %2").arg(quotedName(x), role);
  // The revokes and the grants share one transaction, so a failure in any statement leaves the
  // rights as they were.
  db::Transaction tx(db);
  for (const QString& r : revokes) db::executeRaw(db, r);
  for (const QString& g : grants) db::executeRaw(db, g);
  tx.commit();
}

// The remote check comes first, so an embedded file is refused before anything changes.
void setupServer(db::Database& db) {
  if (!db::Database::isRemote(db.serverName()))
    throw db::Error(db::Condition::Other,
                    QStringLiteral("O papel dos usuários existe só num servidor: indique o banco de dados "
                                   "como servidor:caminho. Nada foi alterado."));
  // The role is created and committed on its own before grantClientRole runs. grantClientRole
  // returns at once unless roleExists finds the role, so the role must already be visible.
  if (!roleExists(db)) {
    db::Transaction tx(db);
    db::executeRaw(db, "create role " + quotedName(kClientRole));
    tx.commit();
  }
  grantClientRole(db);
  // The web and HR databases hold no accounts and no change log: every server user (each clerk)
  // gets the role there, so that a clerk's own login opens them too. The main database grants
  // the role to each clerk's user only.
  const bool accounts =
      db::Query(db, "select count(*) from rdb$relations where rdb$relation_name = 'USUARIO'").scalar().toInt() > 0;
  // A database without USUARIO gets the role granted to public. A database with accounts gets it
  // only through each user's own grant.
  if (!accounts) {
    db::Transaction tx(db);
    db::executeRaw(db, QStringLiteral("grant %1 to public").arg(quotedName(kClientRole)));
    tx.commit();
  }
}

// Every check comes before setupServer, so a refused name or password changes nothing.
void createSiteAccount(db::Database& db, const QString& name, const QString& password) {
  if (!db::Database::isRemote(db.serverName()))
    throw db::Error(db::Condition::Other,
                    QStringLiteral("A conta do site existe só num servidor: indique o banco de dados "
                                   "como servidor:caminho. Nada foi alterado."));
  if (!validSiteAccountName(name))
    throw std::invalid_argument(
        QStringLiteral("Nome de conta inválido: \"%1\". Use uma letra seguida de letras, números "
                       "ou \"_\" (até 31).").arg(name).toStdString());
  // The comparison ignores case, so sysdba and SysDba are refused as well.
  if (name.compare("SYSDBA", Qt::CaseInsensitive) == 0)
    throw std::invalid_argument("A conta do site não pode ser a do administrador do servidor (SYSDBA).");
  // The length is counted in QString characters, so it must be 1 to 32.
  if (password.isEmpty() || password.size() > 32)
    throw std::invalid_argument("A senha da conta do site deve ter de 1 a 32 caracteres.");
  // The name is upper-cased before it is quoted, so site_a becomes the user "SITE_A". This matches
  // how an unquoted name would be stored.
  const QString user = name.toUpper();
  // setupServer runs before the user is created, so the role exists when the grant below names it.
  setupServer(db);
  db::Transaction tx(db);
  // create or alter gives an existing user the new password instead of failing.
  db::executeRaw(db, QStringLiteral("create or alter user %1 password %2 using plugin Srp")
                         .arg(quotedName(user), quotedText(password)));
  db::executeRaw(db, QStringLiteral("grant %1 to user %2").arg(quotedName(kClientRole), quotedName(user)));
  tx.commit();
}

}  // namespace data

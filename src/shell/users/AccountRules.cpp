/*
 * The rules for managing accounts: which accounts a session sees, the checks and write of an
 * account row, deactivation, and the grants of operations and courses to an account. Each change
 * goes through a server procedure inside a WriteBracket. A session only reaches accounts and
 * operations whose level number is not below its own; level 3 is also kept to its department and
 * level 4 to its own account. The Pending overloads merge a screen's unsaved changes with the
 * stored rows so lists show the result early, and writePending writes those changes into a
 * caller's bracket. On a remote server, passwords live in the server's own users, kept in step
 * through a separate admin connection.
 */
#include "shell/users/AccountRules.h"

#include "data/Password.h"
#include "data/ops/CourseLookups.h"
#include "data/ServerUsers.h"
#include "data/WriteBracket.h"
#include "data/ops/Rows.h"
#include "db/Transaction.h"

#include <QSet>
#include <algorithm>

namespace shell::users {

using data::ops::rowsOf;

QString visibleAccountsSql(const data::Session& s) {
  // Level 4 sees only its own row at its own level. Other levels see every account whose level
  // number is not below their own, and level 3 only within its department. The text ends on a
  // condition so callers can append " and ..." clauses.
  if (s.nivelUsuario == 4) return "select * from usuario where user_nivel = :nivel and user_login = :login";
  QString sql = "select * from usuario where user_nivel >= :nivel";
  if (s.nivelUsuario == 3) sql += " and user_depto = :setor";
  return sql;
}

void bindVisibleAccounts(db::Query& q, const data::Session& s) {
  // Binds exactly the parameters that visibleAccountsSql puts in the text for the same session, so
  // the two must change together.
  q.bind("nivel", s.nivelUsuario);
  if (s.nivelUsuario == 4) q.bind("login", s.loginUsuario);
  if (s.nivelUsuario == 3) q.bind("setor", s.deptoUsuario);
}

std::optional<db::Row> visibleAccount(db::Database& db, const data::Session& s, const QString& login) {
  // The login is added to the visible-accounts filter, so a login the session may not see gives no
  // row, just as an unknown one does.
  db::Query q(db, visibleAccountsSql(s) + " and user_login = :quem");
  bindVisibleAccounts(q, s);
  q.bind("quem", login);
  return q.first();
}

std::vector<db::Row> centres(db::Database& db) {
  db::Query q(db, "select cent_cod, cent_nome from centro order by cent_cod");
  return rowsOf(q);
}

std::vector<db::Row> departments(db::Database& db) {
  db::Query q(db, "select dep_cod, dep_nome from depto order by dep_cod");
  return rowsOf(q);
}

std::vector<db::Row> departmentsOf(db::Database& db, const QString& centre) {
  db::Query q(db, "select distinct cent_sigla, dep_cod, dep_sigla, dep_nome, dep_cent from centro, depto "
                  "where cent_cod = dep_cent and dep_cent = :centro order by dep_cod");
  q.bind("centro", centre);
  return rowsOf(q);
}

std::vector<db::Row> courseLevels(db::Database& db) {
  // Level code '0' is left out of the list.
  db::Query q(db, "select nivc_cod, nivc_nome from nivel_curso where nivc_cod <> '0' order by nivc_cod");
  return rowsOf(q);
}

QStringList accountLevelItems() { return {"1 - Administrador", "2 - Daven", "3 - Secretarias", "4 - Deptos"}; }

QString accountRefusal(const data::Session& s, const AccountForm& f) {
  // The checks run in this order and the first failure is returned; an empty text means the form
  // passes. A level below the session's is refused, e.g. level 1 typed by a level-2 session, while
  // a form with no level passes that check. Password and confirmation are compared trimmed.
  if (f.login.trimmed().isEmpty()) return "Login do usuário deve ser preenchido!";
  if (f.nome.trimmed().isEmpty()) return "Nome do Usuário deve ser preenchido!";
  if (f.nivel && *f.nivel < s.nivelUsuario) return "Nível do usuário deve ser inferior ao nível informado!";
  if (f.nivCurso.trimmed().isEmpty()) return "Tipo de Acesso deve ser informado!";
  if (f.senha.trimmed().isEmpty()) return "Senha deve ser preenchida!";
  if (f.confirmacao.trimmed().isEmpty()) return "Confirmação da senha deve ser preenchida!";
  if (f.senha.trimmed() != f.confirmacao.trimmed()) return "Senha Incompatível !";
  return {};
}

void saveAccount(db::Database& db, const data::Session& s, const AccountForm& f, bool inserting) {
  // The check runs before the bracket opens, so a refused form writes nothing.
  if (const QString m = accountRefusal(s, f); !m.isEmpty()) throw std::runtime_error(m.toStdString());
  data::WriteBracket w(db, s);
  writeAccountRow(db, s, f, inserting);
  w.commit();
}

void writeAccountRow(db::Database& db, const data::Session& s, const AccountForm& f, bool inserting) {
  // On an edit, a password still equal to kStoredPassword counts as unchanged, so only a typed one
  // is hashed or synced; an insert always sets one.
  const bool newPassword = inserting || f.senha.trimmed() != kStoredPassword;
  const bool server = db::Database::isRemote(db.serverName());
  // On a server the password is the server user's, never stored in the account row.
  const QString hash = newPassword && !server ? data::hashPassword(f.senha.trimmed()) : QString();
  // A new login is stored in upper case, while an edited one is passed trimmed as it is, so it
  // matches the stored row.
  const QString login = inserting ? f.login.trimmed().toUpper() : f.login.trimmed();
  db::Query(db, "execute procedure zepo_grava_usuario(:login, :nivel, :nome, :centro, :depto, :nivcurso, :senha, "
            ":incluir, :autor)")
      .bind("login", login)
      .bind("nivel", f.nivel ? db::Value(*f.nivel) : db::Value())
      .bind("nome", f.nome.trimmed())
      .bind("centro", f.centro.trimmed())
      .bind("depto", f.depto.trimmed())
      .bind("nivcurso", f.nivCurso.trimmed())
      .bind("senha", hash.isEmpty() ? db::Value() : db::Value(hash))
      .bind("incluir", inserting ? 1 : 0)
      .bind("autor", s.loginUsuario)
      .exec();
  // The server user is written after the procedure through its own admin connection, outside the
  // bracket, with level 4 when the form has no level.
  if (server && newPassword) syncServerUser(db, login, f.senha.trimmed(), f.nivel.value_or(4));
}

void syncServerUser(db::Database& db, const QString& login, const QString& password, int level) {
  db::Database admin;
  // The admin connection is attached with parameters derived from those of db.
  admin.attach(data::adminParams(db.params()));
  data::createServerUser(admin, login, password, level);
}

QString newRefusal(const data::Session& s) {
  // Only level 4 is refused adding accounts.
  return s.nivelUsuario == 4 ? "Usuário não tem permissão para incluir usuários!" : QString();
}

QString editRefusal(const data::Session& s, const QString& login, int level) {
  // A level-0 account may be edited only by itself, its login compared trimmed with the session's;
  // any other account passes.
  return level == 0 && login.trimmed() != s.loginUsuario ? kNoPermission : QString();
}

QString deactivateRefusal(const data::Session& s, int level) {
  // Only a level-0 session may deactivate a level-0 account.
  return level == 0 && s.nivelUsuario != 0 ? kNoPermission : QString();
}

void deactivate(db::Database& db, const QString& login, const QString& actor) {
  // Joins the caller's transaction (a screen's removal bracket) or runs in one of its own.
  std::optional<db::Transaction> tx;
  // tx stays empty inside a running transaction, so only a transaction opened here is committed
  // here.
  if (!db.inTransaction()) tx.emplace(db);
  db::Query(db, "execute procedure zepo_desativa_usuario(:login, :autor)")
      .bind("login", login).bind("autor", actor).exec();
  // On a server the account's server user is disabled too, so that no tool can log in with it.
  if (db::Database::isRemote(db.serverName())) {
    db::Database admin;
    admin.attach(data::adminParams(db.params()));
    data::disableServerUser(admin, login);
  }
  if (tx) tx->commit();
}

QString grantRefusal(const data::Session& s, const QString& account) {
  // Level 4 may not change grants at all, and no session may change its own account's grants.
  return s.nivelUsuario == 4 || account.trimmed() == s.loginUsuario ? kNoPermission : QString();
}

std::vector<db::Row> grantableOperations(db::Database& db, const data::Session& s, const QString& tipo,
                                         const QString& account) {
  // Offers operations of the type marked oper_interior 'S' whose level number is not below the
  // session's, leaving out those the account already holds.
  db::Query q(db, "select operacao.* from operacao where oper_tipo = :tipo and oper_interior = 'S' "
                  "and oper_niveluser >= :nivel and oper_cod not in "
                  "(select rot_cod from rotina where rot_usuario = :mat) order by oper_desc");
  q.bind("tipo", tipo).bind("nivel", s.nivelUsuario).bind("mat", account);
  return rowsOf(q);
}

std::vector<db::Row> grantsOf(db::Database& db, const QString& account) {
  db::Query q(db, "select * from rotina, operacao where rot_cod = oper_cod and rot_usuario = :mat order by oper_desc");
  q.bind("mat", account);
  return rowsOf(q);
}

namespace {
void refuseIfNotAllowed(const data::Session& s, const QString& account) {
  if (const QString m = grantRefusal(s, account); !m.isEmpty()) throw std::runtime_error(m.toStdString());
}
QString description(db::Database& db, int code) {
  return db::Query(db, "select oper_desc from operacao where oper_cod = :c").bind("c", code).scalar().trimmed();
}
bool hasGrant(db::Database& db, int code, const QString& account) {
  return db::Query(db, "select count(*) from rotina where rot_cod = :c and rot_usuario = :u")
             .bind("c", code).bind("u", account).scalar().toInt() > 0;
}
// One grant change inside an open bracket: false when there was nothing to change.
// The server's procedure writes the grant and its change-log row, checking the caller.
bool changeGrant(data::WriteBracket& w, const data::Session& s, int code, const QString& account, bool give,
                 const QString& text) {
  // A change that would leave the account as it is (giving a held code, taking a missing one) is
  // skipped and not counted.
  if (hasGrant(w.database(), code, account) == give) return false;
  w.exec("execute procedure zepo_muda_rotina(:c, :u, :dar, :obs, :autor)",
         {{"c", code}, {"u", account}, {"dar", give ? 1 : 0}, {"obs", text.left(250)}, {"autor", s.loginUsuario}});
  return true;
}
int changeGrants(data::WriteBracket& w, const data::Session& s, const QString& account, const QList<int>& codes,
                 bool give) {
  int n = 0;
  // Each code's description becomes its log text. The count is of changes made, e.g. giving codes
  // 5 and 7 when 5 is already held returns 1.
  for (int c : codes) n += changeGrant(w, s, c, account, give, description(w.database(), c));
  return n;
}
int changeGrants(db::Database& db, const data::Session& s, const QString& account, const QList<int>& codes,
                 bool give) {
  // The refusal comes before the bracket opens, so nothing is written for an account the session
  // may not change.
  refuseIfNotAllowed(s, account);
  data::WriteBracket w(db, s);
  const int n = changeGrants(w, s, account, codes, give);
  w.commit();
  return n;
}
}  // namespace

int grant(db::Database& db, const data::Session& s, const QString& account, const QList<int>& codes) {
  return changeGrants(db, s, account, codes, true);
}

int revoke(db::Database& db, const data::Session& s, const QString& account, const QList<int>& codes) {
  return changeGrants(db, s, account, codes, false);
}

std::vector<db::Row> coursesToAdd(db::Database& db, const QString& nivel, const QString& account) {
  db::Query q(db, "select distinct curso.*, cent_nome, cent_sigla, nivc_nome from curso, centro, nivel_curso "
                  "where cur_cent = cent_cod and cur_nivel = nivc_cod and cur_nivel = :nivel and cur_cod not in "
                  "(select usrc_curso from user_curso where usrc_usuario = :user) order by cur_nome");
  q.bind("nivel", nivel).bind("user", account);
  return rowsOf(q);
}

std::vector<db::Row> coursesOf(db::Database& db, const QString& account) {
  db::Query q(db, "select user_curso.*, cur_nome from user_curso, curso where usrc_curso = cur_cod "
                  "and usrc_usuario = :user order by cur_nome");
  q.bind("user", account);
  return rowsOf(q);
}

namespace {
int changeCourses(data::WriteBracket& w, const data::Session& s, const QString& account, const QStringList& courses,
                  bool add) {
  db::Database& db = w.database();
  int n = 0;
  for (const QString& c : courses) {
    // As with grants, a course already in the wanted state is skipped, and only real changes are
    // logged and counted.
    const bool has = db::Query(db, "select count(*) from user_curso where usrc_usuario = :u and usrc_curso = :c")
                         .bind("u", account).bind("c", c).scalar().toInt() > 0;
    if (has == add) continue;
    // The server's procedure writes the course and its change-log row, checking the caller.
    w.exec("execute procedure zepo_muda_curso(:u, :c, :dar, :obs, :autor)",
           {{"u", account}, {"c", c}, {"dar", add ? 1 : 0}, {"obs", data::ops::courseName(db, c).left(250)},
            {"autor", s.loginUsuario}});
    ++n;
  }
  return n;
}
int changeCourses(db::Database& db, const data::Session& s, const QString& account, const QStringList& courses,
                  bool add) {
  refuseIfNotAllowed(s, account);
  data::WriteBracket w(db, s);
  const int n = changeCourses(w, s, account, courses, add);
  w.commit();
  return n;
}
}  // namespace

int addCourses(db::Database& db, const data::Session& s, const QString& account, const QStringList& courses) {
  return changeCourses(db, s, account, courses, true);
}

int removeCourses(db::Database& db, const data::Session& s, const QString& account, const QStringList& courses) {
  return changeCourses(db, s, account, courses, false);
}

namespace {
QString rowText(const db::Row& r, const char* column) { return r[column].trimmed(); }
// The rows of `q` the account may still be given: those it does not hold (the codes of `held`)
// and those taken by the pending changes, never those the pending changes give.
template <class T, class Key>
std::vector<db::Row> stillGrantable(db::Query& q, const QSet<T>& held, const PendingChanges<T>& pending, Key key) {
  std::vector<db::Row> out;
  for (const db::Row& r : q) {
    const T code = key(r);
    if (pending.added.contains(code)) continue;
    if (held.contains(code) && !pending.removed.contains(code)) continue;
    out.push_back(r);
  }
  return out;
}
// What the account holds with the pending changes: the stored rows but the removed ones, and
// the added ones read by `added`, sorted by `column`.
template <class T, class Key, class Added>
std::vector<db::Row> heldWithPending(const std::vector<db::Row>& stored, const PendingChanges<T>& pending, Key key,
                                     Added added, const char* column) {
  std::vector<db::Row> out;
  for (const db::Row& r : stored)
    if (!pending.removed.contains(key(r))) out.push_back(r);
  // An added code whose lookup finds no row is dropped. The merged rows are then stable-sorted by
  // the column's trimmed text in locale order.
  for (const T& code : pending.added)
    if (const std::optional<db::Row> r = added(code)) out.push_back(*r);
  std::stable_sort(out.begin(), out.end(), [column](const db::Row& a, const db::Row& b) {
    return QString::localeAwareCompare(rowText(a, column), rowText(b, column)) < 0;
  });
  return out;
}
}  // namespace

std::vector<db::Row> grantableOperations(db::Database& db, const data::Session& s, const QString& tipo,
                                         const QString& account, const PendingGrants& pending) {
  // Holdings are read apart from the offer query so a pending removal can bring a held operation
  // back into the offer.
  QSet<int> held;
  db::Query g(db, "select rot_cod from rotina where rot_usuario = :mat");
  g.bind("mat", account);
  for (const db::Row& r : g) held.insert(r[0].toInt());
  db::Query q(db, "select operacao.* from operacao where oper_tipo = :tipo and oper_interior = 'S' "
                  "and oper_niveluser >= :nivel order by oper_desc");
  q.bind("tipo", tipo).bind("nivel", s.nivelUsuario);
  return stillGrantable(q, held, pending, [](const db::Row& r) { return r["OPER_COD"].toInt(); });
}

std::vector<db::Row> grantsOf(db::Database& db, const QString& account, const PendingGrants& pending) {
  return heldWithPending(
      grantsOf(db, account), pending, [](const db::Row& r) { return r["OPER_COD"].toInt(); },
      [&db](int code) { return db::Query(db, "select * from operacao where oper_cod = :c").bind("c", code).first(); },
      "OPER_DESC");
}

std::vector<db::Row> coursesToAdd(db::Database& db, const QString& nivel, const QString& account,
                                  const PendingCourses& pending) {
  QSet<QString> held;
  db::Query h(db, "select usrc_curso from user_curso where usrc_usuario = :user");
  h.bind("user", account);
  // Course codes are trimmed both here and in the key, so the two compare equal.
  for (const db::Row& r : h) held.insert(r[0].trimmed());
  db::Query q(db, "select distinct curso.*, cent_nome, cent_sigla, nivc_nome from curso, centro, nivel_curso "
                  "where cur_cent = cent_cod and cur_nivel = nivc_cod and cur_nivel = :nivel order by cur_nome");
  q.bind("nivel", nivel);
  return stillGrantable(q, held, pending, [](const db::Row& r) { return r["CUR_COD"].trimmed(); });
}

std::vector<db::Row> coursesOf(db::Database& db, const QString& account, const PendingCourses& pending) {
  return heldWithPending(
      coursesOf(db, account), pending, [](const db::Row& r) { return r["USRC_CURSO"].trimmed(); },
      [&db](const QString& code) {
        // The alias gives the added row the USRC_CURSO column the key reads, and CUR_NOME for the
        // sort.
        return db::Query(db, "select cur_cod as usrc_curso, cur_nome from curso where cur_cod = :c").bind("c", code).first();
      },
      "CUR_NOME");
}

int writePending(data::WriteBracket& w, const data::Session& s, const QString& account, const PendingGrants& grants,
                 const PendingCourses& courses) {
  // With nothing pending this returns 0 before the refusal check.
  if (grants.empty() && courses.empty()) return 0;
  refuseIfNotAllowed(s, account);
  // Grants given, grants taken, courses added, then removed, all in the caller's bracket, which
  // the caller commits. The sum counts the changes actually made.
  return changeGrants(w, s, account, grants.added, true) + changeGrants(w, s, account, grants.removed, false) +
         changeCourses(w, s, account, courses.added, true) + changeCourses(w, s, account, courses.removed, false);
}

std::vector<db::Row> bulkOperations(db::Database& db, const data::Session& s, const QString& tipo,
                                    const QString& descricao, const QString& codigo) {
  // Unlike grantableOperations, this does not require oper_interior 'S' or leave out held
  // operations, and an empty filter adds no clause.
  QString sql = "select operacao.* from operacao where oper_tipo = :tipo and oper_niveluser >= :nivel";
  if (!descricao.trimmed().isEmpty()) sql += " and oper_desc containing :desc";
  if (!codigo.trimmed().isEmpty()) sql += " and oper_cod = :cod";
  db::Query q(db, sql + " order by oper_desc");
  q.bind("tipo", tipo).bind("nivel", s.nivelUsuario);
  if (!descricao.trimmed().isEmpty()) q.bind("desc", descricao.trimmed());
  if (!codigo.trimmed().isEmpty()) q.bind("cod", codigo.trimmed().toInt());
  return rowsOf(q);
}

std::vector<db::Row> bulkAccounts(db::Database& db, const data::Session& s, const BulkAccountFilter& f) {
  QString sql = visibleAccountsSql(s);
  // Each filter's clause and binding come from the same entry, so a filter is bound exactly when
  // its clause is in the text, after the visible-accounts filter.
  const struct {
    const QString& value;
    const char* cond;
    const char* key;
  } filters[] = {{f.nome1, " and user_nome containing :nome1", "nome1"},
                 {f.nome2, " and user_nome containing :nome2", "nome2"},
                 {f.centro, " and user_centro = :centro", "centro"},
                 {f.depto, " and user_depto = :depto", "depto"}};
  for (const auto& x : filters)
    if (!x.value.trimmed().isEmpty()) sql += x.cond;
  db::Query q(db, sql + " order by user_nome");
  bindVisibleAccounts(q, s);
  for (const auto& x : filters)
    if (!x.value.trimmed().isEmpty()) q.bind(x.key, x.value.trimmed());
  return rowsOf(q);
}

int applyBulk(db::Database& db, const data::Session& s, const QList<int>& operations, const QStringList& accounts,
              bool give) {
  // The whole batch shares one bracket, committed once at the end. E.g. 2 operations over 3
  // accounts, with one pair already in the wanted state, gives 5.
  data::WriteBracket w(db, s);
  int n = 0;
  for (int c : operations) {
    // A give logs "Permissão: " followed by the description; a take logs the fixed text.
    const QString text = give ? "Permissão: " + description(db, c) : QStringLiteral("Pela permissão...");
    for (const QString& a : accounts) n += changeGrant(w, s, c, a, give, text);
  }
  w.commit();
  return n;
}

data::QueueEntry operationQueueEntry(QChar op, const QString& code) {
  // Op 'E' gives queue type "3" and any other character "1". The entry covers all centres and keys
  // the Operacao row by its integer code.
  return data::QueueEntry{.tipo = op == 'E' ? "3" : "1",
                          .allCent = 1,
                          .centro = "",
                          .tabela = "Operacao",
                          .keyColumns = {"oper_cod"},
                          .keyTypes = "I",
                          .keyValues = {code}};
}

int nextOperationCode(db::Database& db) {
  return db::Query(db, "select max(oper_cod) from operacao").scalar().toInt() + 1;
}

}  // namespace shell::users

namespace shell::users {
void reloadPermissions(db::Database& db, data::Session& s) {
  // Without a login the old permissions stay. Otherwise the set is refilled with the program names
  // of the account's granted operations, the set applyLogin passes to enabledEntries.
  if (!s.loggedIn()) return;
  db::Query q(db, "select operacao.oper_programa from rotina, operacao where rot_cod = oper_cod and rot_usuario = :u");
  q.bind("u", s.loginUsuario);
  s.permissions.clear();
  for (const db::Row& r : q) s.permissions << r[0].text();
}
}  // namespace shell::users

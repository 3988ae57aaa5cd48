#pragma once
// Accounts, grants and course lists without widgets: which accounts a user sees, the checks of
// the account screen, and every grant and course-list change with its change-log row.
// Refusals throw std::runtime_error with the message to show; database failures throw db::Error.
#include "data/Session.h"
#include "data/WriteBracket.h"
#include "db/Database.h"
#include "db/Query.h"

#include <QList>
#include <optional>
#include <vector>

namespace shell::users {

inline const QString kNoPermission = QStringLiteral("Usuário não tem permissão para efetuar esta operação!");
inline const QString kQueriesFree = QStringLiteral("Consultas não precisam de permissão: todos têm acesso!");
// What the password fields show for a stored password (which is a hash and cannot be shown).
// It holds characters a typed password never has, so it cannot be mistaken for one.
inline const QString kStoredPassword = QStringLiteral("********");

// The accounts the session's user sees: a department secretariat only itself; others the
// accounts at their level or below, a centre secretariat only those of its department.
QString visibleAccountsSql(const data::Session& s);  // "select * from usuario where ..." (no order)
void bindVisibleAccounts(db::Query& q, const data::Session& s);
// The account with this login, when the session's user sees it.
std::optional<db::Row> visibleAccount(db::Database& db, const data::Session& s, const QString& login);

// The account screen's lists, by code: centres (code, name), departments (code, name), the
// departments of one centre (DEP_COD, DEP_NOME) and the course levels but "0" (code, name).
std::vector<db::Row> centres(db::Database& db);
std::vector<db::Row> departments(db::Database& db);
std::vector<db::Row> departmentsOf(db::Database& db, const QString& centre);
std::vector<db::Row> courseLevels(db::Database& db);

// The levels an account may be given on the screen, with their names ("1 - Administrador" ...);
// level 0 is never offered.
QStringList accountLevelItems();

struct AccountForm {
  QString login, nome;
  std::optional<int> nivel;
  QString centro, depto, nivCurso;
  QString senha, confirmacao;  // kStoredPassword when untouched on an edited account
};

// The checks of "&Gravar" in their order; the first failing message, or empty.
QString accountRefusal(const data::Session& s, const AccountForm& f);
// Writes the account (new: active; edited: the password only when a new one was typed) through the
// server's procedure, which checks the caller; on a server the password goes to the server user.
void saveAccount(db::Database& db, const data::Session& s, const AccountForm& f, bool inserting);
// The same write inside the caller's open transaction (the screen's save bracket), unchecked.
void writeAccountRow(db::Database& db, const data::Session& s, const AccountForm& f, bool inserting);
// "&Novo" / "&Editar" / "&Excluir" permission checks: the refusal message, or empty.
QString newRefusal(const data::Session& s);
QString editRefusal(const data::Session& s, const QString& login, int level);
QString deactivateRefusal(const data::Session& s, int level);
// Deactivates through the server's procedure (which checks the caller, `actor` on an embedded
// file); on a server the account's server user is disabled as well, through an attachment of the
// administrator's with the role RDB$ADMIN.
void deactivate(db::Database& db, const QString& login, const QString& actor = {});  // joins an open transaction
// On a server: creates the account's server user, or gives it the new password, through an
// attachment of the connected administrator's with the role RDB$ADMIN (the server refuses others).
void syncServerUser(db::Database& db, const QString& login, const QString& password, int level);

// Grants and course lists may be changed by levels 0 to 3, never on one's own account.
QString grantRefusal(const data::Session& s, const QString& account);

// Operations of a module the account may still be given on the account screen.
std::vector<db::Row> grantableOperations(db::Database& db, const data::Session& s, const QString& tipo,
                                         const QString& account);
std::vector<db::Row> grantsOf(db::Database& db, const QString& account);  // rotina + operacao
// Gives / removes operations; each change logged ("Rotina"). Returns how many rows changed.
int grant(db::Database& db, const data::Session& s, const QString& account, const QList<int>& codes);
int revoke(db::Database& db, const data::Session& s, const QString& account, const QList<int>& codes);

std::vector<db::Row> coursesToAdd(db::Database& db, const QString& nivel, const QString& account);
std::vector<db::Row> coursesOf(db::Database& db, const QString& account);
int addCourses(db::Database& db, const data::Session& s, const QString& account, const QStringList& courses);
int removeCourses(db::Database& db, const data::Session& s, const QString& account, const QStringList& courses);

// What the account screen's arrows changed while the account is being edited: nothing is written
// until the account is saved, and "&Cancelar" drops it. Giving back what was just taken (or the
// other way round) leaves nothing to write.
template <class T>
struct PendingChanges {
  QList<T> added, removed;
  void add(const T& v) {
    if (removed.removeAll(v) == 0 && !added.contains(v)) added << v;
  }
  void remove(const T& v) {
    if (added.removeAll(v) == 0 && !removed.contains(v)) removed << v;
  }
  bool empty() const { return added.isEmpty() && removed.isEmpty(); }
  void clear() {
    added.clear();
    removed.clear();
  }
};
using PendingGrants = PendingChanges<int>;
using PendingCourses = PendingChanges<QString>;

// The two pages' lists as they stand with the pending changes: the operations of the module the
// account may still be given, its grants (OPER_COD, OPER_DESC), the courses of the level it may
// still be given and its courses (USRC_CURSO, CUR_NOME).
std::vector<db::Row> grantableOperations(db::Database& db, const data::Session& s, const QString& tipo,
                                         const QString& account, const PendingGrants& pending);
std::vector<db::Row> grantsOf(db::Database& db, const QString& account, const PendingGrants& pending);
std::vector<db::Row> coursesToAdd(db::Database& db, const QString& nivel, const QString& account,
                                  const PendingCourses& pending);
std::vector<db::Row> coursesOf(db::Database& db, const QString& account, const PendingCourses& pending);
// Writes the pending grants and courses in the account's save bracket, each change logged as the
// arrows' rules say; refused as they are. Returns how many rows changed.
int writePending(data::WriteBracket& w, const data::Session& s, const QString& account, const PendingGrants& grants,
                 const PendingCourses& courses);

// The bulk screen's lists: the operations of module `tipo` open to the user's level (by
// description; a word of the description and a code narrow it), and the accounts the user sees
// (by name) whose name holds both words and whose centre and department are the typed ones.
// Empty filters narrow nothing.
std::vector<db::Row> bulkOperations(db::Database& db, const data::Session& s, const QString& tipo,
                                    const QString& descricao, const QString& codigo);
struct BulkAccountFilter {
  QString nome1, nome2, centro, depto;
};
std::vector<db::Row> bulkAccounts(db::Database& db, const data::Session& s, const BulkAccountFilter& f);

// The bulk screen: gives (or removes) every operation to (from) every account, in one
// transaction; an existing grant is left alone and not logged. Returns the rows changed.
int applyBulk(db::Database& db, const data::Session& s, const QList<int>& operations, const QStringList& accounts,
              bool give);

// The next operation code (highest + 1).
int nextOperationCode(db::Database& db);

// The campus-queue entry of a saved ('I' or 'A': type "1") or removed ('E': type "3") operation.
data::QueueEntry operationQueueEntry(QChar op, const QString& code);

}  // namespace shell::users

namespace shell::users {
// Reads the session's granted operations again (after its own grants may have changed).
void reloadPermissions(db::Database& db, data::Session& s);
}  // namespace shell::users

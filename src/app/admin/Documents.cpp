/*
 * Runs the operator's "documento" command. "verificar" checks the main database for reading and
 * maps the register's verification outcome to an exit code. "cancelar" checks it for writing,
 * builds a level-0 session for the connecting user and cancels the code with the given reason. A
 * refusal is printed and becomes exit code 1.
 */
#include "app/admin/Documents.h"

#include "app/admin/Options.h"
#include "data/Schema.h"
#include "data/Session.h"
#include "documents/Register.h"
#include "ui/Maintenance.h"

#include <QDate>

namespace admin {

int runDocumentCommand(const QString& command, QStringList args, const Tools& tools) {
  if (command != QLatin1String("documento")) return -1;
  // "--db" and its value are removed before the subcommand is read, so the option may stand
  // anywhere among the arguments.
  const QString database = option(args, "--db");
  if (args.isEmpty()) return 2;
  const QString sub = args.takeFirst();
  db::Database db;
  if (sub == QLatin1String("verificar") && (args.size() == 1 || args.size() == 2)) {
    db.attach(tools.params(database));
    data::checkDatabase(db, data::SchemaKind::Main, data::Access::Read);
    const documents::Verification v = documents::verifyDocument(db, args[0], args.value(1));
    tools.say(v.text);
    using O = documents::Verification::Outcome;
    return v.outcome == O::Valid || v.outcome == O::FileMatches || v.outcome == O::NoFileRecorded ? 0 : 1;
  }
  // "--motivo" is matched by position, so the reason must come right after the code.
  if (sub == QLatin1String("cancelar") && args.size() == 3 && args[1] == QLatin1String("--motivo")) {
    const db::ConnectionParams p = tools.params(database);
    db.attach(p);
    data::checkDatabase(db, data::SchemaKind::Main, data::Access::Write);
    data::Session session;
    session.loginUsuario = p.user.left(8).toUpper();
    session.nivelUsuario = 0;
    session.nivCursoUsuario = "0";
    session.dataSessao = QDate::currentDate();
    try {
      documents::cancelIssued(db, session, args[0], args[2]);
    } catch (const ui::Refusal& r) {
      tools.say(r.text);
      return 1;
    }
    tools.say(QStringLiteral("Documento %1 cancelado.").arg(documents::normaliseCode(args[0])));
    return 0;
  }
  return 2;
}

}  // namespace admin

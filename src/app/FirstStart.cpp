/*
 * On a database with no account, either tells the operator to create the administrator with
 * zepo-admin (server) or asks the person at the workstation for the ADMIN password (embedded) and
 * creates that account at level 0.
 */
#include "app/FirstStart.h"

#include "data/Accounts.h"
#include "db/Query.h"
#include "ui/Dialogs.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace app {

bool ensureAdministrator(db::Database& db, bool embedded, QWidget* parent) {
  // Any existing account ends the check at once, without a dialog.
  if (db::Query(db, "select count(*) from usuario").scalar().toInt() > 0) return true;
  if (!embedded) {
    ui::showError(QStringLiteral("O banco de dados %1 não tem nenhum usuário cadastrado. Peça ao "
                                 "operador do servidor que crie o administrador com\n"
                                 "zepo-admin user add ADMIN --level 0 --db %1")
                      .arg(db.serverName()),
                  parent);
    return false;
  }
  QDialog d(parent);
  d.setWindowTitle("Primeira execução");
  auto* form = new QFormLayout(&d);
  form->addRow(new QLabel("Banco de dados novo. Defina a senha do administrador ADMIN\n"
                          "(de 1 a 8 letras ou números):"));
  auto* pw1 = new QLineEdit(&d);
  auto* pw2 = new QLineEdit(&d);
  for (auto* e : {pw1, pw2}) {
    e->setEchoMode(QLineEdit::Password);
    // The length limit of 8 matches the range stated in the prompt.
    e->setMaxLength(8);
  }
  form->addRow("Senha:", pw1);
  form->addRow("Confirme a senha:", pw2);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
  form->addRow(buttons);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &d, &QDialog::reject);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &d, [&] {
    // A mismatch shows an error and keeps the dialog open for another try.
    if (pw1->text() != pw2->text()) return ui::showError("As senhas não conferem.", &d);
    try {
      // If addAccount throws, its message is shown and the dialog stays open; only success accepts
      // it.
      data::addAccount(db, {"ADMIN", 0, "ADMINISTRADOR DO SISTEMA"}, pw1->text());
      d.accept();
    } catch (const std::exception& e) {
      ui::showError(QString::fromUtf8(e.what()), &d);
    }
  });
  // Cancelling gives false.
  return d.exec() == QDialog::Accepted;
}

}  // namespace app

/*
 * Shows the logged-in login read-only above three password fields. "&Ok" passes the three texts
 * and the session to changeOwnPassword on the main connection. If that throws, the dialog reports
 * the exception and stays open. Otherwise it shows the changed-password message and accepts.
 */
#include "shell/screens/PasswordDialog.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include "shell/PasswordChange.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"
#include "ui/Fields.h"

namespace shell {

namespace {
// Up to 8 letters or digits, nothing else can be typed; shown as "*".
QLineEdit* passwordField(QWidget* parent, const char* name) {
  // Each field holds at most 8 characters, masked, and the validator lets only ASCII letters and
  // digits be typed.
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  e->setMaxLength(8);
  e->setEchoMode(QLineEdit::Password);
  e->setValidator(new QRegularExpressionValidator(QRegularExpression("[A-Za-z0-9]{0,8}"), e));
  return e;
}
}  // namespace

PasswordDialog::PasswordDialog(data::Connections& connections, const data::Session& session,
                               QWidget* parent)
    : QDialog(parent), conn_(connections), session_(session) {
  setWindowTitle("Trocar Senha");
  auto* form = new QFormLayout(this);
  current_ = passwordField(this, "EditSenhaAtual");
  new_ = passwordField(this, "EditNovaSenha");
  confirmation_ = passwordField(this, "EditConfirmacao");
  auto* who = new QLineEdit(session.loginUsuario, this);
  who->setReadOnly(true);
  form->addRow("Usuário:", who);
  form->addRow("Senha atual:", current_);
  form->addRow("Nova senha:", new_);
  form->addRow("Confirmação:", confirmation_);
  ok_ = new QPushButton("&Ok", this);
  auto* cancel = new QPushButton("&Cancelar", this);
  // Neither button is auto-default, so Enter never presses "&Ok" by itself. EnterMovesFocus moves
  // the cursor on, and only Enter in the confirmation runs "&Ok".
  ok_->setAutoDefault(false);
  cancel->setAutoDefault(false);
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(ok_);
  row->addWidget(cancel);
  form->addRow(row);
  connect(ok_, &QPushButton::clicked, this, &PasswordDialog::save);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  ui::EnterMovesFocus::install(this);
  ui::enterRuns(confirmation_, ok_);  // Enter after the confirmation changes the password
  current_->setFocus();
}

void PasswordDialog::save() {
  try {
    changeOwnPassword(conn_.main(), session_, current_->text(), new_->text(),
                      confirmation_->text());
  } catch (...) {
    ui::reportException(std::current_exception());
    // On failure the fields keep their text, so the clerk can correct them and try again.
    return;
  }
  ui::Mensagem(kPasswordChanged);
  accept();
}

}  // namespace shell

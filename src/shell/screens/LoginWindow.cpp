/*
 * Collects an account and a password and hands them to the Login rules on "&Ok". On success it
 * retitles the main window, lets it apply the login and accepts. Refusals come back as
 * LoginRefused exceptions, which say which kind of box to show and which field gets the cursor.
 * "&Cancelar" only empties the fields. "&Sair" ends the session on the rules' side, detaches the
 * main connection and closes the main window without its question. With reject emptied, Esc does
 * nothing, so the dialog ends only through a login or "&Sair".
 */
#include "shell/screens/LoginWindow.h"

#include "db/Error.h"
#include "shell/screens/MainWindow.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"

#include <QApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace shell {

namespace {
// Upper case only, as the account names are.
class UpperValidator : public QValidator {
public:
  using QValidator::QValidator;
  // Upper-cases whatever is typed or pasted and never refuses it, so the account always reaches
  // the rules in upper case.
  State validate(QString& input, int&) const override {
    input = input.toUpper();
    return Acceptable;
  }
};
}  // namespace

LoginWindow::LoginWindow(data::Connections& connections, data::Session& session, MainWindow* main)
    : QDialog(main), conn_(connections), session_(session), main_(main), rules_(connections, session) {
  setWindowTitle("Acesso ao Sistema");
  // With only the title hint kept, the dialog shows no close button of its own.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  auto* box = new QGroupBox("Acesso ao Sistema", this);
  auto* form = new QFormLayout(box);
  account_ = new QLineEdit(box);
  account_->setObjectName("EditUsuario");
  account_->setMaxLength(8);
  account_->setValidator(new UpperValidator(account_));
  password_ = new QLineEdit(box);
  password_->setObjectName("EditSenha");
  password_->setMaxLength(8);
  password_->setEchoMode(QLineEdit::Password);
  password_->setValidator(
      new QRegularExpressionValidator(QRegularExpression("[A-Za-z0-9]{0,8}"), password_));
  form->addRow("Usuário :", account_);
  form->addRow("Senha: ", password_);

  ok_ = new QPushButton("&Ok", this);
  auto* cancel = new QPushButton("&Cancelar", this);
  auto* leaveBtn = new QPushButton("&Sair", this);
  ok_->setDefault(true);
  cancel->setAutoDefault(false);
  leaveBtn->setAutoDefault(false);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok_);
  buttons->addWidget(cancel);
  buttons->addWidget(leaveBtn);
  auto* lay = new QVBoxLayout(this);
  lay->addWidget(box);
  lay->addLayout(buttons);
  setFixedSize(sizeHint().expandedTo(QSize(340, 0)));
  ui::keepFixedSize(this);
  // Enter in the account goes to the password; only there does it log in.
  account_->installEventFilter(this);

  connect(ok_, &QPushButton::clicked, this, [this] {
    if (tryLogin()) accept();
  });
  connect(cancel, &QPushButton::clicked, this, &LoginWindow::clearFields);
  connect(leaveBtn, &QPushButton::clicked, this, &LoginWindow::leave);
}

void LoginWindow::clearFields() {
  account_->clear();
  password_->clear();
  account_->setFocus();
}

void LoginWindow::showEvent(QShowEvent* e) {
  try {
    // A failure to prepare the data folder is reported, but the window still shows and takes the
    // cursor.
    conn_.config().ensureDataFolder();
  } catch (...) {
    ui::reportException(std::current_exception());
  }
  account_->setFocus();
  QDialog::showEvent(e);
}

void LoginWindow::reject() {}

bool LoginWindow::eventFilter(QObject* o, QEvent* e) {
  // Enter in the account is consumed here, so it moves to the password instead of pressing the
  // default "&Ok".
  if (o == account_ && e->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(e)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      password_->setFocus();
      return true;
    }
  }
  return QDialog::eventFilter(o, e);
}

bool LoginWindow::tryLogin() {
  try {
    rules_.login(account_->text(), password_->text());
  } catch (const LoginRefused& r) {
    if (r.plainBox()) ui::plainMessage(r.message(), this);
    else ui::showError(r.message(), this);
    // A refusal that names neither field leaves the cursor where it was.
    if (r.focus() == LoginRefused::Focus::Account) account_->setFocus();
    if (r.focus() == LoginRefused::Focus::Password) password_->setFocus();
    return false;
  } catch (...) {
    ui::reportException(std::current_exception());
    return false;
  }
  main_->setWindowTitle(loggedInCaption(session_.codFaculdade));
  main_->applyLogin();
  return true;
}

void LoginWindow::leave() {
  try {
    rules_.leaveFromLoginWindow();
  } catch (...) {
    // leaving never stops on the account row
  }
  // The main connection is detached even when the rules' leaving step threw.
  conn_.main().detach();
  main_->closeWithoutAsking();
  done(QDialog::Rejected);
}

}  // namespace shell

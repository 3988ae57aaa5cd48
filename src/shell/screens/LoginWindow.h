#pragma once
// "Acesso ao Sistema": account and password, "&Ok", "&Cancelar", "&Sair".
#include "shell/Login.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace shell {

class MainWindow;

class LoginWindow : public QDialog {
  Q_OBJECT
public:
  LoginWindow(data::Connections& connections, data::Session& session, MainWindow* main);
  QLineEdit* accountField() const { return account_; }
  QLineEdit* passwordField() const { return password_; }
  QPushButton* okButton() const { return ok_; }
  // Empties both fields and puts the cursor on the account.
  void clearFields();
  // Runs "&Ok": shows any refusal, returns true when the login succeeded.
  bool tryLogin();

protected:
  void showEvent(QShowEvent* e) override;
  void reject() override;  // Esc does not close the login window
  bool eventFilter(QObject* o, QEvent* e) override;

private:
  void leave();
  data::Connections& conn_;
  data::Session& session_;
  MainWindow* main_;
  Login rules_;
  QLineEdit* account_;
  QLineEdit* password_;
  QPushButton* ok_;
};

}  // namespace shell

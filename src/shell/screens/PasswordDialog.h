#pragma once
// "Trocar Senha": the logged-in clerk's current password, the new one and its confirmation.
#include <QDialog>

#include "data/Connections.h"
#include "data/Session.h"

class QLineEdit;
class QPushButton;

namespace shell {

class PasswordDialog : public QDialog {
 public:
  PasswordDialog(data::Connections& connections, const data::Session& session,
                 QWidget* parent = nullptr);
  QLineEdit* currentField() const { return current_; }
  QLineEdit* newField() const { return new_; }
  QLineEdit* confirmationField() const { return confirmation_; }
  QPushButton* okButton() const { return ok_; }

 private:
  void save();
  data::Connections& conn_;
  const data::Session& session_;
  QLineEdit* current_;
  QLineEdit* new_;
  QLineEdit* confirmation_;
  QPushButton* ok_;
};

}  // namespace shell

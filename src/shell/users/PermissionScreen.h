#pragma once
// The bulk permission screen TFrmPermissao ("Permissão de Usuários"): marked or all operations
// given to or removed from marked or all accounts at once.
#include "shell/users/MarkList.h"
#include "ui/ScreenRegistry.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QRadioButton;

namespace shell::users {

class PermissionScreen : public QDialog {
  Q_OBJECT
public:
  explicit PermissionScreen(const ui::OpenContext& ctx);
  void loadOperations();
  void loadAccounts();
  // "Executar Operação". True when it ran.
  bool executar();

  QComboBox *modulo, *combinacao;
  QLineEdit *descricao, *codigo, *nome1, *nome2, *centro, *depto;
  QRadioButton *dar, *remover;
  MarkList *operacoes, *usuarios;

private:
  ui::OpenContext ctx_;
};

// The texts of the four combinations, in order.
const QStringList& bulkCombinations();

}  // namespace shell::users

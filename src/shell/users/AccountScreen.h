#pragma once
// The account screen TFrmCadUser ("Cadastro de Usuários"): the account, its granted operations
// and its course list, on three tabs.
#include "shell/users/AccountRules.h"
#include "shell/users/MarkList.h"
#include "ui/ScreenRegistry.h"

#include <QDialog>
#include <QMap>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QListWidget;

namespace shell::users {

class AccountScreen : public QDialog {
  Q_OBJECT
public:
  explicit AccountScreen(const ui::OpenContext& ctx);

  enum class State { Browse, Insert, Edit };
  State state() const { return state_; }
  bool load(const QString& login);
  void novo();
  void editar();
  bool gravar();
  void cancelar();
  bool excluir();
  void consultar();
  // Permission and course tabs: the four arrows of each.
  void addMarkedGrants();
  void addAllGrants();
  void removeGrant();
  void removeAllGrants();
  void addCourse();
  void addAllCourses();
  void removeCourse();
  void removeAllCourses();

  QLineEdit *login, *nome, *senha, *confirmacao;
  QComboBox *nivel, *centro, *depto, *nivCurso, *modulo, *nivelCursos;
  MarkList *operacoes, *cursosLivres;
  QListWidget *permissoes, *cursos;
  QPushButton* button(const QString& caption) const { return buttons_.value(caption); }

protected:
  // Esc and the close button while inserting or editing ask before dropping the changes.
  void reject() override;

private:
  void setState(State s);
  void refreshLists();
  void fillDepartments(const QString& centre);
  AccountForm form() const;
  bool run(const std::function<void()>& f);
  QString account() const { return current_.value("USER_LOGIN"); }

  ui::OpenContext ctx_;
  State state_ = State::Browse;
  QMap<QString, QString> current_;  // the account as loaded
  QString shownCentre_;             // the centre whose departments are listed
  QMap<QString, QPushButton*> buttons_;
  std::vector<db::Row> grants_, courses_;
};

}  // namespace shell::users

#pragma once
// "Cadastro de Usuários" (TFrmCadUser): the account on the maintenance shape, with the account's
// permissions and course list as pages of its own. Grants and courses are given while the account
// is being edited and written when it is saved; an account is deactivated, never removed.
#include "shell/users/AccountRules.h"
#include "shell/users/MarkList.h"
#include "ui/MaintenanceScreen.h"

class QComboBox;
class QLineEdit;
class QListWidget;

namespace shell::users {

class AccountScreen : public ui::MaintenanceScreen {
  Q_OBJECT
public:
  explicit AccountScreen(const ui::OpenContext& ctx);

  using ui::MaintenanceScreen::load;
  bool load(const QString& login) { return load(QStringList{login}); }

  // Permission and course tabs: the four arrows of each.
  void addMarkedGrants();
  void addAllGrants();
  void removeGrant();
  void removeAllGrants();
  void addCourse();
  void addAllCourses();
  void removeCourse();
  void removeAllCourses();

  // A button by its caption: the edit cycle's, or an arrow of the two pages.
  QPushButton* button(const QString& caption) const;

  // The account's fields (the shape's widgets) and the lists of the two pages.
  QLineEdit *login, *nome, *senha, *confirmacao;
  QComboBox *nivel, *centro, *depto, *nivCurso, *modulo, *nivelCursos;
  MarkList *operacoes, *cursosLivres;
  QListWidget *permissoes, *cursos;

protected:
  void onNew(ui::Record& values) override;
  void beforeEdit(const ui::Record& values) override;
  void onStateChanged(State s) override;
  void fieldLeft(const QString& column) override;
  void prepare(ui::Record& values, bool inserting) override;
  void afterWrite(data::WriteBracket& w, QChar op, const ui::Record& before, const ui::Record& after) override;
  void beforeDeleteQuestion(const ui::Record& values) override;
  bool removeRow(db::Database& db, const ui::Record& values) override;
  void insertRecord(db::Database& db, ui::Record& values) override;
  void updateRecord(db::Database& db, const ui::Record& values) override;
  ui::Record readRecord(const QStringList& keyValues) const override;

private:
  void refreshLists();
  void showDepartments(const QString& centre);
  // The arrows' permission rule: false (and the refusal shown) when the user may not change them.
  bool mayChange();
  QString account() const { return current().value("USER_LOGIN").trimmed(); }

  QString shownCentre_;        // while editing: the centre whose departments are listed
  bool narrowed_ = false;      // the department list follows the centre (inserting or editing)
  QStringList allDepartments_; // while browsing: every department, so that any account shows its own
  AccountForm form_;  // the form as the last save checked it, written by the server's procedure
  QList<QPushButton*> arrows_;
  std::vector<db::Row> grants_, courses_;  // the lists as shown, with the pending changes
  PendingGrants pendingGrants_;            // written by "&Gravar", dropped by "&Cancelar"
  PendingCourses pendingCourses_;
};

}  // namespace shell::users

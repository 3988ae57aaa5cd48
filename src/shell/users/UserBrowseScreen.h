#pragma once
// "Consulta de Usuários": the accounts, the grants and the course lists, each on its own tab with
// its filters. The grant and course-list tabs start on the account chosen on the first tab.
#include "shell/users/UserBrowse.h"
#include "ui/ScreenRegistry.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QTabWidget;
class QTableView;

namespace ui {
class DateField;
class QueryModel;
}

namespace shell::users {

class UserBrowseScreen : public QDialog {
  Q_OBJECT
public:
  explicit UserBrowseScreen(const ui::OpenContext& ctx);

  // The searches as "&Consultar" runs them on each tab; an empty result shows the message.
  void searchAccounts();
  void searchGrants(bool quiet = false);  // quiet: no message on an empty result
  void searchCourses(bool quiet = false);

  AccountSearch accountFilter() const;
  QTabWidget* tabs;
  QLineEdit *login, *nome1, *nome2, *centro, *depto;
  QComboBox* nivel;  // "Todos" or one level
  QCheckBox *logado, *semCurso;
  ui::DateField *de, *ate;
  QComboBox* modulo;
  QLineEdit *operCod, *operNome, *grantUser, *grantLogin;
  QLineEdit *curso, *cursoNome, *courseUser, *courseLogin;
  ui::QueryModel *accounts, *grants, *courses;
  QTableView *accountGrid, *grantGrid, *courseGrid;

private:
  void showResult(ui::QueryModel* m, SearchRows q, bool quiet = false);
  void followChosenAccount(int tab);
  ui::OpenContext ctx_;
};

}  // namespace shell::users

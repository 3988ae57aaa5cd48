/*
 * A three-tab dialog: accounts, grants and course lists, each with its filters, a "&Consultar"
 * button and a read-only grid. A button builds its tab's filter struct from the widgets, calls the
 * matching search from UserBrowse, and hands the query to the tab's QueryModel through showResult.
 * That step clears the grid and shows the error when the search throws. Leaving the accounts tab
 * copies the chosen account's login into the login filter of the tab opened and searches again
 * without a message.
 */
#include "shell/users/UserBrowseScreen.h"

#include "ui/Application.h"
#include "ui/Dialogs.h"
#include "ui/Fields.h"
#include "ui/QueryModel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace shell::users {

namespace {
// Each field gets a length limit; with upper set, every typed change is replaced by its upper-case
// form at the same cursor position. textEdited fires only on user edits, so the setText call does
// not fire it again.
QLineEdit* edit(int maxLength, bool upper = true) {
  auto* e = new QLineEdit;
  e->setMaxLength(maxLength);
  if (upper) QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
      const int pos = e->cursorPosition();
      e->setText(t.toUpper());
      e->setCursorPosition(pos);
    });
  return e;
}

// One tab: its filters, "&Consultar" and the grid.
QWidget* page(QFormLayout* form, QTableView* grid, ui::QueryModel* model, std::function<void()> run) {
  auto* w = new QWidget;
  auto* v = new QVBoxLayout(w);
  auto* top = new QHBoxLayout;
  top->addLayout(form, 1);
  auto* b = new QPushButton("&Consultar");
  // The page widget is the connection's context, so the search stops being called once the page is
  // gone.
  QObject::connect(b, &QPushButton::clicked, w, run);
  top->addWidget(b, 0, Qt::AlignTop);
  v->addLayout(top);
  grid->setModel(model);
  grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  v->addWidget(grid, 1);
  return w;
}
}  // namespace

UserBrowseScreen::UserBrowseScreen(const ui::OpenContext& ctx) : QDialog(ctx.parent), ctx_(ctx) {
  setWindowTitle("Consulta de Usuários");
  tabs = new QTabWidget;
  auto* v = new QVBoxLayout(this);
  v->addWidget(tabs);

  // Accounts
  login = edit(8);
  nome1 = edit(20);
  nome2 = edit(20);
  centro = edit(2);
  depto = edit(4);
  nivel = new QComboBox;
  nivel->addItems({"Todos", "0", "1", "2", "3", "4"});
  logado = new QCheckBox("Logado");
  semCurso = new QCheckBox("Usuários sem curso");
  de = new ui::DateField;
  ate = new ui::DateField;
  auto* f1 = new QFormLayout;
  f1->addRow("Login:", login);
  auto* nomes = new QHBoxLayout;
  nomes->addWidget(nome1);
  nomes->addWidget(nome2);
  f1->addRow("Nome:", nomes);
  f1->addRow("Centro:", centro);
  f1->addRow("Departamento:", depto);
  f1->addRow("Nível:", nivel);
  auto* marks = new QHBoxLayout;
  marks->addWidget(logado);
  marks->addWidget(semCurso);
  f1->addRow(marks);
  auto* period = new QHBoxLayout;
  period->addWidget(de);
  period->addWidget(ate);
  f1->addRow("Último login entre:", period);
  accounts = new ui::QueryModel({{.name = "USER_LOGIN", .caption = "Login", .width = 10},
                                 {.name = "USER_NOME", .caption = "Nome", .width = 40},
                                 {.name = "USER_NIVEL", .caption = "Nível", .width = 5},
                                 {.name = "USER_CENTRO", .caption = "Centro", .width = 6},
                                 {.name = "USER_DEPTO", .caption = "Depto", .width = 6},
                                 {.name = "USER_ATIVO", .caption = "Ativo", .width = 5},
                                 {.name = "USER_DTLOG", .caption = "Quem está Logado", .width = 18},
                                 {.name = "USER_DTULTLOG", .caption = "Último login", .width = 18}},
                                this);
  accountGrid = new QTableView;
  tabs->addTab(page(f1, accountGrid, accounts, [this] { searchAccounts(); }), "Usuários");

  // Grants
  modulo = new QComboBox;
  // The empty first item gives an empty module, and so no module filter; the module used is the
  // item's first character, so "3 - Consulta" filters on "3".
  modulo->addItems({"", "1 - Cadastro", "2 - Tabelas", "3 - Consulta", "4 - Relatórios", "5 - Internet",
                    "6 - Financeiro", "7 - Bolsas/Prod.Científica", "8 - Não mostrar na consulta"});
  // The operation code is typed without upper-casing, because searchGrants reads it as a number.
  operCod = edit(9, false);
  operNome = edit(40);
  grantUser = edit(40);
  grantLogin = edit(8);
  auto* f2 = new QFormLayout;
  f2->addRow("Módulo:", modulo);
  f2->addRow("Código da operação:", operCod);
  f2->addRow("Operação:", operNome);
  f2->addRow("Usuário:", grantUser);
  f2->addRow("Login:", grantLogin);
  grants = new ui::QueryModel({{.name = "USER_NOME", .caption = "Usuário", .width = 40},
                               {.name = "ROT_USUARIO", .caption = "Login", .width = 10},
                               {.name = "OPER_COD", .caption = "Código", .width = 8},
                               {.name = "OPER_DESC", .caption = "Operação", .width = 40},
                               {.name = "OPER_TIPO", .caption = "Módulo", .width = 6}},
                              this);
  grantGrid = new QTableView;
  tabs->addTab(page(f2, grantGrid, grants, [this] { searchGrants(); }), "Permissão");

  // Course lists
  curso = edit(8);
  cursoNome = edit(40);
  courseUser = edit(40);
  courseLogin = edit(8);
  auto* f3 = new QFormLayout;
  f3->addRow("Curso:", curso);
  f3->addRow("Nome do curso:", cursoNome);
  f3->addRow("Usuário:", courseUser);
  f3->addRow("Login:", courseLogin);
  courses = new ui::QueryModel({{.name = "USER_NOME", .caption = "Usuário", .width = 40},
                                {.name = "USRC_USUARIO", .caption = "Login", .width = 10},
                                {.name = "USRC_CURSO", .caption = "Curso", .width = 10},
                                {.name = "CUR_NOME", .caption = "Nome do curso", .width = 40},
                                {.name = "NIVC_NOME", .caption = "Nível", .width = 20}},
                               this);
  courseGrid = new QTableView;
  tabs->addTab(page(f3, courseGrid, courses, [this] { searchCourses(); }), "Cursos");

  // Each tab change may copy the chosen account into that tab and search again.
  connect(tabs, &QTabWidget::currentChanged, this, [this](int t) { followChosenAccount(t); });
  resize(900, 600);
}

AccountSearch UserBrowseScreen::accountFilter() const {
  // The five texts fill the first five fields of AccountSearch in declaration order; the remaining
  // fields are set below.
  AccountSearch f{login->text(), nome1->text(), nome2->text(), centro->text(), depto->text()};
  if (nivel->currentIndex() > 0) f.nivel = nivel->currentText().toInt();
  f.logado = logado->isChecked();
  f.semCurso = semCurso->isChecked();
  // accountSearch skips an invalid date, leaving that end of the period open.
  f.de = de->date();
  f.ate = ate->date();
  return f;
}

// On any exception the model is cleared, so no earlier rows remain, and the exception's text is
// shown instead of the empty-result message.
void UserBrowseScreen::showResult(ui::QueryModel* m, SearchRows q, bool quiet) {
  try {
    m->setQuery(std::move(q));
  } catch (...) {
    m->clear();
    return ui::showError(ui::exceptionText(std::current_exception()), this);
  }
  // loadedRows counts the rows fetched so far; the message appears only when there are none and
  // quiet is false.
  if (m->loadedRows() == 0 && !quiet) ui::Mensagem("Nenhum dado foi encontrado!");
}

void UserBrowseScreen::searchAccounts() {
  showResult(accounts, accountSearch(ctx_.connections.main(), ctx_.session, accountFilter()));
}

void UserBrowseScreen::searchGrants(bool quiet) {
  // The operation code starts empty and is set below only when it parses.
  GrantSearch f{modulo->currentText().left(1).trimmed(), std::nullopt, operNome->text(), grantUser->text(),
                grantLogin->text()};
  bool ok = false;
  // An empty or non-numeric entry such as "12a" leaves ok false and adds no code filter; "007"
  // filters on 7.
  const int cod = operCod->text().trimmed().toInt(&ok);
  if (ok) f.operacao = cod;
  showResult(grants, grantSearch(ctx_.connections.main(), ctx_.session, f), quiet);
}

void UserBrowseScreen::searchCourses(bool quiet) {
  showResult(courses,
             courseListSearch(ctx_.connections.main(), ctx_.session,
                              {curso->text(), cursoNome->text(), courseUser->text(), courseLogin->text()}),
             quiet);
}

// Moving to the grant or course tab with an account chosen on the first shows that account's rows.
void UserBrowseScreen::followChosenAccount(int tab) {
  const QModelIndex cur = accountGrid->currentIndex();
  // Tab 0 is the accounts tab itself, and with no current account there is nothing to copy.
  if (tab == 0 || !cur.isValid()) return;
  const QString chosen = accounts->rowAt(cur.row())["USER_LOGIN"].trimmed();
  QLineEdit* target = tab == 1 ? grantLogin : courseLogin;
  // When the same login is already there, nothing is searched again, so the rows and filters the
  // user left stay as they are.
  if (target->text() == chosen) return;
  // Only the login is replaced; the tab's other filters stay and still apply, and the search is
  // quiet, so an empty result shows no message.
  target->setText(chosen);
  if (tab == 1) searchGrants(true);
  else searchCourses(true);
}

}  // namespace shell::users

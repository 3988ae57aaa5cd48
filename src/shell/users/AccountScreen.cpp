#include "shell/users/AccountScreen.h"

#include "data/ops/Rows.h"
#include "ui/Browse.h"
#include "ui/Dialogs.h"
#include "ui/Fields.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace shell::users {

namespace {
QString code(const QComboBox* c) { return c->currentText().section(" - ", 0, 0).trimmed(); }
void selectCode(QComboBox* c, const QString& v) {
  for (int i = 0; i < c->count(); ++i)
    if (c->itemText(i).section(" - ", 0, 0).trimmed() == v) return c->setCurrentIndex(i);
}
QLineEdit* lineEdit(int max, QWidget* parent, bool upper = false) {
  auto* e = new QLineEdit(parent);
  e->setMaxLength(max);
  if (upper) ui::makeUpperCase(e);
  return e;
}
QVBoxLayout* arrows(QWidget* parent, std::initializer_list<std::pair<const char*, std::function<void()>>> items,
                    QMap<QString, QPushButton*>& buttons) {
  auto* col = new QVBoxLayout;
  col->addStretch();
  for (const auto& [caption, f] : items) {
    auto* b = new QPushButton(caption, parent);
    QObject::connect(b, &QPushButton::clicked, parent, f);
    buttons.insert(caption, b);
    col->addWidget(b);
  }
  col->addStretch();
  return col;
}
}  // namespace

AccountScreen::AccountScreen(const ui::OpenContext& ctx) : QDialog(ctx.parent), ctx_(ctx) {
  setWindowTitle("Cadastro de Usuários");
  db::Database& db = ctx_.connections.main();
  auto* tabs = new QTabWidget(this);

  // Account tab.
  auto* page = new QWidget(tabs);
  auto* form = new QFormLayout(page);
  login = lineEdit(8, page, true);
  nome = lineEdit(60, page);
  nivel = new QComboBox(page);
  nivel->addItems({"0", "1", "2", "3", "4"});
  centro = lineEdit(2, page);
  depto = lineEdit(4, page);
  nivCurso = new QComboBox(page);
  nivelCursos = new QComboBox;
  nivCurso->addItem("0 - Todos");
  for (const db::Row& r : db::Query(db, "select nivc_cod, nivc_nome from nivel_curso where nivc_cod <> '0' order by nivc_cod")) {
    nivCurso->addItem(r[0].trimmed() + " - " + r[1].trimmed());
    nivelCursos->addItem(r[0].trimmed() + " -  " + r[1].trimmed());
  }
  senha = lineEdit(8, page);
  confirmacao = lineEdit(8, page);
  for (QLineEdit* e : {senha, confirmacao}) e->setEchoMode(QLineEdit::Password);
  form->addRow("Login:", login);
  form->addRow("Nome:", nome);
  form->addRow("Nível:", nivel);
  form->addRow("Centro:", centro);
  form->addRow("Departamento:", depto);
  form->addRow("Tipo de Acesso:", nivCurso);
  form->addRow("Senha:", senha);
  form->addRow("Confirmação:", confirmacao);
  auto* row = new QHBoxLayout;
  const std::pair<const char*, std::function<void()>> cycle[] = {
      {"&Novo", [this] { novo(); }},         {"&Editar", [this] { editar(); }},
      {"&Gravar", [this] { gravar(); }},     {"&Cancelar", [this] { cancelar(); }},
      {"&Excluir", [this] { excluir(); }},   {"C&onsultar", [this] { consultar(); }},
      {"&Sair", [this] { reject(); }}};
  for (const auto& [caption, f] : cycle) {
    auto* b = new QPushButton(caption, page);
    connect(b, &QPushButton::clicked, this, f);
    buttons_.insert(caption, b);
    row->addWidget(b);
  }
  form->addRow(row);
  tabs->addTab(page, "Cadastro de Usuários");
  connect(confirmacao, &QLineEdit::editingFinished, this, [this] {
    if (state_ != State::Browse && !senha->text().trimmed().isEmpty() && !confirmacao->text().trimmed().isEmpty() &&
        senha->text().trimmed() != confirmacao->text().trimmed())
      ui::showError("Senha Incompatível !", this);
  });

  // Permissions tab.
  auto* perm = new QWidget(tabs);
  auto* pl = new QVBoxLayout(perm);
  modulo = new QComboBox(perm);
  modulo->addItems({"1 - Cadastro", "2 - Tabelas", "3 - Consulta", "4 - Relatórios", "5 - Internet", "6 - Financeiro",
                    "7 - Bolsas/Prod.Científica", "8 - Usuários/Utilitários"});
  pl->addWidget(modulo);
  auto* prow = new QHBoxLayout;
  operacoes = new MarkList({{"OPER_COD", "Código"}, {"OPER_DESC", "Operação"}}, perm);
  permissoes = new QListWidget(perm);
  prow->addWidget(operacoes, 1);
  prow->addLayout(arrows(perm, {{">", [this] { addMarkedGrants(); }}, {">>", [this] { addAllGrants(); }},
                                {"<", [this] { removeGrant(); }}, {"<<", [this] { removeAllGrants(); }}},
                         buttons_));
  prow->addWidget(permissoes, 1);
  pl->addLayout(prow);
  tabs->addTab(perm, "Permissões");
  connect(modulo, &QComboBox::currentIndexChanged, this, [this] { refreshLists(); });

  // Courses tab.
  auto* cur = new QWidget(tabs);
  auto* cl = new QVBoxLayout(cur);
  nivelCursos->setParent(cur);
  cl->addWidget(nivelCursos);
  auto* crow = new QHBoxLayout;
  cursosLivres = new MarkList({{"CUR_COD", "Curso"}, {"CUR_NOME", "Nome"}}, cur);
  cursos = new QListWidget(cur);
  crow->addWidget(cursosLivres, 1);
  crow->addLayout(arrows(cur, {{"Incluir >", [this] { addCourse(); }}, {"Incluir >>", [this] { addAllCourses(); }},
                               {"< Excluir", [this] { removeCourse(); }}, {"<< Excluir", [this] { removeAllCourses(); }}},
                         buttons_));
  crow->addWidget(cursos, 1);
  cl->addLayout(crow);
  tabs->addTab(cur, "Cursos");
  connect(nivelCursos, &QComboBox::currentIndexChanged, this, [this] { refreshLists(); });

  auto* outer = new QVBoxLayout(this);
  outer->addWidget(tabs);
  resize(860, 560);
  ui::EnterMovesFocus::install(this);
  load(ctx_.session.loginUsuario);
  setState(State::Browse);
}

bool AccountScreen::load(const QString& who) {
  const data::Session& s = ctx_.session;
  db::Query q(ctx_.connections.main(), visibleAccountsSql(s) + " and user_login = :quem");
  bindVisibleAccounts(q, s);
  q.bind("quem", who);
  const auto r = q.first();
  current_.clear();
  if (r)
    for (const QString& n : r->names()) current_.insert(n, (*r)[n].trimmed());
  login->setText(current_.value("USER_LOGIN"));
  nome->setText(current_.value("USER_NOME"));
  nivel->setCurrentText(current_.value("USER_NIVEL"));
  centro->setText(current_.value("USER_CENTRO"));
  depto->setText(current_.value("USER_DEPTO"));
  selectCode(nivCurso, current_.value("USER_NIVCURSO"));
  const QString shown = r ? kStoredPassword : QString();
  senha->setText(shown);
  confirmacao->setText(shown);
  refreshLists();
  return bool(r);
}

void AccountScreen::refreshLists() {
  db::Database& db = ctx_.connections.main();
  const QString who = account();
  operacoes->setRows(who.isEmpty() ? std::vector<db::Row>{}
                                   : grantableOperations(db, ctx_.session, code(modulo), who));
  grants_ = who.isEmpty() ? std::vector<db::Row>{} : grantsOf(db, who);
  permissoes->clear();
  for (const db::Row& g : grants_) permissoes->addItem(g["OPER_DESC"].trimmed());
  cursosLivres->setRows(who.isEmpty() ? std::vector<db::Row>{} : coursesToAdd(db, code(nivelCursos), who));
  courses_ = who.isEmpty() ? std::vector<db::Row>{} : coursesOf(db, who);
  cursos->clear();
  for (const db::Row& c : courses_) cursos->addItem(c["USRC_CURSO"].trimmed() + " - " + c["CUR_NOME"].trimmed());
  if (permissoes->count()) permissoes->setCurrentRow(0);
  if (cursos->count()) cursos->setCurrentRow(0);
}

void AccountScreen::setState(State st) {
  state_ = st;
  const bool editing = st != State::Browse;
  const int me = ctx_.session.nivelUsuario;
  for (QWidget* w : std::initializer_list<QWidget*>{login, nome, nivel, centro, depto, nivCurso, senha, confirmacao})
    w->setEnabled(editing);
  if (st == State::Edit) {
    login->setEnabled(false);
    nivel->setEnabled(me <= 2);
    centro->setEnabled(me <= 2);
    const bool lockDept = me == 4 || (me == 3 && current_.value("USER_NIVEL") == "3");
    depto->setEnabled(!lockDept);
    nivCurso->setEnabled(!lockDept);
    nome->setEnabled(account() != ctx_.session.loginUsuario);
  }
  if (st == State::Insert && me >= 3) {
    nivel->setEnabled(false);
    centro->setEnabled(false);
  }
  buttons_["&Novo"]->setEnabled(!editing);
  buttons_["&Editar"]->setEnabled(!editing && !current_.isEmpty());
  buttons_["&Excluir"]->setEnabled(!editing && !current_.isEmpty());
  buttons_["C&onsultar"]->setEnabled(!editing);
  buttons_["&Gravar"]->setEnabled(editing);
  buttons_["&Cancelar"]->setEnabled(editing);
  for (const char* b : {">", ">>", "<", "<<", "Incluir >", "Incluir >>", "< Excluir", "<< Excluir"})
    buttons_[b]->setEnabled(!editing);
}

AccountForm AccountScreen::form() const {
  AccountForm f{login->text(), nome->text(), nivel->currentText().toInt(), centro->text(), depto->text(),
                code(nivCurso), senha->text(), confirmacao->text()};
  return f;
}

bool AccountScreen::run(const std::function<void()>& f) {
  try {
    f();
    return true;
  } catch (const std::exception& e) {
    ui::showError(QString::fromUtf8(e.what()), this);
    return false;
  }
}

void AccountScreen::novo() {
  if (const QString m = newRefusal(ctx_.session); !m.isEmpty()) return ui::showError(m, this);
  current_.clear();
  for (QLineEdit* e : {login, nome, centro, depto, senha, confirmacao}) e->clear();
  nivel->setCurrentText("4");
  nivCurso->setCurrentIndex(0);
  if (ctx_.session.nivelUsuario >= 3) {
    centro->setText(ctx_.session.deptoUsuario.left(2));
    depto->setText(ctx_.session.deptoUsuario);
  }
  refreshLists();
  setState(State::Insert);
  login->setFocus();
}

void AccountScreen::editar() {
  if (current_.isEmpty()) return;
  if (const QString m = editRefusal(ctx_.session, account(), current_.value("USER_NIVEL").toInt()); !m.isEmpty())
    return ui::showError(m, this);
  setState(State::Edit);
  senha->setText(kStoredPassword);
  confirmacao->setText(kStoredPassword);
}

bool AccountScreen::gravar() {
  const bool inserting = state_ == State::Insert;
  const AccountForm f = form();
  if (!run([&] { saveAccount(ctx_.connections.main(), ctx_.session, f, inserting); })) return false;
  setState(State::Browse);
  load(f.login.trimmed().toUpper());
  return true;
}

void AccountScreen::cancelar() {
  const QString who = account();
  setState(State::Browse);
  load(who.isEmpty() ? ctx_.session.loginUsuario : who);
}

bool AccountScreen::excluir() {
  if (current_.isEmpty()) return false;
  if (const QString m = deactivateRefusal(ctx_.session, current_.value("USER_NIVEL").toInt()); !m.isEmpty())
    return ui::showError(m, this), false;
  if (ui::Pergunta("Deseja realmente desativar o usuário ?") != "S") return false;
  if (!run([&] { deactivate(ctx_.connections.main(), account()); })) return false;
  load(account());
  return true;
}

void AccountScreen::consultar() {
  const ui::BrowseSpec* decl = ui::findBrowseSpec("TFrmConUser");
  if (!decl) return;
  db::Row chosen;
  ui::OpenContext pick = ctx_;
  pick.parent = this;
  pick.chosen = &chosen;
  const bool view = ctx_.session.modoConsulta;
  ctx_.session.modoConsulta = false;
  ctx_.session.escolheu = false;
  ui::BrowseScreen b(*decl, pick);
  b.exec();
  ctx_.session.modoConsulta = view;
  if (ctx_.session.escolheu) load(chosen["USER_LOGIN"].trimmed());
}

void AccountScreen::addMarkedGrants() {
  if (code(modulo) == "3") return ui::showError(kQueriesFree, this);
  QList<int> codes;
  for (const QString& c : operacoes->values("OPER_COD", true)) codes << c.toInt();
  if (run([&] { grant(ctx_.connections.main(), ctx_.session, account(), codes); }))
    ui::Mensagem("Processo executado com sucesso!");
  refreshLists();
}

void AccountScreen::addAllGrants() {
  if (code(modulo) == "3") return ui::showError(kQueriesFree, this);
  QList<int> codes;
  for (const QString& c : operacoes->values("OPER_COD", false)) codes << c.toInt();
  run([&] { grant(ctx_.connections.main(), ctx_.session, account(), codes); });
  refreshLists();
}

void AccountScreen::removeGrant() {
  const int i = permissoes->currentRow();
  if (i < 0 || i >= int(grants_.size())) return;
  run([&] { revoke(ctx_.connections.main(), ctx_.session, account(), {grants_[size_t(i)]["ROT_COD"].toInt()}); });
  refreshLists();
}

void AccountScreen::removeAllGrants() {
  QList<int> codes;
  for (const db::Row& g : grants_) codes << g["ROT_COD"].toInt();
  run([&] { revoke(ctx_.connections.main(), ctx_.session, account(), codes); });
  refreshLists();
}

void AccountScreen::addCourse() {
  const db::Row* c = cursosLivres->current();
  if (!c) return;
  run([&] { addCourses(ctx_.connections.main(), ctx_.session, account(), {(*c)["CUR_COD"].trimmed()}); });
  refreshLists();
}

void AccountScreen::addAllCourses() {
  run([&] { addCourses(ctx_.connections.main(), ctx_.session, account(), cursosLivres->values("CUR_COD", false)); });
  refreshLists();
}

void AccountScreen::removeCourse() {
  const int i = cursos->currentRow();
  if (i < 0 || i >= int(courses_.size())) return;
  run([&] { removeCourses(ctx_.connections.main(), ctx_.session, account(), {courses_[size_t(i)]["USRC_CURSO"].trimmed()}); });
  refreshLists();
}

void AccountScreen::removeAllCourses() {
  QStringList all;
  for (const db::Row& c : courses_) all << c["USRC_CURSO"].trimmed();
  run([&] { removeCourses(ctx_.connections.main(), ctx_.session, account(), all); });
  refreshLists();
}

}  // namespace shell::users

#include "shell/users/AccountScreen.h"

#include "data/ops/Rows.h"
#include "ui/Application.h"
#include "ui/Browse.h"
#include "ui/Dialogs.h"
#include "ui/Fields.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QValidator>
#include <QTabWidget>
#include <QVBoxLayout>

namespace shell::users {

namespace {
QString code(const QComboBox* c) { return c->currentText().section(" - ", 0, 0).trimmed(); }
void selectCode(QComboBox* c, const QString& v) {
  for (int i = 0; i < c->count(); ++i)
    if (c->itemText(i).section(" - ", 0, 0).trimmed() == v) return c->setCurrentIndex(i);
  c->setCurrentIndex(-1);
}
// A password as typed: letters and digits only. The stored-password mark ("********") may be
// erased character by character, but never typed.
class PasswordValidator : public QValidator {
public:
  using QValidator::QValidator;
  State validate(QString& input, int&) const override {
    static const QRegularExpression typed(QRegularExpression::anchoredPattern("[A-Za-z0-9]{0,8}"));
    static const QRegularExpression mark(QRegularExpression::anchoredPattern("\\*{1,8}"));
    if (typed.match(input).hasMatch()) return Acceptable;
    return mark.match(input).hasMatch() ? Intermediate : Invalid;
  }
};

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
  nome = lineEdit(60, page, true);
  nivel = new QComboBox(page);
  nivel->setPlaceholderText("0 - Adm. Sistema");  // shown for such an account, never offered
  nivel->addItems(accountLevelItems());
  centro = new QComboBox(page);
  centro->addItem("");
  for (const db::Row& r : db::Query(db, "select cent_cod, cent_nome from centro order by cent_cod"))
    centro->addItem(r[0].trimmed() + " - " + r[1].trimmed());
  depto = new QComboBox(page);
  nivCurso = new QComboBox(page);
  nivelCursos = new QComboBox;
  nivCurso->addItem("0 - Todos");
  for (const db::Row& r : db::Query(db, "select nivc_cod, nivc_nome from nivel_curso where nivc_cod <> '0' order by nivc_cod")) {
    nivCurso->addItem(r[0].trimmed() + " - " + r[1].trimmed());
    nivelCursos->addItem(r[0].trimmed() + " -  " + r[1].trimmed());
  }
  senha = lineEdit(8, page);
  confirmacao = lineEdit(8, page);
  for (QLineEdit* e : {senha, confirmacao}) {
    e->setEchoMode(QLineEdit::Password);
    e->setValidator(new PasswordValidator(e));
  }
  // The department list follows the centre; a new centre clears the department.
  connect(centro, &QComboBox::activated, this, [this] {
    if (code(centro) == shownCentre_) return;
    fillDepartments(code(centro));
    depto->setCurrentIndex(-1);
  });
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
  for (const auto& [caption, f] : cycle) {  // NOLINT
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
  selectCode(nivel, current_.value("USER_NIVEL"));
  selectCode(centro, current_.value("USER_CENTRO"));
  fillDepartments(current_.value("USER_CENTRO"));
  selectCode(depto, current_.value("USER_DEPTO"));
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
  for (const db::Row& g : grants_) permissoes->addItem(g["OPER_COD"].text() + " - " + g["OPER_DESC"].trimmed());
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
  buttons_["&Sair"]->setEnabled(!editing);
  // Grants and courses are given while the account is being edited (a new one has none yet).
  for (const char* b : {">", ">>", "<", "<<", "Incluir >", "Incluir >>", "< Excluir", "<< Excluir"})
    buttons_[b]->setEnabled(st == State::Edit);
}

AccountForm AccountScreen::form() const {
  // An account of level 0 keeps it: the list never offers that level.
  std::optional<int> level;
  if (nivel->currentIndex() >= 0) level = code(nivel).toInt();
  else if (state_ == State::Edit && !current_.value("USER_NIVEL").isEmpty()) level = current_.value("USER_NIVEL").toInt();
  return AccountForm{.login = login->text(),
                     .nome = nome->text(),
                     .nivel = level,
                     .centro = code(centro),
                     .depto = code(depto),
                     .nivCurso = code(nivCurso),
                     .senha = senha->text(),
                     .confirmacao = confirmacao->text()};
}

void AccountScreen::fillDepartments(const QString& centre) {
  shownCentre_ = centre;
  depto->clear();
  depto->addItem("");
  if (centre.isEmpty()) return;
  db::Query q(ctx_.connections.main(),
              "select distinct cent_sigla, dep_cod, dep_sigla, dep_nome, dep_cent from centro, depto "
              "where cent_cod = dep_cent and dep_cent = :centro order by dep_cod");
  q.bind("centro", centre);
  for (const db::Row& r : q) depto->addItem(r["DEP_COD"].trimmed() + " - " + r["DEP_NOME"].trimmed());
}

bool AccountScreen::run(const std::function<void()>& f) {
  try {
    f();
    return true;
  } catch (...) {
    // a refusal shows its own text; an engine error its condition in the system's words
    ui::showError(ui::exceptionText(std::current_exception()), this);
    return false;
  }
}

void AccountScreen::reject() {
  if (state_ != State::Browse) {
    if (ui::Pergunta("Deseja cancelar as alterações?") == "S") cancelar();
    return;
  }
  QDialog::reject();
}

void AccountScreen::novo() {
  if (const QString m = newRefusal(ctx_.session); !m.isEmpty()) return ui::showError(m, this);
  current_.clear();
  for (QLineEdit* e : {login, nome, senha, confirmacao}) e->clear();
  selectCode(nivel, "4");
  nivCurso->setCurrentIndex(0);
  centro->setCurrentIndex(0);
  fillDepartments({});
  if (ctx_.session.nivelUsuario >= 3) {
    selectCode(centro, ctx_.session.deptoUsuario.left(2));
    fillDepartments(ctx_.session.deptoUsuario.left(2));
    selectCode(depto, ctx_.session.deptoUsuario);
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

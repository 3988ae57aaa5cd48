/*
 * The account maintenance screen: the declared fields edit the account row, and two extra pages
 * (Permissões, Cursos) give or take operations and courses with arrow buttons. Arrow clicks only
 * change pendingGrants_ and pendingCourses_; refreshLists merges them with the stored lists,
 * afterWrite writes them when an edited account is saved, and returning to Browse drops them.
 * prepare must run before insertRecord or updateRecord, because it builds form_, which those two
 * write and accountRefusal checks. While editing, the department list follows the chosen centre;
 * back in Browse the full list returns.
 */
#include "shell/users/AccountScreen.h"

#include "ui/Application.h"
#include "ui/Dialogs.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace shell::users {

namespace {

using F = ui::MaintenanceField;
using Kind = ui::MaintenanceField::Kind;

// Every declared field goes on this page; the constructor adds the Permissões and Cursos pages
// after it.
const QString kAccountPage = QStringLiteral("Cadastro de Usuários");
// readRecord fills it with kStoredPassword, and prepare removes it from the record before anything
// is written.
const QString kConfirmation = QStringLiteral("CONFIRMACAO");  // shown beside the password, not a column

// Builds "code - name" items from the first two columns, trimmed: code "12 " with name "ABC "
// gives "12 - ABC". blankFirst puts an empty item first so the choice can stay unset.
QStringList codeItems(const std::vector<db::Row>& rows, bool blankFirst) {
  QStringList items;
  if (blankFirst) items << QString();
  for (const db::Row& r : rows) items << r[0].trimmed() + " - " + r[1].trimmed();
  return items;
}

// Always starts with an empty item. An empty centre returns just that item, without a query.
QStringList departmentItems(db::Database& db, const QString& centre) {
  QStringList items = {QString()};
  if (centre.isEmpty()) return items;
  for (const db::Row& r : departmentsOf(db, centre)) items << r["DEP_COD"].trimmed() + " - " + r["DEP_NOME"].trimmed();
  return items;
}

// The choice lists are read from the database once, when the screen is built. USER_ATIVO is hidden
// and starts at "S", so a new account starts active.
ui::MaintenanceSpec accountDeclaration(db::Database& db) {
  ui::MaintenanceSpec d{
      .screenClass = "TFrmCadUser",
      .caption = "Cadastro de Usuários",
      .table = "USUARIO",
      .keyColumns = {"USER_LOGIN"},
      .browseScreen = "TFrmConUser",
      .deleteQuestion = "Deseja realmente desativar o usuário ?",
      .writtenColumns = {"USER_NIVEL", "USER_NOME", "USER_CENTRO", "USER_DEPTO", "USER_NIVCURSO"},
      .removeButton = "&Excluir"};
  // Every department is listed while browsing, so that any account shows its own; while editing
  // the list follows the centre.
  d.fields = {
      F{.column = "USER_LOGIN", .label = "Login:", .maxLength = 8, .upper = true, .page = kAccountPage},
      F{.column = "USER_NOME", .label = "Nome:", .maxLength = 60, .upper = true, .page = kAccountPage},
      F{.column = "USER_NIVEL", .label = "Nível:", .kind = Kind::Choice, .options = accountLevelItems(), .page = kAccountPage},
      F{.column = "USER_CENTRO", .label = "Centro:", .kind = Kind::Choice,
        .options = codeItems(centres(db), true), .page = kAccountPage},
      F{.column = "USER_DEPTO", .label = "Departamento:", .kind = Kind::Choice,
        .options = codeItems(departments(db), true), .page = kAccountPage},
      F{.column = "USER_NIVCURSO", .label = "Tipo de Acesso:", .kind = Kind::Choice,
        .options = QStringList{"0 - Todos"} +
                   codeItems(courseLevels(db), false),
        .page = kAccountPage},
      F{.column = "USER_SENHA", .label = "Senha:", .maxLength = 8, .kind = Kind::Password, .page = kAccountPage},
      F{.column = kConfirmation, .label = "Confirmação:", .maxLength = 8, .kind = Kind::Password, .page = kAccountPage},
      F{.column = "USER_ATIVO", .hidden = true, .initial = "S"}};
  return d;
}

// The field that gets the cursor for each check of "&Gravar".
QString fieldOfRefusal(const QString& message) {
  // Keyed by the exact message text. A message that is not here gives an empty column, so the
  // refusal points at no field, and a message reworded on one side only stops matching.
  static const QMap<QString, QString> fields = {
      {"Login do usuário deve ser preenchido!", "USER_LOGIN"},
      {"Nome do Usuário deve ser preenchido!", "USER_NOME"},
      {"Nível do usuário deve ser inferior ao nível informado!", "USER_NIVEL"},
      {"Tipo de Acesso deve ser informado!", "USER_NIVCURSO"},
      {"Senha deve ser preenchida!", "USER_SENHA"},
      {"Confirmação da senha deve ser preenchida!", kConfirmation},
      {"Senha Incompatível !", kConfirmation}};
  return fields.value(message);
}

// Stacks the buttons between two stretches so they sit centred between the two lists. Each button
// is appended to `arrows`, so onStateChanged can enable it and button() can find it by caption.
// The page is the connection's context, so the connection ends when the page is destroyed. Returns
// the first button; the constructor ignores it.
QPushButton* arrowColumn(QWidget* page, QHBoxLayout* row,
                         std::initializer_list<std::pair<const char*, std::function<void()>>> items,
                         QList<QPushButton*>& arrows) {
  auto* col = new QVBoxLayout;
  col->addStretch();
  QPushButton* first = nullptr;
  for (const auto& [caption, f] : items) {
    auto* b = new QPushButton(caption, page);
    // Keeps Enter from pressing an arrow.
    b->setAutoDefault(false);
    QObject::connect(b, &QPushButton::clicked, page, f);
    arrows << b;
    col->addWidget(b);
    if (!first) first = b;
  }
  col->addStretch();
  row->addLayout(col);
  return first;
}

}  // namespace

AccountScreen::AccountScreen(const ui::OpenContext& ctx)
    : ui::MaintenanceScreen(accountDeclaration(ctx.connections.main()), ctx) {
  // qobject_cast gives null when a widget is not the expected kind, and the code below uses these
  // pointers unchecked, so each column's kind must stay as declared.
  login = qobject_cast<QLineEdit*>(fieldWidget("USER_LOGIN"));
  nome = qobject_cast<QLineEdit*>(fieldWidget("USER_NOME"));
  senha = qobject_cast<QLineEdit*>(fieldWidget("USER_SENHA"));
  confirmacao = qobject_cast<QLineEdit*>(fieldWidget(kConfirmation));
  nivel = qobject_cast<QComboBox*>(fieldWidget("USER_NIVEL"));
  centro = qobject_cast<QComboBox*>(fieldWidget("USER_CENTRO"));
  depto = qobject_cast<QComboBox*>(fieldWidget("USER_DEPTO"));
  nivCurso = qobject_cast<QComboBox*>(fieldWidget("USER_NIVCURSO"));
  nivel->setPlaceholderText("0 - Adm. Sistema");  // shown for such an account, never offered
  // Keeps the full department list so it can be restored after showDepartments narrows it.
  for (const ui::MaintenanceField& f : decl().fields)
    if (f.column == "USER_DEPTO") allDepartments_ = f.options;

  // Permissions page: the operations of the chosen module the account lacks, and its grants.
  auto* perm = new QWidget(this);
  auto* pl = new QVBoxLayout(perm);
  modulo = new QComboBox(perm);
  // refreshLists takes the text before " - " as the module code, and the grant arrows refuse the
  // item that starts with "3".
  modulo->addItems({"1 - Cadastro", "2 - Tabelas", "3 - Consulta", "4 - Relatórios", "5 - Internet", "6 - Financeiro",
                    "7 - Bolsas/Prod.Científica", "8 - Usuários/Utilitários"});
  pl->addWidget(modulo);
  auto* prow = new QHBoxLayout;
  operacoes = new MarkList({{"OPER_COD", "Código"}, {"OPER_DESC", "Operação"}}, perm);
  permissoes = new QListWidget(perm);
  prow->addWidget(operacoes, 1);
  arrowColumn(perm, prow,
              {{">", [this] { addMarkedGrants(); }}, {">>", [this] { addAllGrants(); }},
               {"<", [this] { removeGrant(); }}, {"<<", [this] { removeAllGrants(); }}},
              arrows_);
  prow->addWidget(permissoes, 1);
  pl->addLayout(prow);
  addPage("Permissões", perm);
  connect(modulo, &QComboBox::currentIndexChanged, this, [this] { refreshLists(); });

  // Courses page: the courses of the chosen level the account lacks, and its course list.
  auto* cur = new QWidget(this);
  auto* cl = new QVBoxLayout(cur);
  nivelCursos = new QComboBox(cur);
  for (const db::Row& r : courseLevels(database()))
    nivelCursos->addItem(r[0].trimmed() + " -  " + r[1].trimmed());
  cl->addWidget(nivelCursos);
  auto* crow = new QHBoxLayout;
  cursosLivres = new MarkList({{"CUR_COD", "Curso"}, {"CUR_NOME", "Nome"}}, cur);
  cursos = new QListWidget(cur);
  crow->addWidget(cursosLivres, 1);
  arrowColumn(cur, crow,
              {{"Incluir >", [this] { addCourse(); }}, {"Incluir >>", [this] { addAllCourses(); }},
               {"< Excluir", [this] { removeCourse(); }}, {"<< Excluir", [this] { removeAllCourses(); }}},
              arrows_);
  crow->addWidget(cursos, 1);
  cl->addLayout(crow);
  addPage("Cursos", cur);
  connect(nivelCursos, &QComboBox::currentIndexChanged, this, [this] { refreshLists(); });

  resize(860, 560);
  // readRecord goes through visibleAccount, so an account the user cannot see loads as an empty
  // record.
  load(context().session.loginUsuario);  // opens on the user's own account
}

// Looks up the arrow captions first, then falls back to the base class's buttons.
QPushButton* AccountScreen::button(const QString& caption) const {
  for (QPushButton* b : arrows_)
    if (b->text() == caption) return b;
  return ui::MaintenanceScreen::button(caption);
}

// Returns an empty record when the account does not exist or the session's user cannot see it.
ui::Record AccountScreen::readRecord(const QStringList& keyValues) const {
  ui::Record r;
  if (const auto row = visibleAccount(database(), context().session, keyValues.value(0))) {
    for (const QString& n : row->names()) r.insert(n, (*row)[n]);
    // A stored password is a hash: the fields show the mark that stands for it.
    r.insert("USER_SENHA", kStoredPassword);
    r.insert(kConfirmation, kStoredPassword);
  }
  return r;
}

void AccountScreen::onStateChanged(State s) {
  // Grants and courses are given while the account is being edited (a new one has none yet).
  for (QPushButton* b : arrows_) b->setEnabled(s == State::Edit);
  if (s == State::Browse) {
    // Leaving the edit, saved or cancelled: what the arrows changed is written or dropped.
    pendingGrants_.clear();
    pendingCourses_.clear();
    if (narrowed_) {
      narrowed_ = false;
      setFieldOptions("USER_DEPTO", allDepartments_);
      setFieldValue("USER_DEPTO", current().value("USER_DEPTO"));
    }
    refreshLists();
  } else {
    // Replacing the options can lose the chosen department, so it is read first and set again
    // afterwards.
    const db::Value dept = fieldValue("USER_DEPTO");
    showDepartments(fieldValue("USER_CENTRO").text());
    setFieldValue("USER_DEPTO", dept);
  }
}

void AccountScreen::onNew(ui::Record& values) {
  const data::Session& s = context().session;
  // Throwing ui::Refusal stops the new record with the message.
  if (const QString m = newRefusal(s); !m.isEmpty()) throw ui::Refusal(m);
  values.insert("USER_NIVEL", "4");
  values.insert("USER_NIVCURSO", "0");
  // At level 3 or 4 the centre is the first two characters of the user's department: department
  // "0203" gives centre "02". The department itself stays editable here.
  if (s.nivelUsuario >= 3) {
    // A secretariat creates accounts of its own centre and department, at level 4.
    values.insert("USER_CENTRO", s.deptoUsuario.left(2));
    values.insert("USER_DEPTO", s.deptoUsuario);
    setFieldLocked("USER_NIVEL", true);
    setFieldLocked("USER_CENTRO", true);
  }
}

void AccountScreen::beforeEdit(const ui::Record& values) {
  const data::Session& s = context().session;
  // A missing level becomes -1 before editRefusal checks it.
  const int level = values.value("USER_NIVEL").isNull() ? -1 : values.value("USER_NIVEL").toInt();
  if (const QString m = editRefusal(s, account(), level); !m.isEmpty()) throw ui::Refusal(m);
  const int me = s.nivelUsuario;
  setFieldLocked("USER_NIVEL", me > 2);
  setFieldLocked("USER_CENTRO", me > 2);
  // Department and course level are locked for a level-4 user, and for a level-3 user editing
  // another level-3 account.
  const bool lockDept = me == 4 || (me == 3 && level == 3);
  setFieldLocked("USER_DEPTO", lockDept);
  setFieldLocked("USER_NIVCURSO", lockDept);
  // The user's own name cannot be changed.
  setFieldLocked("USER_NOME", account() == s.loginUsuario);
  // Clears any form left from an earlier save.
  form_ = {};
}

void AccountScreen::fieldLeft(const QString& column) {
  // Nothing is checked while browsing.
  if (state() == State::Browse) return;
  if (column == "USER_CENTRO") {
    // A new centre lists its departments and clears the department.
    const QString centre = fieldValue("USER_CENTRO").text();
    // Leaving the centre unchanged keeps the department that was chosen.
    if (centre == shownCentre_) return;
    showDepartments(centre);
    setFieldValue("USER_DEPTO", {});
  } else if (column == kConfirmation) {
    const QString a = fieldText("USER_SENHA").trimmed(), b = fieldText(kConfirmation).trimmed();
    // Only a warning; accountRefusal blocks the save with the same text.
    if (!a.isEmpty() && !b.isEmpty() && a != b) ui::showError("Senha Incompatível !", this);
  }
}

void AccountScreen::showDepartments(const QString& centre) {
  shownCentre_ = centre;
  // Makes the next return to Browse restore allDepartments_.
  narrowed_ = true;
  setFieldOptions("USER_DEPTO", departmentItems(database(), centre));
}

void AccountScreen::prepare(ui::Record& values, bool inserting) {
  // An account of level 0 keeps it: the list never offers that level.
  std::optional<int> level;
  // When the choice is empty on an edit, the loaded level is used, because level 0 is not in the
  // list and would otherwise be lost.
  if (!values.value("USER_NIVEL").isNull()) level = values.value("USER_NIVEL").toInt();
  else if (!inserting && !current().value("USER_NIVEL").isNull()) level = current().value("USER_NIVEL").toInt();
  form_ = AccountForm{.login = values.value("USER_LOGIN").text(),
                         .nome = values.value("USER_NOME").text(),
                         .nivel = level,
                         .centro = values.value("USER_CENTRO").text(),
                         .depto = values.value("USER_DEPTO").text(),
                         .nivCurso = values.value("USER_NIVCURSO").text(),
                         .senha = fieldText("USER_SENHA"),
                         .confirmacao = fieldText(kConfirmation)};
  if (const QString m = accountRefusal(context().session, form_); !m.isEmpty()) throw ui::Refusal(m, fieldOfRefusal(m));
  values.remove(kConfirmation);
  // The key is stored trimmed and upper-case, whatever was typed.
  values.insert("USER_LOGIN", form_.login.trimmed().toUpper());
  values.insert("USER_NIVEL", level ? db::Value(*level) : db::Value());
  // The password never travels in the record: the server's procedure stores its hash (or, on a
  // server, gives it to the account's server user), and only when one was typed.
  values.remove("USER_SENHA");
}

// The record is ignored; form_ from prepare holds everything written.
void AccountScreen::insertRecord(db::Database& db, ui::Record&) {
  writeAccountRow(db, context().session, form_, true);
}

void AccountScreen::updateRecord(db::Database& db, const ui::Record&) {
  // Written only where the account still holds what was loaded.
  const auto now = visibleAccount(db, context().session, current().value("USER_LOGIN").trimmed());
  if (!now) throw db::rowRemovedByAnother();
  for (const char* c : {"USER_NOME", "USER_NIVEL", "USER_CENTRO", "USER_DEPTO", "USER_NIVCURSO", "USER_ATIVO"})
    if (now->has(c) && current().contains(c) && !((*now)[c] == current().value(c))) throw db::rowChangedByAnother();
  writeAccountRow(db, context().session, form_, false);
}

void AccountScreen::afterWrite(data::WriteBracket& w, QChar op, const ui::Record&, const ui::Record& after) {
  // Only edits carry pending changes; the returned count is not used.
  if (op != 'A') return;
  const QString who = after.value("USER_LOGIN").trimmed();
  // The grants and courses the arrows changed are written with the account, and only then.
  writePending(w, context().session, who, pendingGrants_, pendingCourses_);
}

void AccountScreen::beforeDeleteQuestion(const ui::Record& values) {
  // A missing level becomes -1 before deactivateRefusal checks it.
  const int level = values.value("USER_NIVEL").isNull() ? -1 : values.value("USER_NIVEL").toInt();
  if (const QString m = deactivateRefusal(context().session, level); !m.isEmpty()) throw ui::Refusal(m);
}

bool AccountScreen::removeRow(db::Database& db, const ui::Record& values) {
  // Accounts are never removed: the account is deactivated and stays on the screen.
  deactivate(db, values.value("USER_LOGIN").text(), context().session.loginUsuario);
  return true;
}

void AccountScreen::refreshLists() {
  db::Database& db = database();
  // Without an account every list is emptied and nothing is queried.
  const QString who = account();
  const QString tipo = modulo->currentText().section(" - ", 0, 0).trimmed();
  operacoes->setRows(who.isEmpty() ? std::vector<db::Row>{}
                                   : grantableOperations(db, context().session, tipo, who, pendingGrants_));
  // grants_ and courses_ mirror the list widgets row for row, so the "<" buttons can map the
  // selected row back to its code.
  grants_ = who.isEmpty() ? std::vector<db::Row>{} : grantsOf(db, who, pendingGrants_);
  permissoes->clear();
  for (const db::Row& g : grants_) permissoes->addItem(g["OPER_COD"].text() + " - " + g["OPER_DESC"].trimmed());
  const QString level = nivelCursos->currentText().section(" - ", 0, 0).trimmed();
  cursosLivres->setRows(who.isEmpty() ? std::vector<db::Row>{} : coursesToAdd(db, level, who, pendingCourses_));
  courses_ = who.isEmpty() ? std::vector<db::Row>{} : coursesOf(db, who, pendingCourses_);
  cursos->clear();
  for (const db::Row& c : courses_) cursos->addItem(c["USRC_CURSO"].trimmed() + " - " + c["CUR_NOME"].trimmed());
  // Selecting the first row lets a single "<" work without a click.
  if (permissoes->count()) permissoes->setCurrentRow(0);
  if (cursos->count()) cursos->setCurrentRow(0);
}

bool AccountScreen::mayChange() {
  // Shows the refusal itself, so each arrow just returns on false.
  if (const QString m = grantRefusal(context().session, account()); !m.isEmpty()) {
    ui::showError(m, this);
    return false;
  }
  return true;
}

void AccountScreen::addMarkedGrants() {
  if (!mayChange()) return;
  // Queries need no grant, so this module is refused with kQueriesFree.
  if (modulo->currentText().startsWith("3")) return ui::showError(kQueriesFree, this);
  // Only the marked rows are taken; addAllGrants passes false to take every row.
  for (const QString& c : operacoes->values("OPER_COD", true)) pendingGrants_.add(c.toInt());
  refreshLists();
}

void AccountScreen::addAllGrants() {
  if (!mayChange()) return;
  if (modulo->currentText().startsWith("3")) return ui::showError(kQueriesFree, this);
  for (const QString& c : operacoes->values("OPER_COD", false)) pendingGrants_.add(c.toInt());
  refreshLists();
}

void AccountScreen::removeGrant() {
  if (!mayChange()) return;
  const int i = permissoes->currentRow();
  // Guards against no selection (-1) or a row beyond the mirrored list.
  if (i < 0 || i >= int(grants_.size())) return;
  // If the code was only pending as added, this just cancels that; nothing is recorded as removed.
  pendingGrants_.remove(grants_[size_t(i)]["OPER_COD"].toInt());
  refreshLists();
}

void AccountScreen::removeAllGrants() {
  if (!mayChange()) return;
  for (const db::Row& g : grants_) pendingGrants_.remove(g["OPER_COD"].toInt());
  refreshLists();
}

void AccountScreen::addCourse() {
  if (!mayChange()) return;
  // Takes the current row rather than the marks, unlike the grant arrow.
  const db::Row* c = cursosLivres->current();
  if (!c) return;
  pendingCourses_.add((*c)["CUR_COD"].trimmed());
  refreshLists();
}

void AccountScreen::addAllCourses() {
  if (!mayChange()) return;
  // Every listed course is taken, not only the marked ones.
  for (const QString& c : cursosLivres->values("CUR_COD", false)) pendingCourses_.add(c);
  refreshLists();
}

void AccountScreen::removeCourse() {
  if (!mayChange()) return;
  const int i = cursos->currentRow();
  if (i < 0 || i >= int(courses_.size())) return;
  pendingCourses_.remove(courses_[size_t(i)]["USRC_CURSO"].trimmed());
  refreshLists();
}

void AccountScreen::removeAllCourses() {
  if (!mayChange()) return;
  // Iterates courses_, so only what the list currently shows is removed.
  for (const db::Row& c : courses_) pendingCourses_.remove(c["USRC_CURSO"].trimmed());
  refreshLists();
}

}  // namespace shell::users

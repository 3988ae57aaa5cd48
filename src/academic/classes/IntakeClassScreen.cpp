/*
 * Maintains one intake class of a course: its fields on the "Curso" and "Avaliação/Resultado"
 * pages, plus an "Área Concentração" page that moves areas between the areas not in the class and
 * the class's own areas. The spec from declaration drives the generic maintenance screen, and the
 * overridden hooks add course scope checks, defaults taken from the course, edit locks, and rows
 * written in the same write bracket as the class. The area page runs only in Browse state and
 * reads the loaded class through key(). Each area button writes at once through runAreas, then
 * rebuilds both grids and their marks from the database.
 */
#include "academic/classes/IntakeClassScreen.h"

#include "academic/CourseField.h"
#include "academic/classes/ClassRules.h"
#include "academic/professors/ProfessorRules.h"
#include "data/ops/Checks.h"
#include "data/ops/CourseLookups.h"
#include "data/ops/ReferenceLookups.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"
#include "ui/Fields.h"
#include "ui/WriteErrors.h"

#include <QComboBox>
#include <QMessageBox>
#include <QFormLayout>
#include <functional>
#include <stdexcept>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace academic::classes {

namespace {
// Passed to courseRefusal as its fallback text, so getting this exact string back means the course
// is unknown rather than outside the user's scope.
const QString kCourseRefused = QStringLiteral("Curso não encontrado!");
// Instalment columns that beforeEdit locks once the class has paid instalments.
const QStringList kTuition = {"TUR_VRPARCELA", "TUR_QTDEPARCELA", "TUR_DTINIPAG", "TUR_JURO"};

// Builds one area grid with a mark column ("X" or empty), the area code and the name; rows are
// picked whole and cannot be edited in place, and the model is parented to the grid.
QTableView* areaGrid(QWidget* parent) {
  auto* g = new QTableView(parent);
  auto* m = new QStandardItemModel(0, 3, g);
  m->setHorizontalHeaderLabels({"", "Área", "Nome"});
  g->setModel(m);
  g->setSelectionBehavior(QAbstractItemView::SelectRows);
  g->setEditTriggers(QAbstractItemView::NoEditTriggers);
  g->horizontalHeader()->setStretchLastSection(true);
  return g;
}

// Rebuilds the grid from rows and refills codes in the same order, so row i of the grid and
// codes[i] always name the same area; toggleMark and removeMarkedArea rely on that index mapping.
void fillGrid(QTableView* g, const std::vector<db::Row>& rows, const QSet<QString>& marks, QStringList& codes) {
  auto* m = static_cast<QStandardItemModel*>(g->model());
  m->removeRows(0, m->rowCount());
  codes.clear();
  for (const db::Row& r : rows) {
    const QString code = r["CRA_AREAC"].trimmed();
    codes << code;
    m->appendRow({new QStandardItem(marks.contains(code) ? "X" : ""), new QStandardItem(code),
                  new QStandardItem(r["CRA_NOME"].trimmed())});
  }
}
}  // namespace

// Key columns TUR_CURSO, TUR_ANO, TUR_SEM line up with keyArgs "curso", "ano", "semestre", which
// the constructor reads back to load a class.
ui::MaintenanceSpec IntakeClassScreen::declaration(db::Database& db) {
  using F = ui::MaintenanceField;
  using Kind = F::Kind;
  const QStringList yesNo = {"S - Sim", "N - Não"};
  const QString curso = "Curso", memos = "Avaliação/Resultado";
  ui::MaintenanceSpec m;
  m.screenClass = "TFrmCadTurCur";
  m.caption = "Cadastro de Turmas do Curso";
  m.table = "TURMA_CURSO";
  m.keyColumns = {"TUR_CURSO", "TUR_ANO", "TUR_SEM"};
  m.fields = {
      [&] {
        F f = courseLookupField("TUR_CURSO");
        f.page = curso;
        return f;
      }(),
      F{.column = "TUR_ANO", .label = "Turma(ano)", .maxLength = 4, .kind = Kind::Integer, .page = curso},
      F{.column = "TUR_SEM", .maxLength = 1, .kind = Kind::Integer, .sameRow = true, .page = curso},
      // The version is picked with "..." among the course's versions.
      F{.column = "TUR_ESTANOCUR", .label = "Estrutura do Curso", .maxLength = 4, .kind = Kind::Integer,
        .lookupScreen = "TFrmConEstCur", .lookupColumn = "ECR_ANOINI", .readOnly = true, .page = curso},
      F{.column = "TUR_ESTSEMCUR", .maxLength = 1, .kind = Kind::Integer, .readOnly = true, .sameRow = true,
        .page = curso},
      F{.column = "TUR_DTINI", .label = "Data Início", .kind = Kind::Date, .page = curso},
      F{.column = "TUR_DTFIN", .label = "Data Término", .kind = Kind::Date, .page = curso},
      F{.column = "TUR_PROCESSO", .label = "Nº do Processo", .maxLength = 14, .inputMask = "000000/0000-00;_",
        .page = curso},
      F{.column = "TUR_VAGAS", .label = "Vagas", .maxLength = 3, .kind = Kind::Integer, .page = curso},
      F{.column = "TUR_SIT", .label = "Situação", .kind = Kind::Choice, .options = situationChoices(db), .page = curso},
      F{.column = "TUR_COORDENADOR", .label = "Coordenador", .maxLength = 11, .lookupScreen = "TFrmConDoc",
        .lookupColumn = "DOC_CPF", .lookupName = "select doc_nome from docente where doc_cpf = :v", .page = curso},
      F{.column = "TUR_OBS", .label = "Observações", .maxLength = 150, .page = curso},
      F{.column = "TUR_DTINSCINI", .label = "Período de Inscrição", .kind = Kind::Date, .page = curso},
      F{.column = "TUR_DTINSCFIM", .kind = Kind::Date, .sameRow = true, .page = curso},
      F{.column = "TUR_VRINSC", .label = "Vr.Inscrição", .maxLength = 15, .kind = Kind::Money, .page = curso},
      F{.column = "TUR_CONCAPES", .label = "Conceito Capes", .maxLength = 30, .page = curso},
      F{.column = "TUR_CONVENIO", .label = "Nº do Convênio", .maxLength = 10, .page = curso},
      F{.column = "TUR_DISTANCIA", .label = "Curso à Distância", .kind = Kind::Radio, .options = yesNo, .page = curso},
      F{.column = "TUR_PAGO", .label = "Curso Pago", .kind = Kind::Radio, .options = yesNo, .page = curso},
      F{.column = "TUR_TEMP", .label = "Temporário", .kind = Kind::Radio, .options = yesNo, .page = curso},
      F{.column = "TUR_VRPARCELA", .label = "Vr Parcela", .maxLength = 15, .kind = Kind::Money, .page = curso},
      F{.column = "TUR_QTDEPARCELA", .label = "Qtde Parcelas", .maxLength = 4, .kind = Kind::Integer, .page = curso},
      F{.column = "TUR_VRPREV", .label = "Vr.Previsto", .maxLength = 15, .kind = Kind::Money, .page = curso},
      F{.column = "TUR_DTINIPAG", .label = "Dt. Início Pagto.", .kind = Kind::Date, .page = curso},
      F{.column = "TUR_JURO", .label = "Tx.Juro Mês %", .maxLength = 6, .kind = Kind::Money, .page = curso},
      F{.column = "TUR_FORMULA", .label = "Cálculo do juro", .kind = Kind::Radio,
        .options = {"1 - Simples", "2 - Composto"}, .page = curso},
      F{.column = "TUR_RUZIVA", .label = "Presidente da RUZIVA", .maxLength = 60, .page = curso},
      F{.column = "TUR_AVALIACAO", .label = "Avaliação", .kind = Kind::Memo, .readOnly = true, .page = memos},
      F{.column = "TUR_RESULTADO", .label = "Resultado", .kind = Kind::Memo, .readOnly = true, .page = memos},
      F{.column = "TUR_BLOQUEIO", .hidden = true}};
  // The "Consultar" browse, registered with this same name in IntakeClassScreens.cpp.
  m.browseScreen = "TFrmConTurCur";
  m.keyArgs = {"curso", "ano", "semestre"};
  // Only the columns from classEditableColumns are written on save; the declared field list does
  // not decide this.
  m.writtenColumns = classEditableColumns();
  m.status.savingInsert = "Gravando Ingresso de Turma...";
  m.status.saving = "Gravando alterações no Ingresso de Turma...";
  m.status.cancelling = "Cancelando alterações no Curso... ";
  m.status.deleting = "Excluindo o Curso...";
  return m;
}

// The spec is built from the main connection before the widgets exist, because the situation
// choices are read from the database.
IntakeClassScreen::IntakeClassScreen(const ui::OpenContext& ctx)
    : MaintenanceScreen(declaration(ctx.connections.main()), ctx) {
  setWindowTitle("Cadastro de Turmas do Curso    ->    " +
                 data::ops::NomeUnidade(ctx.connections.main(), ctx.session, ctx.session.deptoUsuario));
  // The area page is built here rather than in the spec because it holds two grids and buttons
  // instead of record fields.
  areaTab_ = new QWidget(this);
  auto* areaLay = new QVBoxLayout(areaTab_);
  auto* group = new QGroupBox("Estrutura Área de Concentração", areaTab_);
  auto* groupLay = new QHBoxLayout(group);
  auto* left = new QVBoxLayout;
  left->addWidget(new QLabel("Áreas Disponíveis", group));
  available_ = areaGrid(group);
  left->addWidget(available_);
  auto* middle = new QVBoxLayout;
  // Caption and slot pairs in the order the buttons appear, top to bottom.
  const std::pair<const char*, void (IntakeClassScreen::*)()> buttons[] = {
      {">>", &IntakeClassScreen::addAllAreas},
      {">", &IntakeClassScreen::addMarkedAreas},
      {"<", &IntakeClassScreen::removeMarkedArea},
      {"<<", &IntakeClassScreen::removeAllAreas}};
  for (const auto& [caption, slot] : buttons) {
    auto* b = new QPushButton(caption, group);
    // Keeps these buttons from taking the auto-default role, so Enter pressed elsewhere on the
    // screen does not fire an area write.
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, slot);
    middle->addWidget(b);
  }
  auto* right = new QVBoxLayout;
  right->addWidget(new QLabel("Área do Curso", group));
  offered_ = areaGrid(group);
  right->addWidget(offered_);
  groupLay->addLayout(left);
  groupLay->addLayout(middle);
  groupLay->addLayout(right);
  areaLay->addWidget(group);
  // A double-click flips the row's mark; it writes nothing until a button is pressed.
  connect(available_, &QTableView::doubleClicked, this, [this](const QModelIndex& i) { toggleMark(available_, i.row()); });
  connect(offered_, &QTableView::doubleClicked, this, [this](const QModelIndex& i) { toggleMark(offered_, i.row()); });
  addPage("Área Concentração", areaTab_);
  // The class the chooser named is shown as the screen opens.
  if (!ctx.args.value("curso").toString().isEmpty())
    load({ctx.args.value("curso").toString(), QString::number(ctx.args.value("ano").toInt()),
          QString::number(ctx.args.value("semestre").toInt())});
}

// Reads the key from the loaded record, not from the fields being edited, so area writes and
// delete checks always target the saved class.
ClassKey IntakeClassScreen::key() const {
  return {current().value("TUR_CURSO").trimmed(), current().value("TUR_ANO").toInt(), current().value("TUR_SEM").toInt()};
}

// The area page exists only while browsing, and entering Browse rebuilds it. After a save or a
// cancel, the grids therefore show the class as it now stands in the database.
void IntakeClassScreen::onStateChanged(State s) {
  pages()->setTabVisible(pages()->indexOf(areaTab_), s == State::Browse);
  if (s == State::Browse) reloadAreas();
}

bool IntakeClassScreen::courseAllowed(const QString& curso) const {
  return data::ops::courseInScope(database(), context().session, curso);
}

// A new class follows its course: the latest version, and the concept and coordinator of the
// course's latest class (empty when it has none), never another course's.
void IntakeClassScreen::takeCourse(const QString& curso) {
  // A course without a version empties both version fields; one without an earlier class empties
  // the concept and coordinator.
  db::Database& db = database();
  const auto version = latestStructure(db, curso);
  setFieldValue("TUR_ESTANOCUR", version ? db::Value(version->first) : db::Value());
  setFieldValue("TUR_ESTSEMCUR", version ? db::Value(version->second) : db::Value());
  const auto last = latestClass(db, curso);
  setFieldValue("TUR_CONCAPES", last ? last->value("TUR_CONCAPES") : db::Value());
  setFieldValue("TUR_COORDENADOR", last ? last->value("TUR_COORDENADOR") : db::Value());
}

void IntakeClassScreen::onNew(ui::Record& values) {
  const data::Session& s = context().session;
  // Defaults are computed for the year of the session date, or for the current year when the
  // session has no valid date.
  for (auto [k, v] : newClassDefaults(s.dataSessao.isValid() ? s.dataSessao.year() : QDate::currentDate().year())
                         .asKeyValueRange())
    values.insert(k, v);
  // Keeps the course of the class on screen; if nothing is loaded, it takes the first course in
  // the user's scope. If the user has none, only the defaults are filled.
  QString curso = current().value("TUR_CURSO").trimmed();
  if (curso.isEmpty()) curso = data::ops::firstCourseInScope(database(), s);
  if (curso.isEmpty()) return;
  values.insert("TUR_CURSO", curso);
  db::Database& db = database();
  if (auto v = latestStructure(db, curso)) {
    values.insert("TUR_ESTANOCUR", v->first);
    values.insert("TUR_ESTSEMCUR", v->second);
  }
  if (auto last = latestClass(db, curso)) {
    values.insert("TUR_CONCAPES", last->value("TUR_CONCAPES"));
    values.insert("TUR_COORDENADOR", last->value("TUR_COORDENADOR"));
  }
}

// Outside Insert, only the process number is padded; the course and coordinator checks run only
// while inserting.
void IntakeClassScreen::fieldLeft(const QString& column) {
  if (state() != State::Insert) {
    if (column == "TUR_PROCESSO") setFieldText(column, padProcess(fieldValue(column).text()));
    return;
  }
  if (column == "TUR_CURSO") {
    const QString curso = fieldText("TUR_CURSO").trimmed();
    if (curso.isEmpty()) return;
    if (!courseAllowed(curso)) {
      // A course outside the user's courses is named as such and stays typed; an unknown one is cleared.
      const QString m = data::ops::courseRefusal(database(), curso, kCourseRefused);
      // An out-of-scope course keeps the typed text, so the message still names it.
      if (m == kCourseRefused) setFieldText("TUR_CURSO", {});
      throw ui::Refusal(m, "TUR_CURSO");
    }
    takeCourse(curso);
  } else if (column == "TUR_COORDENADOR") {
    const QString cpf = fieldText("TUR_COORDENADOR").trimmed();
    if (cpf.isEmpty()) return;
    if (!data::ops::professorExists(database(), cpf)) {
      // An unknown CPF is cleared before refusing, so the user cannot leave the field with it.
      setFieldText("TUR_COORDENADOR", {});
      throw ui::Refusal("Coordenador não cadastrado!", "TUR_COORDENADOR");
    }
  } else if (column == "TUR_PROCESSO") {
    setFieldText(column, padProcess(fieldValue(column).text()));
  }
}

void IntakeClassScreen::lookupChosen(const QString& column, const db::Row& row) {
  // The version picker returns a row whose ECR_SEMINI fills the read-only semester beside the
  // chosen year.
  if (column == "TUR_ESTANOCUR") setFieldValue("TUR_ESTSEMCUR", row["ECR_SEMINI"]);
}

QVariantMap IntakeClassScreen::pickerArgs(const QString& column) const {
  // Limits the version picker to the course typed on screen.
  if (column == "TUR_ESTANOCUR") return {{"curso", fieldText("TUR_CURSO").trimmed()}};
  return {};
}

// A process number that pads to empty is stored as a null value rather than an empty string.
void IntakeClassScreen::prepare(ui::Record& values, bool inserting) {
  const QString process = padProcess(values.value("TUR_PROCESSO").text());
  values.insert("TUR_PROCESSO", process.isEmpty() ? db::Value() : db::Value(process));
  // The course is checked against the user's courses again on save, whatever was typed.
  const QString curso = values.value("TUR_CURSO").trimmed();
  // Only inserts are rechecked for scope, because an edit cannot change a key column.
  if (inserting && !curso.isEmpty() && !courseAllowed(curso))
    throw ui::Refusal(data::ops::courseRefusal(database(), curso, kCourseRefused), "TUR_CURSO");
}

void IntakeClassScreen::validate(const ui::Record& v, bool inserting) {
  if (auto r = checkClass(v)) throw *r;
  const ui::Record& before = current();
  // The version is checked only on insert or when its year or semester differs from the loaded
  // record. An existing class whose version was later removed can therefore still be saved
  // unchanged.
  const bool versionChanged = inserting || v.value("TUR_ESTANOCUR").toInt() != before.value("TUR_ESTANOCUR").toInt() ||
                              v.value("TUR_ESTSEMCUR").toInt() != before.value("TUR_ESTSEMCUR").toInt();
  if (versionChanged && !structureExists(database(), v.value("TUR_CURSO").trimmed(), v.value("TUR_ESTANOCUR").toInt(),
                                         v.value("TUR_ESTSEMCUR").toInt()))
    throw ui::Refusal("Não foi definido a estrutura do curso", "TUR_ESTANOCUR");
}

void IntakeClassScreen::beforeEdit(const ui::Record&) {
  db::Database& db = database();
  const ClassKey k = key();
  // Both checks use the loaded class's key, before any field is edited.
  const bool frozen = data::ops::AlunosNaEstrutura(db, k.curso, k.ano, k.sem, "EDI");
  const bool instalments = hasInstalments(db, k);
  if (frozen) {
    // The version's "..." stays off for this edit only.
    setFieldLocked("TUR_ESTANOCUR", true);
    ui::Mensagem("Não é possível alterar a estrutura do curso dessa turma, pois já foi gerado diploma/certificado para alunos dessa turma!");
  }
  if (instalments) {
    // All four instalment columns are locked together, then a modal notice waits for OK before
    // editing starts.
    for (const QString& c : kTuition) setFieldLocked(c, true);
    QMessageBox box(QMessageBox::NoIcon, "Aviso",
                    "Existem mensalidades pagas para este curso.\nOs campo referentes a mensalidades serem desabilitados!",
                    QMessageBox::Ok, this);
    box.exec();
  }
}

void IntakeClassScreen::beforeDelete(const ui::Record&) {
  const ClassKey k = key();
  // Raising the refusal here stops the delete before any row is removed.
  if (data::ops::AlunosNaTurma(database(), k.curso, k.ano, k.sem))
    throw ui::Refusal("Não é possível remover, pois existem alunos na estrutura dessa turma!");
}

ui::WriteEntries IntakeClassScreen::writeEntries(QChar op, const ui::Record& before, const ui::Record& after) const {
  // On a removal ('E') the key comes from the record before, otherwise from the record after.
  const ui::Record& v = op == 'E' ? before : after;
  const QString curso = v.value("TUR_CURSO").trimmed();
  const int ano = v.value("TUR_ANO").toInt(), sem = v.value("TUR_SEM").toInt();
  ui::WriteEntries out;
  if (op == 'A') {
    const ClassChange change = classChange(before, after);
    // An alteration that changes nothing produces neither a queue entry nor a log line.
    if (change.empty()) return out;
    // The queue entry carries only the changed columns, their types and their values from
    // classChange; classQueue may return nothing, and then only the log line is written.
    if (auto e = classQueue("2", curso, ano, sem)) {
      e->columns = change.columns;
      e->columnTypes = change.types;
      e->values = change.values;
      out.queue.push_back(*e);
    }
    out.log.push_back({'A', "turma_curso", change.text, classLogKey(curso, ano, sem)});
    return out;
  }
  // An insert passes "1" to classQueue and every other non-alteration op passes "3"; the log's
  // table name differs in case for inserts only.
  if (auto e = classQueue(op == 'I' ? "1" : "3", curso, ano, sem)) out.queue.push_back(*e);
  out.log.push_back({op, op == 'I' ? "Turma_Curso" : "turma_curso", {}, classLogKey(curso, ano, sem)});
  return out;
}

void IntakeClassScreen::afterWrite(data::WriteBracket& w, QChar op, const ui::Record&, const ui::Record& v) {
  // The rows of a new class go into the same bracket as the class row, stamped with the session
  // date.
  if (op == 'I') writeNewClassRows(w, v, context().session.dataSessao);
}

void IntakeClassScreen::beforeRowRemoved(data::WriteBracket& w, const ui::Record&) {
  // Runs in the bracket before the class row goes, using the key of the loaded class.
  removeClassRows(w, key());
}

// Marks are reset on every reload. Areas not in the class all start marked, so ">" adds every one
// of them unless some are unmarked, while the class's areas start unmarked. With no record loaded,
// both grids end up empty.
void IntakeClassScreen::reloadAreas() {
  std::vector<db::Row> left, right;
  availableMarks_.clear();
  offeredMarks_.clear();
  if (!current().isEmpty()) {
    const ClassKey k = key();
    left = areasNotInClass(database(), k);
    for (const db::Row& r : left) availableMarks_.insert(r["CRA_AREAC"].trimmed());
    right = areasOfClass(database(), k);
  }
  fillGrid(available_, left, availableMarks_, availableAreas_);
  fillGrid(offered_, right, offeredMarks_, offeredAreas_);
}

void IntakeClassScreen::toggleMark(QTableView* grid, int row) {
  // The grid pointer picks which code list and mark set to use; any grid other than available_ is
  // treated as offered_.
  QStringList& codes = grid == available_ ? availableAreas_ : offeredAreas_;
  QSet<QString>& marks = grid == available_ ? availableMarks_ : offeredMarks_;
  // Out-of-range rows are ignored, which covers the -1 row from an invalid index.
  if (row < 0 || row >= codes.size()) return;
  const QString code = codes[row];
  if (marks.contains(code)) marks.remove(code);
  else marks.insert(code);
  static_cast<QStandardItemModel*>(grid->model())->item(row, 0)->setText(marks.contains(code) ? "X" : "");
}

// Does nothing when no class is loaded. Any exception from write is reported as a failed save of
// TURMA_CURSO instead of escaping. The grids are reloaded on success and on failure alike, so they
// always match the database afterwards.
void IntakeClassScreen::runAreas(const std::function<void()>& write) {
  if (current().isEmpty()) return;
  try {
    write();
  } catch (...) {
    ui::reportWriteError("TURMA_CURSO", data::DataEvent::Save, std::current_exception(), this);
  }
  reloadAreas();
}

void IntakeClassScreen::addAllAreas() {
  // Adds every area not in the class, whatever its mark.
  runAreas([this] { addAreas(database(), context().session, key(), availableAreas_); });
}

void IntakeClassScreen::addMarkedAreas() {
  QStringList marked;
  // Collects the marked areas in grid order.
  for (const QString& a : availableAreas_)
    if (availableMarks_.contains(a)) marked << a;
  runAreas([this, marked] { addAreas(database(), context().session, key(), marked); });
}

void IntakeClassScreen::removeMarkedArea() {
  // The row is read before runAreas, because the reload inside it rebuilds the grid.
  const int row = offered_->currentIndex().row();
  runAreas([this, row] {
    // A non-empty refusal from removeAreaRefusal, based on how many areas the class has, becomes
    // an exception, which runAreas reports to the user.
    if (const QString r = removeAreaRefusal(int(offeredAreas_.size())); !r.isEmpty())
      throw std::runtime_error(r.toStdString());
    // Only the current row is removed, and only if it is marked; since the class's areas start
    // unmarked after each reload, the row must be double-clicked first.
    if (row < 0 || row >= offeredAreas_.size() || !offeredMarks_.contains(offeredAreas_[row])) return;
    removeAreas(database(), context().session, key(), {offeredAreas_[row]});
  });
}

void IntakeClassScreen::removeAllAreas() {
  runAreas([this] {
    if (const QString r = removeAreaRefusal(int(offeredAreas_.size())); !r.isEmpty())
      throw std::runtime_error(r.toStdString());
    // The refusal check is the same as for a single removal; areasRemovedByRemoveAll decides which
    // of the class's areas are removed.
    removeAreas(database(), context().session, key(), areasRemovedByRemoveAll(offeredAreas_));
  });
}

}  // namespace academic::classes

/*
 * Maintains a TRABALHO row through the MaintenanceScreen base and adds two pages below it: the
 * work's students (TRAB_ALUNO) and its board (BANCA), each shown as a read-only grid with fields
 * and three buttons underneath. The base drives the work row's states and calls back onNew,
 * fieldLeft, validate, insertRecord, afterWrite, beforeDeleteQuestion and beforeRowRemoved, which
 * hand the checks and writes to the thesis rules. Student and board rows are written as soon as
 * the clerk saves them, each by its own rule call outside the work's save. While one of those rows
 * is being typed, the other page and the work's own buttons are disabled, and they are enabled
 * again when the typing ends. In Insert state, the first student is typed on the students page and
 * written together with the work.
 */
#include "students/theses/WorkScreen.h"

#include "data/ops/ReferenceLookups.h"
#include "db/Error.h"
#include "students/Names.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"
#include "ui/Fields.h"
#include "ui/WriteErrors.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace students::theses {

namespace {
using F = ui::MaintenanceField;
using Kind = F::Kind;
// kWork groups the work's visible fields; kStudents and kBoard are the prefixes of the page-button
// keys, for example "aluno1".
const QString kWork = QStringLiteral("Trabalho");
const QString kStudents = QStringLiteral("aluno"), kBoard = QStringLiteral("banca");

// Only whole rows can be selected, one at a time, and the cells cannot be edited; every change
// goes through the fields below the grid.
QTableWidget* makeGrid(const QStringList& captions, QWidget* parent) {
  auto* g = new QTableWidget(0, int(captions.size()), parent);
  g->setHorizontalHeaderLabels(captions);
  g->setSelectionBehavior(QAbstractItemView::SelectRows);
  g->setSelectionMode(QAbstractItemView::SingleSelection);
  g->setEditTriggers(QAbstractItemView::NoEditTriggers);
  g->horizontalHeader()->setStretchLastSection(true);
  return g;
}

// Moving to (0,0) emits currentCellChanged only when the current cell was somewhere else. For that
// reason, the refresh methods call showStudent and showMember themselves after filling.
void fillGrid(QTableWidget* g, const std::vector<QStringList>& rows) {
  g->setRowCount(int(rows.size()));
  for (int i = 0; i < int(rows.size()); ++i)
    for (int c = 0; c < rows[size_t(i)].size(); ++c) g->setItem(i, c, new QTableWidgetItem(rows[size_t(i)][c]));
  if (!rows.empty()) g->setCurrentCell(0, 0);
}
}  // namespace

// Runs in the constructor's initializer, before the screen exists, so it takes the database
// directly. It reads the work types for the drop-down once, when the screen opens.
ui::MaintenanceSpec WorkScreen::declaration(db::Database& db) {
  ui::MaintenanceSpec m;
  m.screenClass = "TFrmCadTrab";
  m.caption = "Cadastro de Trabalhos e Bancas";
  m.table = "TRABALHO";
  m.keyColumns = {"TRAB_CURSO", "TRAB_ANOCUR", "TRAB_SEMCUR", "TRAB_CODTRAB"};
  m.navigator = true;
  m.browseScreen = "TFrmConTrab";
  m.deleteQuestion = "Deseja realmente Excluir o trabalho ?";
  // Course, year and semester are hidden because onNew fills them from the opening args. The code
  // is read-only because nextWorkCode assigns it. TRAB_RESUMO is loaded but hidden; only the
  // "&Resumo" dialog shows it.
  m.fields = {
      F{.column = "TRAB_CURSO", .hidden = true},
      F{.column = "TRAB_ANOCUR", .kind = Kind::Integer, .hidden = true},
      F{.column = "TRAB_SEMCUR", .kind = Kind::Integer, .hidden = true},
      F{.column = "TRAB_CODTRAB", .label = "Código", .maxLength = 4, .kind = Kind::Integer, .readOnly = true, .group = kWork},
      F{.column = "TRAB_TIPO", .label = "Tipo", .kind = Kind::Choice, .options = workTypes(db), .sameRow = true,
        .group = kWork},
      F{.column = "TRAB_DTDEFESA", .label = "Data de Defesa", .kind = Kind::Date, .group = kWork},
      F{.column = "TRAB_HORA", .label = "Hora", .maxLength = 5, .kind = Kind::Time, .sameRow = true, .group = kWork},
      F{.column = "TRAB_LOCAL", .label = "Local", .maxLength = 80, .group = kWork},
      F{.column = "TRAB_AREA", .label = "Área de Pesquisa(CNPQ)", .maxLength = 9, .lookupScreen = "TFrmConArea",
        .lookupColumn = "AREA_COD", .lookupName = "select area_desc from area where area_cod = :v", .group = kWork},
      F{.column = "TRAB_ORIENTADOR", .label = "Orientador", .maxLength = 11, .lookupScreen = "TFrmConDoc",
        .lookupColumn = "DOC_CPF",
        .lookupName = "select doc_nome from docente where doc_cpf = :v", .group = kWork},
      F{.column = "TRAB_COMISSAO", .label = "Tipo de avaliação", .kind = Kind::Radio,
        .options = {"N - Banca", "S - Comissão", "P - Pesquisa"}, .group = kWork, .initial = db::Value("N")},
      F{.column = "TRAB_PCHAVE", .label = "Palavras-chave", .maxLength = 100, .group = kWork},
      F{.column = "TRAB_DESC", .label = "Descrição", .kind = Kind::Memo, .group = kWork},
      F{.column = "TRAB_RESUMO", .kind = Kind::Memo, .hidden = true},
  };
  // Neither the key columns nor TRAB_RESUMO are listed here; the abstract is written only through
  // saveAbstract.
  m.writtenColumns = {"TRAB_TIPO", "TRAB_DTDEFESA", "TRAB_HORA", "TRAB_LOCAL", "TRAB_AREA",
                      "TRAB_ORIENTADOR", "TRAB_COMISSAO", "TRAB_PCHAVE", "TRAB_DESC"};
  m.status.savingInsert = "Gravando o Trabalho...";
  m.status.saving = "Gravando alterações no Trabalho...";
  m.status.editing = "Editando o Trabalho...";
  m.status.deleting = "Excluindo o Trabalho...";
  return m;
}

WorkScreen::WorkScreen(const ui::OpenContext& ctx) : MaintenanceScreen(declaration(ctx.connections.main()), ctx) {
  setWindowTitle("Cadastro de Trabalhos e Bancas    ->    " + courseLevelName(database(), curso()));
  auto pickerContext = [this] {
    ui::OpenContext c = context();
    c.args = {{"curso", curso()}};
    return c;
  };
  // Each button is stored under its page and position. For example, page "banca" with i = 2 is
  // stored as "banca3", the third button, "Inserir professores da banca anterior". pageButton
  // later looks buttons up by that key.
  auto addButtons = [this](QHBoxLayout* bar, const QString& page, const QStringList& captions) {
    for (int i = 0; i < captions.size(); ++i) {
      auto* b = new QPushButton(captions[i], this);
      b->setAutoDefault(false);
      bar->addWidget(b);
      pageButtons_.insert(page + QString::number(i + 1), b);
    }
    bar->addStretch();
  };

  // Students of the work
  auto* spage = new QWidget(this);
  auto* sl = new QVBoxLayout(spage);
  studentGrid_ = makeGrid({"RGA", "Conceito", "Nome"}, spage);
  sl->addWidget(studentGrid_, 1);
  auto* sf = new QFormLayout;
  // Lookups open with only the course in their args (pickerContext). The mask on this field is
  // always removed with ui::unmasked before the RGA is used.
  rga_ = new ui::LookupField("TFrmConAcd", "ACD_RGA", pickerContext, spage);
  ui::applyMask(rga_->edit(), ui::Mask::Rga);
  grade_ = new QComboBox(spage);
  // The options are added in gradeOptions' order, so gradeIndex maps a stored grade to its
  // position in this drop-down.
  grade_->addItems(gradeOptions());
  sf->addRow("RGA", rga_);
  sf->addRow("Conceito", grade_);
  sl->addLayout(sf);
  auto* sbar = new QHBoxLayout;
  addButtons(sbar, kStudents, {"&Incluir", "&Editar", "E&xcluir"});
  sl->addLayout(sbar);
  addPage("Aluno", spage);

  // The board
  auto* bpage = new QWidget(this);
  auto* bl = new QVBoxLayout(bpage);
  boardGrid_ = makeGrid({"CPF", "Nome"}, bpage);
  bl->addWidget(boardGrid_, 1);
  auto* bf = new QFormLayout;
  cpf_ = new ui::LookupField("TFrmConDoc", "DOC_CPF", pickerContext, bpage);
  ui::applyMask(cpf_->edit(), ui::Mask::Cpf);
  memberName_ = new QLabel(bpage);
  auto* cpfRow = new QHBoxLayout;
  cpfRow->addWidget(cpf_);
  cpfRow->addWidget(memberName_, 1);
  bf->addRow("CPF", cpfRow);
  bl->addLayout(bf);
  auto* bbar = new QHBoxLayout;
  // Like the students' buttons, the first two change caption and role while a row is being typed:
  // "&Incluir" becomes "&Gravar" and "&Excluir" becomes "&Cancelar".
  addButtons(bbar, kBoard, {"&Incluir", "&Excluir", "Inserir professores da banca anterior"});
  bl->addLayout(bbar);
  addPage("Banca", bpage);

  connect(pageButton(kStudents, 1), &QPushButton::clicked, this, &WorkScreen::studentFirst);
  connect(pageButton(kStudents, 2), &QPushButton::clicked, this, &WorkScreen::studentSecond);
  connect(pageButton(kStudents, 3), &QPushButton::clicked, this, &WorkScreen::removeStudentRow);
  connect(pageButton(kBoard, 1), &QPushButton::clicked, this, &WorkScreen::boardFirst);
  connect(pageButton(kBoard, 2), &QPushButton::clicked, this, &WorkScreen::boardSecond);
  connect(pageButton(kBoard, 3), &QPushButton::clicked, this, &WorkScreen::copyBoard);
  // The RGA is checked on leaving the field only when the field is enabled and its text was typed.
  // The modified flag is cleared first, so the same text is not checked a second time.
  connect(rga_->edit(), &QLineEdit::editingFinished, this, [this] {
    if (rga_->isEnabled() && rga_->edit()->isModified()) {
      rga_->edit()->setModified(false);
      checkTypedStudent();
    }
  });
  // A student chosen from the picker goes through the same check as a typed one.
  rga_->onChosen = [this](const db::Row&) { checkTypedStudent(); };
  auto showTypedName = [this] {
    memberName_->setText(data::ops::professorName(database(), ui::unmasked(cpf_->edit()->text())));
  };
  connect(cpf_->edit(), &QLineEdit::editingFinished, this, showTypedName);
  cpf_->onChosen = [showTypedName](const db::Row&) { showTypedName(); };
  // Moving through a grid refills the fields below it only while nothing is being typed, so a row
  // the clerk is typing is never overwritten.
  connect(studentGrid_, &QTableWidget::currentCellChanged, this, [this](int row) {
    if (studentMode_ == 0) showStudent(row);
  });
  connect(boardGrid_, &QTableWidget::currentCellChanged, this, [this](int row) {
    if (!boardEditing_) showMember(row);
  });
  connect(addButton("&Resumo"), &QPushButton::clicked, this, &WorkScreen::editAbstract);
  // Every radio button on the screen, including the three TRAB_COMISSAO options, relabels the date
  // and the board tab when toggled.
  for (QRadioButton* r : findChildren<QRadioButton*>()) connect(r, &QRadioButton::toggled, this, [this] { labelsFollowKind(); });
  resize(780, 720);
  // Sets the pages for the current state now that all their widgets exist.
  onStateChanged(state());
}

QString WorkScreen::curso() const { return context().args.value("curso").toString().trimmed(); }
int WorkScreen::ano() const { return context().args.value("ano").toInt(); }
int WorkScreen::sem() const { return context().args.value("semestre").toInt(); }

QPushButton* WorkScreen::pageButton(const QString& page, int n) const { return pageButtons_.value(page + QString::number(n)); }
QLineEdit* WorkScreen::studentRga() const { return rga_->edit(); }
QLineEdit* WorkScreen::memberCpf() const { return cpf_->edit(); }

// The navigator goes through the works of the opened intake class in code order, with each key
// given as texts.
std::vector<QStringList> WorkScreen::navigatorKeys() const {
  std::vector<QStringList> keys;
  for (const WorkKey& k : classWorks(database(), curso(), ano(), sem()))
    keys.push_back(keyTexts(k));
  return keys;
}

// With "Comissão" the date is the evaluation's and the board a committee.
void WorkScreen::labelsFollowKind() {
  // Only "S" (Comissão) switches the labels; "N" and "P" keep "Data de Defesa" and "Banca". The
  // label is found under either text, so it can switch back and forth, and the board is always the
  // last tab.
  const bool committee = fieldValue("TRAB_COMISSAO").trimmed() == "S";
  for (QLabel* l : findChildren<QLabel*>())
    if (l->text() == "Data de Defesa" || l->text() == "Data de Avaliação")
      l->setText(committee ? "Data de Avaliação" : "Data de Defesa");
  if (pages()) pages()->setTabText(pages()->count() - 1, committee ? "Comissão" : "Banca");
}

// The key comes from the opening args. TRAB_COMISSAO starts as "N", the same as the field's
// initial value.
void WorkScreen::onNew(ui::Record& values) {
  values.insert("TRAB_CURSO", curso());
  values.insert("TRAB_ANOCUR", ano());
  values.insert("TRAB_SEMCUR", sem());
  values.insert("TRAB_COMISSAO", QStringLiteral("N"));
  // The code shown now; the one written is taken again inside the save.
  values.insert("TRAB_CODTRAB", nextWorkCode(database(), curso(), ano(), sem()));
}

// An empty field is accepted when the cursor leaves it. Only an area or supervisor that names no
// row is refused; other columns get no refusal from workReferenceRefusal.
void WorkScreen::fieldLeft(const QString& column) {
  const QString v = fieldValue(column).trimmed();
  if (v.isEmpty()) return;
  if (auto r = workReferenceRefusal(database(), column, v)) throw *r;
}

// Returns true only when the typed RGA may write a work of this intake class. An empty RGA returns
// false without a message. Each refusal is shown in its own box, after which the field is cleared
// and gets the cursor back.
bool WorkScreen::checkTypedStudent() {
  const QString rga = ui::unmasked(rga_->edit()->text());
  if (rga.isEmpty()) return false;
  const QStringList refusals = studentRefusals(database(), rga, curso(), ano(), sem());
  if (refusals.isEmpty()) return true;
  for (const QString& m : refusals) ui::showError(m, this);
  rga_->edit()->clear();
  rga_->setFocus();
  return false;
}

// The checks run in a fixed order: the work's own checks first, then area and supervisor, then,
// for a new work only, the first student's refusals joined into one message, and last the grade.
// On an edit, the student checks are skipped because students are saved on their own page.
void WorkScreen::validate(const ui::Record& values, bool inserting) {
  const QString rga = ui::unmasked(rga_->edit()->text());
  if (auto r = checkWork(values, inserting, rga)) throw *r;
  for (const char* column : {"TRAB_AREA", "TRAB_ORIENTADOR"})
    if (auto r = workReferenceRefusal(database(), column, values.value(column).trimmed()))
      throw *r;
  if (!inserting) return;
  const QStringList refusals = studentRefusals(database(), rga, curso(), ano(), sem());
  if (!refusals.isEmpty()) throw ui::Refusal(refusals.join('\n'));
  if (const QString m = checkStudentRow(true, rga, grade_->currentText()); !m.isEmpty()) throw ui::Refusal(m);
}

// The overload with its own bracket takes the code again inside the transaction and writes it into
// values. The record therefore holds the code actually stored, even when another workstation took
// the code that onNew showed.
void WorkScreen::insertRecord(db::Database& db, ui::Record& values) {
  insertWork(db, context().session, values, ui::unmasked(rga_->edit()->text()), grade_->currentText());
}

// Returns nothing, so no change-log or queue rows for the work are written through this path.
ui::WriteEntries WorkScreen::writeEntries(QChar, const ui::Record&, const ui::Record&) const {
  return {};  // the rules write the work's log and queue rows with the rows they belong to
}

// Only a change ('A') is handled here. Log and queue rows of a new work come from insertWork, and
// those of a removed work from removeWorkRows.
void WorkScreen::afterWrite(data::WriteBracket& w, QChar op, const ui::Record& before, const ui::Record& after) {
  if (op == 'A') workChanged(w, before, after);
}

// Runs before the delete question, so the clerk is never asked to confirm removing a work whose
// student already has a diploma or certificate.
void WorkScreen::beforeDeleteQuestion(const ui::Record& values) {
  const QString name = concludedStudent(database(), keyOf(values));
  if (!name.isEmpty()) throw ui::Refusal(kFrozenWork + name + "!");
}

// The work's student and board rows are removed in the same bracket, before the work row itself.
void WorkScreen::beforeRowRemoved(data::WriteBracket& w, const ui::Record& values) { removeWorkRows(w, keyOf(values)); }

// Any row being typed is dropped by resetting both flags directly before the pages are refilled.
// "&Resumo" is enabled only while browsing a loaded work.
void WorkScreen::onStateChanged(State s) {
  if (!grade_) return;  // still being built
  if (auto* b = button("&Resumo")) b->setEnabled(s == State::Browse && hasRecord());
  studentMode_ = 0;
  boardEditing_ = false;
  // Both grids start empty. Only the RGA and grade fields are enabled, all page buttons are off,
  // and the students page is brought to the front.
  if (s == State::Insert) {
    // The new work's first student is typed here and written with the work.
    students_.clear();
    members_.clear();
    fillGrid(studentGrid_, {});
    fillGrid(boardGrid_, {});
    rga_->edit()->clear();
    grade_->setCurrentIndex(0);
    cpf_->edit()->clear();
    memberName_->clear();
    rga_->setEnabled(true);
    grade_->setEnabled(true);
    cpf_->setEnabled(false);
    for (QPushButton* b : pageButtons_) b->setEnabled(false);
    if (pages()) pages()->setCurrentIndex(0);
  } else {
    refreshStudents();
    refreshBoard();
  }
  labelsFollowKind();
}

// The fields below a grid show its current row, whatever was shown before (the grid keeps its
// current cell when the rows of another work replace its rows).
void WorkScreen::showStudent(int row) {
  // A row outside the list, such as -1 for an empty grid, clears the RGA and selects the first
  // grade option, "nothing chosen".
  if (row >= 0 && row < int(students_.size())) {
    rga_->edit()->setText(students_[size_t(row)].rga);
    grade_->setCurrentIndex(gradeIndex(students_[size_t(row)].conceito));
  } else {
    rga_->edit()->clear();
    grade_->setCurrentIndex(0);
  }
}

void WorkScreen::showMember(int row) {
  if (row >= 0 && row < int(members_.size())) {
    cpf_->edit()->setText(members_[size_t(row)].cpf);
    memberName_->setText(members_[size_t(row)].nome);
  } else {
    cpf_->edit()->clear();
    memberName_->clear();
  }
}

// Called after every student write and on "&Cancelar": it reloads from the database, refills the
// grid and leaves typing mode.
void WorkScreen::refreshStudents() {
  students_ = hasRecord() ? workStudents(database(), key()) : std::vector<WorkStudent>{};
  std::vector<QStringList> rows;
  for (const WorkStudent& s : students_) rows.push_back({s.rga, s.conceito, s.nome});
  fillGrid(studentGrid_, rows);
  showStudent(studentGrid_->currentRow());
  setStudentEditing(0);
}

void WorkScreen::refreshBoard() {
  members_ = hasRecord() ? board(database(), key()) : std::vector<Member>{};
  std::vector<QStringList> rows;
  for (const Member& m : members_) rows.push_back({m.cpf, m.nome});
  fillGrid(boardGrid_, rows);
  showMember(boardGrid_->currentRow());
  setBoardEditing(false);
}

// The upper, student and board groups are used one at a time: while a student row or a member is
// typed, the work's own buttons and the other page wait.
void WorkScreen::enableMainButtons(bool on) {
  // Remembers exactly the buttons it disables, so that re-enabling them later does not turn on
  // buttons the base had already disabled. The navigator buttons are recognised by a '<' or '>' in
  // their caption.
  if (!on) {
    mainDisabled_.clear();
    for (const char* c : {"&Novo", "&Editar", "E&xcluir", "C&onsultar", "&Resumo", "&Sair"})
      if (QPushButton* b = button(c); b && b->isEnabled()) {
        b->setEnabled(false);
        mainDisabled_ << b;
      }
    for (QPushButton* b : findChildren<QPushButton*>())
      if ((b->text().contains('<') || b->text().contains('>')) && b->isEnabled()) {
        b->setEnabled(false);
        mainDisabled_ << b;
      }
  } else {
    for (QPushButton* b : mainDisabled_) b->setEnabled(true);
    mainDisabled_.clear();
  }
}

// Mode 0 is browsing, mode 1 is a new student (RGA and grade are typed), and mode 2 is a grade
// change (grade only). For example, mode 2 shows "&Gravar" and "&Cancelar", disables the RGA, the
// grid, "E&xcluir" and all board buttons, and enables the grade.
void WorkScreen::setStudentEditing(int mode) {
  const bool was = studentMode_ != 0;
  studentMode_ = mode;
  const bool browsing = state() == State::Browse && hasRecord();
  pageButton(kStudents, 1)->setText(mode ? "&Gravar" : "&Incluir");
  pageButton(kStudents, 2)->setText(mode ? "&Cancelar" : "&Editar");
  pageButton(kStudents, 1)->setEnabled(browsing && !boardEditing_);
  pageButton(kStudents, 2)->setEnabled(browsing && !boardEditing_ && (mode || !students_.empty()));
  pageButton(kStudents, 3)->setEnabled(browsing && !boardEditing_ && !mode && !students_.empty());
  rga_->setEnabled(mode == 1);
  grade_->setEnabled(mode != 0);
  studentGrid_->setEnabled(mode == 0);
  for (int i = 1; i <= 3; ++i) pageButton(kBoard, i)->setEnabled(browsing && !mode);
  // The main buttons are switched only on entering or leaving typing, so the list of disabled
  // buttons is taken once and restored once.
  if (mode && !was) enableMainButtons(false);
  else if (!mode && was) enableMainButtons(true);
}

// The board works the same way as the students. The copy button stays off while a member is typed,
// and the students' "&Editar" and "E&xcluir" also need at least one student row.
void WorkScreen::setBoardEditing(bool on) {
  const bool was = boardEditing_;
  boardEditing_ = on;
  const bool browsing = state() == State::Browse && hasRecord();
  pageButton(kBoard, 1)->setText(on ? "&Gravar" : "&Incluir");
  pageButton(kBoard, 2)->setText(on ? "&Cancelar" : "&Excluir");
  pageButton(kBoard, 1)->setEnabled(browsing && !studentMode_);
  pageButton(kBoard, 2)->setEnabled(browsing && !studentMode_ && (on || !members_.empty()));
  pageButton(kBoard, 3)->setEnabled(browsing && !studentMode_ && !on);
  cpf_->setEnabled(on);
  boardGrid_->setEnabled(!on);
  for (int i = 1; i <= 3; ++i) pageButton(kStudents, i)->setEnabled(browsing && !on && (i == 1 || !students_.empty()));
  if (on && !was) enableMainButtons(false);
  else if (!on && was) enableMainButtons(true);
}

// "&Gravar" adds a student in mode 1 and changes the grade in mode 2. `shown` is the loaded grade
// for that RGA; in mode 2 it is always found, which lets changeGrade spot another workstation's
// change.
void WorkScreen::studentFirst() {
  if (state() != State::Browse || !hasRecord()) return;
  if (studentMode_ == 0) {  // "&Incluir"
    rga_->edit()->clear();
    grade_->setCurrentIndex(0);
    setStudentEditing(1);
    rga_->setFocus();
    return;
  }
  // "&Gravar"
  const QString rga = ui::unmasked(rga_->edit()->text());
  std::optional<QString> shown;  // the grade the clerk read, for a change
  for (const WorkStudent& s : students_)
    if (s.rga == rga) shown = s.conceito;
  try {
    if (studentMode_ == 1) addStudent(database(), context().session, key(), rga, grade_->currentText());
    else
      changeGrade(database(), context().session, key(), rga, grade_->currentText(),
                  context().connections.config().gradeGuardExemptCourses(), shown);
  } catch (...) {
    const std::exception_ptr ep = std::current_exception();
    ui::reportWriteError("TRAB_ALUNO", data::DataEvent::CachedChanges, ep, this);
    if (db::changedOrRemovedByAnother(ep)) refreshStudents();  // nothing was written: the rows as they now stand
    return;
  }
  refreshStudents();
}

void WorkScreen::studentSecond() {
  // "&Cancelar" reloads the rows, which drops whatever was typed. Otherwise the current row's
  // grade is opened for change.
  if (studentMode_ != 0) return refreshStudents();  // "&Cancelar"
  const int row = studentGrid_->currentRow();
  if (row < 0 || row >= int(students_.size())) return;
  showStudent(row);
  setStudentEditing(2);
  grade_->setFocus();
}

void WorkScreen::removeStudentRow() {
  const int row = studentGrid_->currentRow();
  if (studentMode_ != 0 || row < 0 || row >= int(students_.size())) return;
  // The row is removed unless the answer to the question is "N". If the removal fails, the grid
  // keeps its rows as they were.
  if (ui::Pergunta("Deseja realmente Excluir o registro ?") == "N") return;
  try {
    removeStudent(database(), context().session, key(), students_[size_t(row)].rga);
  } catch (...) {
    ui::reportWriteError("TRAB_ALUNO", data::DataEvent::CachedChanges, std::current_exception(), this);
    return;
  }
  refreshStudents();
}

// If addMember refuses the member, for example with kAlreadyOnBoard, the error is reported and the
// typed CPF stays open for correction.
void WorkScreen::boardFirst() {
  if (state() != State::Browse || !hasRecord()) return;
  if (!boardEditing_) {  // "&Incluir"
    cpf_->edit()->clear();
    memberName_->clear();
    setBoardEditing(true);
    cpf_->setFocus();
    return;
  }
  try {
    addMember(database(), context().session, key(), ui::unmasked(cpf_->edit()->text()));
  } catch (...) {
    ui::reportWriteError("BANCA", data::DataEvent::CachedChanges, std::current_exception(), this);
    return;
  }
  refreshBoard();
}

void WorkScreen::boardSecond() {
  // "&Cancelar" reloads the board. Otherwise the current member is removed after the question.
  if (boardEditing_) return refreshBoard();  // "&Cancelar"
  const int row = boardGrid_->currentRow();
  if (row < 0 || row >= int(members_.size())) return;
  if (ui::Pergunta("Deseja realmente Excluir o registro ?") == "N") return;
  try {
    removeMember(database(), context().session, key(), members_[size_t(row)].cpf);
  } catch (...) {
    ui::reportWriteError("BANCA", data::DataEvent::CachedChanges, std::current_exception(), this);
    return;
  }
  refreshBoard();
}

// Opens the "TFrmEsctrab" entry with the work's key as the args that boardCopy reads. That dialog
// runs modally, so the reload that follows shows whatever it copied.
void WorkScreen::copyBoard() {
  if (state() != State::Browse || !hasRecord()) return;
  ui::OpenContext ctx = context();
  ctx.parent = this;
  ctx.args = {{"curso", key().curso}, {"ano", key().ano}, {"semestre", key().sem}, {"trabalho", key().cod}};
  ui::ScreenRegistry::instance().open("TFrmEsctrab", ctx);
  refreshBoard();
}

// The dialog shows the abstract as loaded. On "&Gravar" it saves with that loaded text as `shown`,
// so nothing is written if another workstation changed the abstract in the meantime. "&Sair"
// writes nothing.
void WorkScreen::editAbstract() {
  if (state() != State::Browse || !hasRecord()) return;
  QDialog d(this);
  d.setWindowTitle("Resumo");
  auto* lay = new QVBoxLayout(&d);
  auto* text = new QPlainTextEdit(&d);
  text->setObjectName("TRAB_RESUMO");
  text->setPlainText(current().value("TRAB_RESUMO").text());
  lay->addWidget(text);
  auto* buttons = new QDialogButtonBox(&d);
  auto* save = buttons->addButton("&Gravar", QDialogButtonBox::AcceptRole);
  buttons->addButton("&Sair", QDialogButtonBox::RejectRole);
  save->setAutoDefault(false);
  lay->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, &d, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, &d, &QDialog::reject);
  d.resize(600, 400);
  if (d.exec() != QDialog::Accepted) return;
  const WorkKey k = key();
  try {
    saveAbstract(database(), context().session, k, current().value("TRAB_RESUMO").text(), text->toPlainText());
  } catch (...) {
    const std::exception_ptr ep = std::current_exception();
    ui::reportWriteError("TRABALHO", data::DataEvent::Save, ep, this);
    // Nothing was written; another workstation's abstract is what the next "&Resumo" shows.
    if (db::changedOrRemovedByAnother(ep)) load(keyTexts(k));
    return;
  }
  // Reloading the record makes current() hold the new abstract, which the next "&Resumo" shows.
  load(keyTexts(k));
}

// ---- "Banca": the previous board ----

BoardCopyDialog::BoardCopyDialog(const ui::OpenContext& ctx, const WorkKey& key, const WorkKey& previous)
    : QDialog(ctx.parent), ctx_(ctx), key_(key) {
  // Lists the previous board's members read-only. The context and the key are kept for confirm.
  setWindowTitle("Banca");
  auto* lay = new QVBoxLayout(this);
  lay->addWidget(new QLabel(QStringLiteral("Banca anterior: trabalho %1 da turma %2/%3")
                                .arg(previous.cod).arg(previous.ano).arg(previous.sem), this));
  grid_ = makeGrid({"CPF", "Nome"}, this);
  std::vector<QStringList> rows;
  for (const Member& m : board(ctx.connections.main(), previous)) rows.push_back({m.cpf, m.nome});
  fillGrid(grid_, rows);
  lay->addWidget(grid_, 1);
  auto* bar = new QHBoxLayout;
  auto* ok = new QPushButton("&Confirmar", this);
  auto* out = new QPushButton("&Sair", this);
  ok->setAutoDefault(false);
  out->setAutoDefault(false);
  bar->addStretch();
  bar->addWidget(ok);
  bar->addWidget(out);
  lay->addLayout(bar);
  connect(ok, &QPushButton::clicked, this, &BoardCopyDialog::confirm);
  connect(out, &QPushButton::clicked, this, &QDialog::reject);
  resize(520, 320);
}

void BoardCopyDialog::confirm() {
  try {
    // Members already on this board are skipped, so the count can be lower than the number of rows
    // shown. For example, a previous board of three that includes this work's supervisor adds two.
    copied_ = copyPreviousBoard(ctx_.connections.main(), ctx_.session, key_);
  } catch (...) {
    ui::reportWriteError("BANCA", data::DataEvent::CachedChanges, std::current_exception(), this);
    // After a failure the dialog stays open and nothing is counted.
    return;
  }
  ui::Mensagem(QString::number(copied_) + " professor(es) da banca anterior incluído(s).");
  accept();
}

}  // namespace students::theses

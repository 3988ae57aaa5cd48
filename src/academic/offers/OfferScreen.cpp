/*
 * Maintains the classes of one offer list, with a second page for each class's professors and
 * their timetable. declaration builds the spec from the open arguments, and list rebuilds the same
 * OfferList from those arguments for every rule call. The class grid drives the rest: each return
 * to browse state reloads the professors of the current class and selects the first one, and each
 * change of current professor reloads its timetable. Professor entry is a separate mode, switched
 * by setProfessorEditing and ended by any state change away from browse. updateButtons derives
 * each page button's state from that mode and the screen state. The save hooks pad the discipline,
 * fill the module, number the class inside the save's transaction, and build the log and queue
 * entries.
 */
#include "academic/offers/OfferScreen.h"

#include "data/ops/ReferenceLookups.h"
#include "academic/professors/ProfessorRules.h"
#include "db/Decimal.h"
#include "db/Query.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"
#include "ui/Fields.h"
#include "ui/QueryModel.h"
#include "ui/WriteErrors.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableView>
#include <QVBoxLayout>

namespace academic::offers {

using Kind = ui::MaintenanceField::Kind;
using F = ui::MaintenanceField;

namespace {
// Builds a read-only grid with single-row selection over a QueryModel; rows are picked, never
// edited in place.
QTableView* makeGrid(ui::QueryModel* model, QWidget* parent, const QString& name) {
  auto* g = new QTableView(parent);
  g->setObjectName(name);
  g->setModel(model);
  g->setSelectionBehavior(QAbstractItemView::SelectRows);
  g->setSelectionMode(QAbstractItemView::SingleSelection);
  g->setEditTriggers(QAbstractItemView::NoEditTriggers);
  g->horizontalHeader()->setStretchLastSection(true);
  return g;
}
}  // namespace

// Only a tipoLista of exactly "N" selects the credit-recognition caption; any other value, or
// none, means the offer list. The detail grid binds :p0 to :p5 from parentArgs in order, so
// LSTO_TURANO takes "ano", LSTO_TURSEM "semestre", LSTO_ANO "anoOferta" and LSTO_SEMESTRE
// "semOferta". list uses the same mapping.
ui::MaintenanceSpec OfferScreen::declaration(const ui::OpenContext& ctx) {
  const bool offer = ctx.args.value("tipoLista", "S").toString() != "N";
  ui::MaintenanceSpec m;
  m.screenClass = "TFrmCadOferta";
  m.caption = offer ? "Inclusão de disciplinas na lista de Oferta"
                    : "Inclusão de disciplinas para Aproveitamento de Créditos ou Dispensa";
  m.table = "LISTA_OFERTA";
  m.keyColumns = {"LSTO_CURSO", "LSTO_TURANO", "LSTO_TURSEM", "LSTO_ANO", "LSTO_SEMESTRE", "LSTO_DISC", "LSTO_TURMA"};
  m.fields = {
      F{.column = "LSTO_CURSO", .hidden = true},
      F{.column = "LSTO_TURANO", .hidden = true},
      F{.column = "LSTO_TURSEM", .hidden = true},
      F{.column = "LSTO_ANO", .hidden = true},
      F{.column = "LSTO_SEMESTRE", .hidden = true},
      F{.column = "LSTO_SEQ", .hidden = true},
      F{.column = "LSTO_OFERTADA", .hidden = true},
      F{.column = "LSTO_DISC", .label = "Disciplina", .maxLength = 11, .upper = true, .lookupScreen = "TFrmConEst",
        .lookupColumn = "EST_DISC", .lookupName = "select disc_nome from disciplina where disc_cod = :v",
        .lockedOnEdit = true},
      F{.column = "LSTO_TURMA", .label = "Turma", .maxLength = 3, .readOnly = true, .sameRow = true},
      F{.column = "LSTO_INSTITUICAO", .label = "Instituição", .maxLength = 2, .kind = Kind::Choice,
        .lockedOnEdit = true, .initial = "01"},
      F{.column = "LSTO_PRATEORICA", .label = "Tipo", .maxLength = 1, .kind = Kind::Choice,
        .options = {"T - Teórica", "P - Prática"}, .sameRow = true, .lockedOnEdit = true, .initial = "T"},
      F{.column = "LSTO_MODULO", .label = "Módulo", .maxLength = 3, .kind = Kind::Integer},
      F{.column = "LSTO_QTDE", .label = "Qtde Vagas ", .maxLength = 4, .kind = Kind::Integer, .sameRow = true}};
  // Lists the two columns a change writes, the same two that classChange compares and that the
  // queue entry carries.
  m.writtenColumns = {"LSTO_QTDE", "LSTO_MODULO"};
  m.status = {.inserting = "Incluindo a Turma...", .saving = "Gravando a Turma...", .editing = "Alterando a Turma...",
              .cancelling = "Cancelando...", .deleting = "Excluindo a Turma..."};
  m.detail = ui::DetailGrid{
      .parentColumns = {"LSTO_CURSO", "LSTO_TURANO", "LSTO_TURSEM", "LSTO_ANO", "LSTO_SEMESTRE", "LSTO_OFERTADA"},
      .parentArgs = {"curso", "ano", "semestre", "anoOferta", "semOferta", "tipoLista"},
      .select = "Select lista_oferta.*, disc_nome, disc_ch from Lista_oferta, disciplina where lsto_disc = disc_cod "
                "and lsto_curso = :p0 and lsto_turano = :p1 and lsto_tursem = :p2 and lsto_ano = :p3 "
                "and lsto_semestre = :p4 and lsto_ofertada = :p5",
      .orderBy = "disc_nome, lsto_disc, lsto_turma",
      .columns = {{"LSTO_DISC", "Cód. Disc.", 11}, {"DISC_CH", "C.H.", 4}, {"DISC_NOME", "Nome da Disciplina", 40},
                  {"LSTO_TURMA", "Turma", 5}, {"LSTO_QTDE", "Qtde Vagas", 5}, {"LSTO_MODULO", "Módulo", 5}}};
  return m;
}

// The base class is built from declaration before this body runs. The page, models and buttons
// below exist only after that, which is why onStateChanged first tests pageButtons_.
OfferScreen::OfferScreen(const ui::OpenContext& ctx) : MaintenanceScreen(declaration(ctx), ctx) {
  const OfferList l = list();
  QString title = windowTitle();
  const QString level = courseLevelName(database(), l.curso);
  if (!level.isEmpty()) title += "   -   " + level;
  setWindowTitle(title);

  // Fills the institution options from the institution table at open; the declaration gives this
  // field no options of its own.
  setFieldOptions("LSTO_INSTITUICAO", institutionItems(database()));

  auto* page = new QWidget(this);
  auto* lay = new QVBoxLayout(page);
  lay->addWidget(new QLabel(l.ofertada == "N" ? "Disciplinas que farão parte da Lista"
                                              : "Disciplinas Ofertadas no Semestre ( Lista de Oferta)", page));
  profModel_ = new ui::QueryModel({{"PDSC_TURMA", "Turma", 5}, {"PDSC_PROF", "CPF", 11}, {"PDSC_CH", "C.H.", 6},
                                   {"DOC_NOME", "Nome do professor", 40}},
                                  this);
  profGrid_ = makeGrid(profModel_, page, "professores");
  lay->addWidget(profGrid_, 1);
  auto* form = new QFormLayout;
  // The CPF picker opens with this screen's context stripped of mode and arguments, so it does not
  // inherit the offer list's values.
  profCpf_ = new ui::LookupField(
      "TFrmConDoc", "DOC_CPF",
      [this] {
        ui::OpenContext c = context();
        c.mode.clear();
        c.args.clear();
        return c;
      },
      page);
  profCpf_->setObjectName("PDSC_PROF");
  profCpf_->edit()->setMaxLength(11);
  auto* profName = new QLabel(page);
  auto* cpfRow = new QHBoxLayout;
  cpfRow->addWidget(profCpf_);
  cpfRow->addWidget(profName, 1);
  form->addRow("CPF", cpfRow);
  profHours_ = new QLineEdit(page);
  profHours_->setObjectName("PDSC_CH");
  // Accepts up to seven digits, then an optional comma or dot with up to two decimals, such as
  // "40,5"; parseMoney reads the text on save.
  profHours_->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,7}([,.][0-9]{0,2})?"), profHours_));
  form->addRow("C.H.", profHours_);
  lay->addLayout(form);
  // The name follows the typed CPF; a CPF that is no professor is refused on leaving.
  connect(profCpf_->edit(), &QLineEdit::textChanged, this, [this, profName](const QString& t) {
    profName->setText(t.trimmed().isEmpty() ? QString() : data::ops::professorName(database(), t));
  });
  connect(profCpf_->edit(), &QLineEdit::editingFinished, this, [this] {
    // Checked only while a professor is being added, so leaving a blank field, or leaving it
    // outside entry mode, does nothing.
    if (!profEditing_ || profCpf_->edit()->text().trimmed().isEmpty()) return;
    if (!data::ops::professorExists(database(), profCpf_->edit()->text())) {
      profCpf_->edit()->clear();
      ui::showError("Docente não cadastrado!", this);
      profCpf_->edit()->setFocus();
    }
  });
  horModel_ = new ui::QueryModel({{"HOR_DIASEM", "Dia", 4}, {"HOR_HORAINI", "Hora Ini.", 5}, {"HOR_HORAFIN", "Hora fim", 5},
                                  {"HOR_DTINI", "Dt.Início", 10}, {"HOR_DTFIN", "Dt. Fim", 10}, {"HOR_LOCAL", "Local", 25},
                                  {"HOR_CH", "C.H.", 4}},
                                 this);
  horGrid_ = makeGrid(horModel_, page, "horario");
  lay->addWidget(horGrid_, 1);
  auto* bar = new QHBoxLayout;
  // The captions, '&' mnemonics included, double as the keys of pageButtons_; the connects below
  // and updateButtons look buttons up by the same strings.
  for (const char* c : {"No&vo", "Gra&var Docente", "&Excluir Docente", "Adicionar/Alterar  &Horário", "Aprovação da Lista",
                        "Relação Prática/Teórica"}) {
    auto* b = new QPushButton(QString::fromUtf8(c), page);
    b->setAutoDefault(false);
    pageButtons_.insert(QString::fromUtf8(c), b);
    bar->addWidget(b);
  }
  bar->addStretch();
  lay->addLayout(bar);
  connect(pageButtons_["No&vo"], &QPushButton::clicked, this, &OfferScreen::newProfessor);
  connect(pageButtons_["Gra&var Docente"], &QPushButton::clicked, this, &OfferScreen::saveProfessor);
  connect(pageButtons_["&Excluir Docente"], &QPushButton::clicked, this, &OfferScreen::removeProfessor);
  connect(pageButtons_["Adicionar/Alterar  &Horário"], &QPushButton::clicked, this, &OfferScreen::openTimetable);
  connect(pageButtons_["Aprovação da Lista"], &QPushButton::clicked, this, &OfferScreen::openResolution);
  addPage("Docentes", page);
  // A new current professor reloads the timetable. reloadProfessors also calls reloadTimetable
  // directly, to cover the case where no row gets selected.
  connect(profGrid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { reloadTimetable(); });
  // Starts with entry mode off and loads the professors of whichever class is current at open.
  setProfessorEditing(false);
  reloadProfessors();
}

// Rebuilt from the open arguments on every call. The course is trimmed, missing numbers read as 0,
// and tipoLista defaults to "S".
OfferList OfferScreen::list() const {
  const QVariantMap& a = context().args;
  return {a.value("curso").toString().trimmed(), a.value("ano").toInt(),        a.value("semestre").toInt(),
          a.value("anoOferta").toInt(),          a.value("semOferta").toInt(), a.value("tipoLista", "S").toString()};
}

// No record (an empty list) gives no class; otherwise the discipline and class code come trimmed
// from the current row.
std::optional<ClassKey> OfferScreen::currentClass() const {
  if (!hasRecord()) return std::nullopt;
  return ClassKey{list(), current().value("LSTO_DISC").trimmed(), current().value("LSTO_TURMA").trimmed()};
}

QString OfferScreen::currentProfessor() const {
  const QModelIndex i = profGrid_->currentIndex();
  // A current index past the loaded rows gives no professor, because the model fetches rows only
  // as the grid scrolls.
  if (!i.isValid() || i.row() >= profModel_->loadedRows()) return {};
  return profModel_->rowAt(i.row())["PDSC_PROF"].trimmed();
}

int OfferScreen::intakeVacancies() const {
  return offers::intakeVacancies(database(), list());
}

QPushButton* OfferScreen::pageButton(const QString& caption) const { return pageButtons_.value(caption); }

// Without a class, both grids are emptied. With a class, the first professor is selected, and the
// timetable is reloaded explicitly; a class with no professors selects no row, and that reload
// clears the timetable.
void OfferScreen::reloadProfessors() {
  const auto k = currentClass();
  if (!k) {
    profModel_->clear();
    horModel_->clear();
    updateButtons(state());
    return;
  }
  profModel_->setQuery(classProfessors(database(), *k));
  if (profModel_->loadedRows() > 0) profGrid_->selectRow(0);
  reloadTimetable();
  updateButtons(state());
}

void OfferScreen::reloadTimetable() {
  const auto k = currentClass();
  const QString prof = currentProfessor();
  // No class or no professor leaves the timetable grid empty.
  if (!k || prof.isEmpty()) return horModel_->clear();
  horModel_->setQuery(professorTimetable(database(), *k, prof));
}

void OfferScreen::setProfessorEditing(bool on) {
  profEditing_ = on;
  profCpf_->setEnabled(on);
  profHours_->setEnabled(on);
  updateButtons(state());
}

// Works only in browse state. The hours field starts from the discipline's stored hours and is
// empty when the discipline has none.
void OfferScreen::newProfessor() {
  if (state() != State::Browse) return;
  const auto k = currentClass();
  if (!k) return ui::showError(kNoClass, this);
  profCpf_->edit()->clear();
  profHours_->setText(disciplineHours(database(), k->disc));
  setProfessorEditing(true);
  profCpf_->edit()->setFocus();
}

bool OfferScreen::saveProfessor() {
  const auto k = currentClass();
  if (!profEditing_ || !k) return false;
  const QString cpf = profCpf_->edit()->text().trimmed();
  const QString hoursText = profHours_->text().trimmed();
  // Blank hours become a null Value so that checkProfessor refuses them; hours.decimal() below is
  // reached only after that check has passed.
  const db::Value hours = hoursText.isEmpty() ? db::Value() : db::Value(ui::parseMoney(hoursText));
  if (auto r = checkProfessor(database(), cpf, hours)) {
    ui::showError(r->text, this);
    (r->column == "PDSC_CH" ? static_cast<QWidget*>(profHours_) : profCpf_->edit())->setFocus();
    return false;
  }
  try {
    addProfessor(database(), context().session, *k, cpf, hours.decimal());
  } catch (...) {
    ui::reportWriteError("PROF_DISC", data::DataEvent::Save, std::current_exception(), this);
    return false;
  }
  // Entry ends before the reload. The reload selects the first row, then the loop selects the row
  // of the CPF just added, if that row is loaded.
  setProfessorEditing(false);
  reloadProfessors();
  for (int i = 0; i < profModel_->loadedRows(); ++i)
    if (profModel_->rowAt(i)["PDSC_PROF"].trimmed() == cpf) profGrid_->selectRow(i);
  return true;
}

// Needs browse state, a current class, a selected professor and the user's confirmation; an answer
// of "N" stops here. On success the professor list reloads, which also refreshes the timetable.
bool OfferScreen::removeProfessor() {
  const auto k = currentClass();
  const QString prof = currentProfessor();
  if (state() != State::Browse || !k || prof.isEmpty()) return false;
  if (ui::Pergunta("Deseja realmente Excluir o registro ?") == "N") return false;
  try {
    offers::removeProfessor(database(), context().session, *k, prof);
  } catch (...) {
    ui::reportWriteError("PROF_DISC", data::DataEvent::Remove, std::current_exception(), this);
    return false;
  }
  reloadProfessors();
  return true;
}

void OfferScreen::openTimetable() {
  const auto k = currentClass();
  const QString prof = currentProfessor();
  // The timetable dialog needs both a class and a selected professor.
  if (!k || prof.isEmpty()) return ui::showError(kTimetableNeedsProfessor, this);
  // The dialog gets this screen's context, with its course and term arguments, plus the class and
  // professor. The timetable is reloaded once open returns.
  ui::OpenContext c = context();
  c.parent = this;
  c.args.insert("disc", k->disc);
  c.args.insert("turma", k->turma);
  c.args.insert("prof", prof);
  // A screen that cannot be opened gives the not-available message and skips the reload.
  if (!ui::ScreenRegistry::instance().open("TFrmCadHor", c)) return ui::Mensagem(ui::kNotAvailable);
  reloadTimetable();
}

void OfferScreen::openResolution() {
  // The resolution can be entered only once the class grid has at least one row.
  if (grid()->model()->rowCount() == 0) return ui::showError(kResolutionNeedsClasses, this);
  ui::OpenContext c = context();
  c.parent = this;
  if (!ui::ScreenRegistry::instance().open("TFrmCadResOferta", c)) ui::Mensagem(ui::kNotAvailable);
}

// A new class takes the list's key values and, as its default, the intake class's vacancies.
void OfferScreen::onNew(ui::Record& values) {
  const OfferList l = list();
  values["LSTO_CURSO"] = l.curso;
  values["LSTO_TURANO"] = l.turano;
  values["LSTO_TURSEM"] = l.tursem;
  values["LSTO_ANO"] = l.ano;
  values["LSTO_SEMESTRE"] = l.semestre;
  values["LSTO_OFERTADA"] = l.ofertada;
  values["LSTO_QTDE"] = intakeVacancies();
}

// Runs only when the cursor leaves the discipline during an insert. The padded code is written
// back into the field first. A refused discipline empties the field, and the Refusal is thrown for
// the screen to show. An accepted one resets the vacancies to the intake count and moves the
// cursor there.
void OfferScreen::fieldLeft(const QString& column) {
  if (column != "LSTO_DISC" || state() != State::Insert) return;
  const QString disc = padDiscipline(fieldText("LSTO_DISC"));
  if (disc.isEmpty()) return;
  setFieldText("LSTO_DISC", disc);
  if (auto r = checkClassDiscipline(database(), list().curso, disc)) {
    setFieldText("LSTO_DISC", {});
    throw *r;
  }
  setFieldValue("LSTO_QTDE", intakeVacancies());
  focusField("LSTO_QTDE");
}

// Only the discipline column gets picker arguments: this list's course and the mode string.
QVariantMap OfferScreen::pickerArgs(const QString& column) const {
  if (column != "LSTO_DISC") return {};
  // The structure browse locked on this course.
  QVariantMap a;
  a["curso"] = list().curso;
  a["modo"] = "BloqueiaCurso";
  return a;
}

// On insert the discipline is padded. A course whose third character is not "1" gets module 0 when
// the field is blank. A specialisation course keeps null, so checkClass asks for the module.
void OfferScreen::prepare(ui::Record& values, bool inserting) {
  if (!inserting) return;
  values["LSTO_DISC"] = padDiscipline(values.value("LSTO_DISC").text());
  if (list().curso.mid(2, 1) != "1" && values.value("LSTO_MODULO").isNull()) values["LSTO_MODULO"] = 0;
}

// Checks the typed values first. The database check of the discipline runs only on insert, since
// the discipline is locked on edit.
void OfferScreen::validate(const ui::Record& values, bool inserting) {
  if (auto r = checkClass(list().curso, values)) throw *r;
  if (inserting)
    if (auto r = checkClassDiscipline(database(), list().curso, values.value("LSTO_DISC").text()))
      throw *r;
}

void OfferScreen::insertRecord(db::Database& db, ui::Record& values) {
  // The sequence is counted in the save's own transaction, over both lists of the term.
  const QString kind = values.value("LSTO_PRATEORICA").trimmed();
  const int seq = nextClassSequence(db, list(), values.value("LSTO_DISC").text(), kind);
  values["LSTO_SEQ"] = seq;
  // Kind and sequence form the class code: kind "P" with sequence 3 gives "P3". A sequence past 99
  // has already thrown in nextClassSequence.
  values["LSTO_TURMA"] = classCode(kind, seq);
  ui::MaintenanceScreen::insertRecord(db, values);
}

// Locks discipline, institution and kind, so they keep their inserted values when the class is
// edited.
void OfferScreen::beforeEdit(const ui::Record&) {
  for (const char* c : {"LSTO_DISC", "LSTO_INSTITUICAO", "LSTO_PRATEORICA"}) setFieldLocked(c, true);
}

// Refuses to remove a class that has any professor; with no current class the check is skipped.
void OfferScreen::beforeDelete(const ui::Record&) {
  if (const auto k = currentClass(); k && professorCount(database(), *k) > 0) throw ui::Refusal(kClassHasProfessors);
}

// Every load of a class (a click or arrow key in the class grid, a save, a removal) comes back to
// browse state: the professors and their timetable follow the class shown.
void OfferScreen::onStateChanged(State s) {
  // Until the constructor has filled pageButtons_, the professor widgets are not built, so state
  // changes arriving before then are ignored.
  if (pageButtons_.isEmpty()) return;
  // Leaving browse state drops any professor entry in progress without saving it.
  if (s != State::Browse) {
    profEditing_ = false;
    profCpf_->setEnabled(false);
    profHours_->setEnabled(false);
    updateButtons(s);
  } else {
    reloadProfessors();
  }
}

// Browse state and entry mode decide every button. Novo, Horário and the approval button work only
// outside entry, Gravar only inside it, and Excluir also needs a loaded professor. The professor
// grid is locked during entry, so the selection cannot move under the typed values.
void OfferScreen::updateButtons(State s) {
  const bool browsing = s == State::Browse;
  const bool hasClass = browsing && hasRecord();
  const bool hasProf = hasClass && profModel_->loadedRows() > 0;
  pageButtons_["No&vo"]->setEnabled(browsing && !profEditing_);
  pageButtons_["Gra&var Docente"]->setEnabled(browsing && profEditing_);
  pageButtons_["&Excluir Docente"]->setEnabled(hasProf && !profEditing_);
  pageButtons_["Adicionar/Alterar  &Horário"]->setEnabled(browsing && !profEditing_);
  pageButtons_["Aprovação da Lista"]->setEnabled(browsing && !profEditing_);
  pageButtons_["Relação Prática/Teórica"]->setEnabled(false);
  profGrid_->setEnabled(browsing && !profEditing_);
  horGrid_->setEnabled(browsing);
}

// Removals ('E') take the key from the before row; other operations take it from the after row. A
// change ('A') with no difference found by classChange produces nothing. Otherwise a change logs
// its text and queues type "2" with the changed columns, each typed 'I'. Insert and removal log
// discipline, class and vacancies, and queue "1" for insert or "3" otherwise. Queue entries are
// made only when the course has a replication centre.
ui::WriteEntries OfferScreen::writeEntries(QChar op, const ui::Record& before, const ui::Record& after) const {
  ui::WriteEntries out;
  const ui::Record& row = op == 'E' ? before : after;
  const ClassKey k{list(), row.value("LSTO_DISC").trimmed(), row.value("LSTO_TURMA").trimmed()};
  const auto centre = replicatedCentre(database(), k.list.curso);
  if (op == 'A') {
    const ClassChange c = classChange(before, after);
    if (c.text.isEmpty()) return out;
    out.log.push_back({op, "Lista_Oferta", c.text, classKeyText(k)});
    if (centre) {
      data::QueueEntry e = classQueue("2", k, *centre);
      e.columns = c.columns;
      e.columnTypes = QString(c.columns.size(), 'I');
      e.values = c.values;
      out.queue.push_back(e);
    }
    return out;
  }
  const QString text = QStringList{row.value("LSTO_DISC").trimmed(), row.value("LSTO_TURMA").trimmed(),
                                   row.value("LSTO_QTDE").trimmed()}
                           .join(" ");
  out.log.push_back({op, "Lista_Oferta", text, classKeyText(k)});
  if (centre) out.queue.push_back(classQueue(op == 'I' ? "1" : "3", k, *centre));
  return out;
}

}  // namespace academic::offers

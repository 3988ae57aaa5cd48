/*
 * Maintenance screen for one course, with two extra pages: areas of concentration and the research
 * lines of the selected area. The base screen's hooks handle the course: onNew, prepare, validate,
 * writeEntries, afterWrite, beforeRowRemoved, onStateChanged and fieldLeft. For a saved course,
 * area and line actions write to the database at once. While a course is being inserted, areas
 * stay in areas_ and lines in pendingLines_ until afterWrite saves them in the insert's
 * transaction. areaRow_, lineRow_, lastCode_ and the two editing flags are shared by the page
 * handlers and must stay in step with the grids.
 */
#include "academic/courses/CourseScreen.h"

#include "ui/Application.h"
#include "ui/Dialogs.h"
#include "ui/Fields.h"
#include "ui/WriteErrors.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace academic::courses {

using ui::MaintenanceField;
using Kind = ui::MaintenanceField::Kind;

namespace {
// Button keys are a page prefix plus the caption, so the two pages can reuse the same captions.
const QString kArea = "area", kLine = "linha";
const QString kCoursePage = "Curso", kAreaPage = "Área de Concentração", kLinePage = "Linha de Pesquisa";

// Read-only grids with single whole-row selection; the forms below them are edited instead.
QTableWidget* makeGrid(const QStringList& captions, QWidget* parent) {
  auto* g = new QTableWidget(0, int(captions.size()), parent);
  g->setHorizontalHeaderLabels(captions);
  g->setSelectionBehavior(QAbstractItemView::SelectRows);
  g->setSelectionMode(QAbstractItemView::SingleSelection);
  g->setEditTriggers(QAbstractItemView::NoEditTriggers);
  g->horizontalHeader()->setStretchLastSection(true);
  return g;
}

// Both helpers place the field on the course page; choice fields may also be locked once the
// course exists.
MaintenanceField text(const char* column, const char* label, int width) {
  return {.column = column, .label = label, .maxLength = width, .page = kCoursePage};
}
MaintenanceField choice(const char* column, const char* label, bool lockedOnEdit) {
  return {.column = column, .label = label, .kind = Kind::Choice, .page = kCoursePage, .lockedOnEdit = lockedOnEdit};
}
}  // namespace

ui::MaintenanceSpec CourseScreen::declaration(const QString& mode) {
  ui::MaintenanceSpec d;
  d.screenClass = "TFrmCadCur";
  d.caption = mode == "E" ? "Cadastro de Curso de Especialização" : "Cadastro de Programa de Mestrado/Doutorado";
  d.table = "CURSO";
  d.keyColumns = {"CUR_COD"};
  d.browseScreen = "TFrmConCur";
  d.navigator = true;
  MaintenanceField code = text("CUR_COD", "Código", 8);
  // The code comes from generateCourseCode in fieldLeft and prepare.
  code.readOnly = true;  // generated, never typed
  // The area code has no label and sits on the same row as the "Área" choice.
  MaintenanceField area = text("CUR_AREA", "", 9);
  area.readOnly = true;
  area.sameRow = true;
  MaintenanceField situation = choice("CUR_ATIVO", "Situação", false);
  situation.initial = db::Value(QStringLiteral("S"));
  // Level, great area, centre, department and knowledge area are fixed once the course exists.
  d.fields = {code,
              choice("CUR_NIVEL", "Nível", true),
              choice("CUR_GAREA", "Grande Área", true),
              choice("CUR_CENT", "Centro", true),
              choice("CUR_DEPTO", "Departamento", true),
              choice("AREA_NOME", "Área", true),
              area,
              text("CUR_NOME", "Nome do Curso", 150),
              text("CUR_CAPES", "Código  do Curso na CAPES", 15),
              text("CUR_EMAIL", "E-mail do curso", 50),
              text("CUR_FONE", "Fone do Curso", 30),
              text("CUR_END", "Endereço do Curso", 100),
              text("CUR_RAMAL", "Ramais do Curso", 50),
              text("CUR_SITE", "Site do Curso", 30),
              text("CUR_COORDENADOR", "Coordenador", 120),
              situation};
  // A change writes the contact fields, name, situation and coordinator; the rest stays as loaded.
  d.writtenColumns = {"CUR_NOME", "CUR_CAPES", "CUR_EMAIL", "CUR_FONE", "CUR_END",
                      "CUR_RAMAL", "CUR_SITE", "CUR_COORDENADOR", "CUR_ATIVO"};
  // Entering insert mode shows no status text.
  d.status.inserting = {};
  d.status.savingInsert = "Gravando o Curso...";
  d.status.saving = "Gravando alterações no Curso...";
  d.status.editing = "Editando o Curso...";
  d.status.cancelling = "Cancelando alterações no Curso... ";
  d.status.deleting = "Excluindo o Curso...";
  return d;
}

CourseScreen::CourseScreen(const ui::OpenContext& ctx) : MaintenanceScreen(declaration(ctx.mode), ctx), mode_(ctx.mode) {
  // Area page
  auto* apage = new QWidget(this);
  auto* al = new QVBoxLayout(apage);
  auto* abar = new QHBoxLayout;
  // The research-line bar below reuses these captions, "&Nova Área" included, under the kLine
  // prefix. The connect calls must therefore use the same captions.
  for (const char* c : {"&Nova Área", "&Editar", "&Gravar", "&Cancelar", "E&xcluir"}) addPageButton(abar, kArea, c);
  abar->addStretch();
  al->addLayout(abar);
  areaGrid_ = makeGrid({"Código", "Data", "Situação", "Área de Concentração"}, apage);
  al->addWidget(areaGrid_, 1);
  auto* af = new QFormLayout;
  areaNome_ = new QLineEdit(apage);
  areaNome_->setMaxLength(60);
  areaSit_ = new QLineEdit(apage);
  areaSit_->setMaxLength(1);
  ui::makeUpperCase(areaSit_);
  areaData_ = new ui::DateField(apage);
  af->addRow("Área de Concentração", areaNome_);
  af->addRow("Situação", areaSit_);
  af->addRow("Data", areaData_);
  al->addLayout(af);
  addPage(kAreaPage, apage);

  // Research-line page
  auto* lpage = new QWidget(this);
  auto* ll = new QVBoxLayout(lpage);
  auto* lbar = new QHBoxLayout;
  for (const char* c : {"&Nova Área", "&Editar", "&Gravar", "&Cancelar", "E&xcluir"}) addPageButton(lbar, kLine, c);
  lbar->addStretch();
  ll->addLayout(lbar);
  lineHeader_ = new QLabel(lpage);
  ll->addWidget(lineHeader_);
  lineGrid_ = makeGrid({"Linha de Pesquisa"}, lpage);
  ll->addWidget(lineGrid_, 1);
  lineNome_ = new QLineEdit(lpage);
  lineNome_->setMaxLength(200);
  auto* lf = new QFormLayout;
  lf->addRow("Linha de Pesquisa", lineNome_);
  ll->addLayout(lf);
  addPage(kLinePage, lpage);

  connect(buttons_[kArea + "&Nova Área"], &QPushButton::clicked, this, &CourseScreen::novaArea);
  connect(buttons_[kArea + "&Editar"], &QPushButton::clicked, this, &CourseScreen::editarArea);
  connect(buttons_[kArea + "&Gravar"], &QPushButton::clicked, this, &CourseScreen::gravarArea);
  connect(buttons_[kArea + "&Cancelar"], &QPushButton::clicked, this, &CourseScreen::cancelarArea);
  connect(buttons_[kArea + "E&xcluir"], &QPushButton::clicked, this, &CourseScreen::excluirArea);
  connect(buttons_[kLine + "&Nova Área"], &QPushButton::clicked, this, &CourseScreen::novaLinha);
  connect(buttons_[kLine + "&Editar"], &QPushButton::clicked, this, &CourseScreen::editarLinha);
  connect(buttons_[kLine + "&Gravar"], &QPushButton::clicked, this, &CourseScreen::gravarLinha);
  connect(buttons_[kLine + "&Cancelar"], &QPushButton::clicked, this, &CourseScreen::cancelarLinha);
  connect(buttons_[kLine + "E&xcluir"], &QPushButton::clicked, this, &CourseScreen::excluirLinha);
  // Clicks are ignored while an area is being edited, and re-selecting the current row does not
  // reload its lines.
  connect(areaGrid_, &QTableWidget::currentCellChanged, this, [this](int row) {
    if (!areaEditing_ && row >= 0 && row != areaRow_) selectArea(row);
  });

  // The fixed lists; centres and departments follow the great area and centre chosen.
  fillChoice("CUR_NIVEL", editableLevels(database(), mode_));
  fillChoice("CUR_GAREA", greatAreas(database()));
  fillChoice("CUR_ATIVO", courseSituations(database()));
  resize(760, 620);
  onStateChanged(State::Browse);
}

QPushButton* CourseScreen::addPageButton(QLayout* bar, const QString& page, const QString& caption) {
  auto* b = new QPushButton(caption, this);
  // Without autoDefault, focusing a page button does not make it the button that Enter presses.
  b->setAutoDefault(false);
  bar->addWidget(b);
  buttons_.insert(page + caption, b);
  return b;
}

// Both return null when the field's widget is not of that type.
QComboBox* CourseScreen::combo(const QString& column) const { return qobject_cast<QComboBox*>(fieldWidget(column)); }
QLineEdit* CourseScreen::edit(const QString& column) const { return qobject_cast<QLineEdit*>(fieldWidget(column)); }

// The options "code - name" of a drop-down; a loaded value outside the list still shows.
void CourseScreen::fillChoice(const QString& column, const CodeNames& items) {
  // Options read e.g. "05 - name". When browsing, a stored code with no matching option is
  // appended on its own so it can still be shown.
  QStringList options;
  for (const auto& [code, name] : items) options << code + " - " + name;
  const QString loaded = current().value(column).trimmed();
  if (state() == State::Browse && !loaded.isEmpty() &&
      std::none_of(options.begin(), options.end(), [&](const QString& o) { return o.startsWith(loaded + " - "); }))
    options << loaded;
  setFieldOptions(column, options);
}

void CourseScreen::fillCentres() {
  fillChoice("CUR_CENT", centresOfGreatArea(database(), context().session, fieldValue("CUR_GAREA").trimmed()));
}

void CourseScreen::fillDepartments() {
  fillChoice("CUR_DEPTO", courseDepartments(database(), context().session, fieldValue("CUR_CENT").trimmed()));
}

// The knowledge areas of the chosen great area, and the row of an area not informed.
void CourseScreen::fillAreaNames() {
  setFieldOptions("AREA_NOME", QStringList{QString()} + areaNamesOf(database(), fieldValue("CUR_GAREA").trimmed()));
}

// Read on every call from the session's server and the configuration file.
bool CourseScreen::central() const {
  return isCentralDatabase(context().session.servidorBanco,
                           configuredCentralServer(context().connections.config().configFile()));
}

// During insert both are empty, so area and line actions treat the course as not yet saved.
QString CourseScreen::courseCode() const { return inserting() ? QString() : current().value("CUR_COD").trimmed(); }
QString CourseScreen::courseCentre() const { return inserting() ? QString() : current().value("CUR_CENT").trimmed(); }

ui::Record CourseScreen::readRecord(const QStringList& keyValues) const {
  if (keyValues.isEmpty() || keyValues.front().trimmed().isEmpty()) return {};
  // A blank key or a course that is not found both give an empty record.
  return loadCourse(database(), context().session, mode_, keyValues.front().trimmed()).value_or(ui::Record());
}

std::vector<QStringList> CourseScreen::navigatorKeys() const {
  return courseKeys(database(), context().session, mode_);
}

void CourseScreen::onNew(ui::Record& values) {
  // The refusal is thrown before any default is set.
  if (auto refusal = insertRefusal(context().session.nivelUsuario, central())) throw ui::Refusal(*refusal);
  values.insert("CUR_ATIVO", QStringLiteral("S"));
}

void CourseScreen::onStateChanged(State s) {
  if (!areaGrid_) return;  // still being built
  // Order matters: centres are filled from the great area, then the centre is set, and only then
  // are departments filled from that centre.
  if (s == State::Browse) {
    // The lists that follow the great area and centre, for the course on screen.
    fillCentres();
    setFieldValue("CUR_CENT", current().value("CUR_CENT"));
    fillDepartments();
    setFieldValue("CUR_DEPTO", current().value("CUR_DEPTO"));
    QString name;
    // The choice holds only the stored area's description, or nothing when no code is stored.
    if (!current().value("CUR_AREA").isNull()) name = areaDescription(database(), current().value("CUR_AREA").trimmed());
    setFieldOptions("AREA_NOME", name.isEmpty() ? QStringList() : QStringList{name});
    setFieldValue("AREA_NOME", name.isEmpty() ? db::Value() : db::Value(name));
    areas_ = hasRecord() ? loadAreas(database(), courseCode()) : std::vector<AreaRow>{};
    pendingLines_.clear();
    // The first area is selected, or none when the course has no areas.
    refreshAreas(areas_.empty() ? -1 : 0);
  } else if (s == State::Insert) {
    fillCentres();
    fillDepartments();
    setFieldOptions("AREA_NOME", {});
    areas_.clear();
    pendingLines_.clear();
    refreshAreas();
  }
  // The extra pages appear only while browsing a saved course.
  setPagesVisible(s == State::Browse && hasRecord());
  setAreaEditing(false);
  setLineEditing(false);
}

void CourseScreen::fieldLeft(const QString& column) {
  if (column == "CUR_GAREA") {
    setFieldValue("CUR_CENT", {});
    setFieldValue("CUR_DEPTO", {});
    fillCentres();
    // Users above level 2 get their own centre back after the great area changes.
    if (context().session.nivelUsuario > 2) setFieldValue("CUR_CENT", context().session.centroUsuario);
    fillDepartments();
    fillAreaNames();
  } else if (column == "CUR_CENT") {
    fillDepartments();
  } else if (column == "CUR_DEPTO" && inserting()) {
    // The provisional code is shown as soon as centre, level and department are known.
    const QString centre = fieldValue("CUR_CENT").trimmed(), level = fieldValue("CUR_NIVEL").trimmed();
    // This code is provisional; prepare generates it again at save time.
    if (!centre.isEmpty() && !level.isEmpty()) setFieldValue("CUR_COD", generateCourseCode(database(), centre, level));
  } else if (column == "AREA_NOME" && inserting()) {
    const QString desc = fieldText("AREA_NOME");
    setFieldText("CUR_AREA", areaCodeOf(database(), desc));
    setFieldText("CUR_NOME", desc);
    if (desc == "NÃO INFORMADA") {
      // the row of an area not informed (nine zeros); the name is typed by the clerk
      setFieldText("CUR_AREA", "000000000");
      focusField("CUR_NOME");
    }
  }
}

void CourseScreen::prepare(ui::Record& values, bool inserting) {
  // Left in, AREA_NOME would be written as a column of CURSO.
  values.remove("AREA_NOME");  // shown beside the area code, not a column of the course
  // Every missing field is named in turn; the cursor goes to the first.
  const auto missing = missingCourseFields(values);
  if (!missing.empty()) {
    // All but the last missing field are shown as errors, and the last is thrown. With name and
    // department missing, the name message is shown, the department message is thrown, and the
    // focus goes to CUR_NOME.
    for (size_t i = 0; i + 1 < missing.size(); ++i) ui::showError(missing[i].second, this);
    // CUR_AREA is read-only, so the focus goes to the area choice that fills it.
    const QString first = missing.front().first == "CUR_AREA" ? QStringLiteral("AREA_NOME") : missing.front().first;
    throw ui::Refusal(missing.back().second, first);
  }
  if (inserting) {
    // Centre "5" is stored as "05", and the code is generated from that padded value.
    values.insert("CUR_CENT", values.value("CUR_CENT").trimmed().rightJustified(2, '0'));
    values.insert("CUR_COD", generateCourseCode(database(), values.value("CUR_CENT").text(), values.value("CUR_NIVEL").text()));
    setFieldValue("CUR_COD", values.value("CUR_COD"));
  }
}

void CourseScreen::validate(const ui::Record& values, bool inserting) {
  ui::Record checked = values;
  // Code and level are not among the written columns, so on change they come from the loaded
  // record for the name check.
  if (!inserting) {
    checked.insert("CUR_COD", current().value("CUR_COD"));
    checked.insert("CUR_NIVEL", current().value("CUR_NIVEL"));
  }
  try {
    checkCourseName(database(), checked);
  } catch (const std::runtime_error& e) {
    // The checker's message becomes a refusal focused on the name.
    throw ui::Refusal(QString::fromUtf8(e.what()), "CUR_NOME");
  }
}

void CourseScreen::beforeDeleteQuestion(const ui::Record&) {
  if (auto refusal = removeRefusal(context().session.nivelUsuario, central())) throw ui::Refusal(*refusal);
}

ui::WriteEntries CourseScreen::writeEntries(QChar op, const ui::Record& before, const ui::Record& after) const {
  ui::WriteEntries out;
  // An insert describes the new row; a change or a removal describes the row as it was.
  const ui::Record& row = op == 'I' ? after : before;
  const QString code = row.value("CUR_COD").trimmed(), centre = row.value("CUR_CENT").trimmed();
  const ChangeSet change = op == 'A' ? courseChanges(before, after) : ChangeSet{};
  // 'I' maps to "1", 'A' to "2", and any other operation to "3".
  const QString tipo = op == 'I' ? "1" : op == 'A' ? "2" : "3";
  // A change logs its "old para new" text; an insert or a removal logs the course name.
  out.log.push_back({op, "Curso", op == 'A' ? change.text : row.value("CUR_NOME").trimmed(), code});
  // The queue entry is added only when courseQueueEntry returns one.
  if (auto q = courseQueueEntry(centre, tipo, code, change)) out.queue.push_back(*q);
  return out;
}

void CourseScreen::afterWrite(data::WriteBracket& w, QChar op, const ui::Record&, const ui::Record& after) {
  // A new course's areas (the basic one first) and lines go in its own transaction.
  if (op == 'I')
    writeNewCourseRows(w, context().session, after.value("CUR_COD").trimmed(), after.value("CUR_CENT").trimmed(),
                       areas_, pendingLines_);
}

void CourseScreen::beforeRowRemoved(data::WriteBracket& w, const ui::Record& values) {
  const QString code = values.value("CUR_COD").trimmed();
  std::vector<LineRow> lines;
  // The lines of every loaded area are read first so that they can be removed along with the
  // areas.
  for (const AreaRow& a : areas_)
    for (const LineRow& l : loadLines(database(), code, a.areac)) lines.push_back(l);
  removeCourseRows(w, code, values.value("CUR_CENT").trimmed(), areas_, lines);
}

void CourseScreen::setPagesVisible(bool on) {
  // Pages 1 and 2 are the area and line pages added in the constructor.
  pages()->setTabVisible(1, on);
  pages()->setTabVisible(2, on);
}

// ---- areas of concentration ----

void CourseScreen::refreshAreas(int select) {
  // The selection is clamped to the last row: with 3 areas, a request for row 5 selects row 2.
  areaGrid_->setRowCount(int(areas_.size()));
  for (int i = 0; i < int(areas_.size()); ++i) {
    const AreaRow& a = areas_[size_t(i)];
    const QStringList cells = {a.areac, a.data.toString("dd/MM/yyyy"), a.sit, a.nome};
    for (int c = 0; c < cells.size(); ++c) areaGrid_->setItem(i, c, new QTableWidgetItem(cells[c]));
  }
  if (select >= int(areas_.size())) select = int(areas_.size()) - 1;
  // Resetting areaRow_ makes selectArea reload even when the same row is requested again.
  areaRow_ = -1;
  if (select >= 0) selectArea(select);
  else {
    lines_.clear();
    refreshLines();
  }
  setAreaEditing(false);
}

void CourseScreen::selectArea(int row) {
  if (row < 0 || row >= int(areas_.size())) return;
  areaRow_ = row;
  areaGrid_->setCurrentCell(row, 0);
  const AreaRow& a = areas_[size_t(row)];
  areaNome_->setText(a.nome);
  areaSit_->setText(a.sit);
  areaData_->setDate(a.data);
  lines_.clear();
  // An unsaved course takes its lines from pendingLines_; a saved one reads them from the
  // database.
  if (inserting()) {
    for (const LineRow& l : pendingLines_)
      if (l.areac == a.areac) lines_.push_back(l);
  } else if (!courseCode().isEmpty()) {
    lines_ = loadLines(database(), courseCode(), a.areac);
  }
  refreshLines();
}

void CourseScreen::setAreaEditing(bool on) {
  areaEditing_ = on;
  // The new, edit and remove buttons need a saved course or an insert in progress.
  const bool loaded = !courseCode().isEmpty() || inserting();
  for (const char* c : {"&Nova Área", "&Editar", "E&xcluir"}) buttons_[kArea + c]->setEnabled(!on && loaded);
  for (const char* c : {"&Gravar", "&Cancelar"}) buttons_[kArea + c]->setEnabled(on);
  areaGrid_->setEnabled(!on);
  for (QWidget* w : {static_cast<QWidget*>(areaNome_), static_cast<QWidget*>(areaSit_), static_cast<QWidget*>(areaData_)})
    w->setEnabled(on);
  // The course page is hidden while an area is edited; the line page stays hidden too, and
  // otherwise needs a saved course.
  pages()->setTabVisible(0, !on);
  pages()->setTabVisible(2, !on && state() == State::Browse && hasRecord());
}

void CourseScreen::novaArea() {
  // The last row's code is the base for the next area number in gravarArea.
  lastCode_ = areas_.empty() ? QString() : areas_.back().areac;
  areaNew_ = true;
  areaNome_->clear();
  areaSit_->setText("S");
  areaData_->setDate(context().session.dataSessao);
  lines_.clear();
  refreshLines();
  setAreaEditing(true);
  areaNome_->setFocus();
}

void CourseScreen::editarArea() {
  const QString areac = areaRow_ >= 0 ? areas_[size_t(areaRow_)].areac : QString();
  // With no area selected, or on the basic area "00", this refuses and stays out of edit mode.
  if (auto refusal = areaEditRefusal(areac, int(areas_.size()))) return ui::showError(*refusal, this);
  areaNew_ = false;
  setAreaEditing(true);
  areaNome_->setFocus();
}

bool CourseScreen::gravarArea() {
  if (!areaEditing_) return false;
  AreaRow a{{}, areaNome_->text().trimmed(), areaSit_->text().trimmed(), areaData_->date()};
  const QString curso = courseCode(), centre = courseCentre();
  int select = areaRow_;
  try {
    if (areaNew_) {
      // The basic area of a course not saved yet is added at save time; its number is still taken.
      const QString last = inserting() && lastCode_.isEmpty() ? kBasicArea : lastCode_;
      a.areac = nextTwoDigitCode(last);
      if (!inserting()) insertArea(database(), context().session, curso, centre, a);
      areas_.push_back(a);
      select = int(areas_.size()) - 1;
    } else {
      AreaRow& old = areas_[size_t(areaRow_)];
      a.areac = old.areac;
      if (!inserting()) updateArea(database(), context().session, curso, centre, old, a);
      old = a;
    }
  } catch (...) {
    ui::reportWriteError("CURSO_AREAC", data::DataEvent::Save, std::current_exception(), this);
    return false;
  }
  refreshAreas(select);
  return true;
}

// Reloads the selected row, which discards the typed values.
void CourseScreen::cancelarArea() { refreshAreas(areaRow_ < 0 ? 0 : areaRow_); }

bool CourseScreen::excluirArea() {
  const QString areac = areaRow_ >= 0 ? areas_[size_t(areaRow_)].areac : QString();
  if (auto refusal = areaRemoveRefusal(areac, int(areas_.size()))) {
    ui::showError(*refusal, this);
    return false;
  }
  // The question is asked before the last-area check, so that refusal appears only after a "yes".
  if (ui::Pergunta("Deseja Excluir a área de concentração?") == "N") return false;
  if (auto refusal = areaLastRefusal(int(areas_.size()), inserting())) {
    ui::showError(*refusal, this);
    return false;
  }
  if (!inserting()) {
    try {
      removeArea(database(), context().session, courseCode(), courseCentre(),
                 areas_[size_t(areaRow_)]);
    } catch (...) {
      ui::reportWriteError("CURSO_AREAC", data::DataEvent::Remove, std::current_exception(), this);
      return false;
    }
  } else {
    // For an unsaved course, the area's pending lines go with it.
    std::erase_if(pendingLines_, [&](const LineRow& l) { return l.areac == areac; });
  }
  areas_.erase(areas_.begin() + areaRow_);
  // The row above is selected next, or row 0 when the first row was removed.
  refreshAreas(areaRow_ - 1 < 0 ? 0 : areaRow_ - 1);
  return true;
}

// ---- research lines ----

void CourseScreen::refreshLines() {
  lineGrid_->setRowCount(int(lines_.size()));
  for (int i = 0; i < int(lines_.size()); ++i) lineGrid_->setItem(i, 0, new QTableWidgetItem(lines_[size_t(i)].nome));
  // The first line is selected after every reload.
  lineRow_ = lines_.empty() ? -1 : 0;
  if (lineRow_ >= 0) lineGrid_->setCurrentCell(0, 0);
  const QString area = areaRow_ >= 0 ? areas_[size_t(areaRow_)].nome : QString();
  // The header shows the course code and name, then the selected area's name.
  lineHeader_->setText(courseCode() + " - " + current().value("CUR_NOME").trimmed() + "\n" + area);
  setLineEditing(false);
}

void CourseScreen::setLineEditing(bool on) {
  lineEditing_ = on;
  const bool loaded = !courseCode().isEmpty() || inserting();
  for (const char* c : {"&Nova Área", "&Editar", "E&xcluir"}) buttons_[kLine + c]->setEnabled(!on && loaded);
  for (const char* c : {"&Gravar", "&Cancelar"}) buttons_[kLine + c]->setEnabled(on);
  lineGrid_->setEnabled(!on);
  lineNome_->setEnabled(on);
  // The course page reappears only when neither an area nor a line is being edited.
  pages()->setTabVisible(0, !on && !areaEditing_);
  pages()->setTabVisible(1, !on && state() == State::Browse && hasRecord());
}

void CourseScreen::novaLinha() {
  if (areas_.empty() || areaRow_ < 0) return ui::showError("Informe uma área de concentração!", this);
  // lastCode_ is shared with novaArea; here it holds the last line's code, so lines "01" and "02"
  // lead to "03".
  lastCode_ = lines_.empty() ? QString() : lines_.back().pesquisa;
  lineNew_ = true;
  lineNome_->clear();
  setLineEditing(true);
  lineNome_->setFocus();
}

void CourseScreen::editarLinha() {
  if (lines_.empty() || lineRow_ < 0) return ui::showError("Não há linha de pesquisa!", this);
  // The row edited is whatever the grid has current.
  lineRow_ = std::max(0, lineGrid_->currentRow());
  lineNew_ = false;
  lineNome_->setText(lines_[size_t(lineRow_)].nome);
  setLineEditing(true);
  lineNome_->setFocus();
}

bool CourseScreen::gravarLinha() {
  if (!lineEditing_) return false;
  if (lineNome_->text().trimmed().isEmpty()) {
    ui::showError("Informe o nome da linha de pesquisa!", this);
    return false;
  }
  const QString curso = courseCode(), centre = courseCentre();
  LineRow l{areas_[size_t(areaRow_)].areac, {}, lineNome_->text().trimmed()};
  try {
    if (lineNew_) {
      l.pesquisa = nextTwoDigitCode(lastCode_);
      // An unsaved course keeps the line pending until the course's insert writes it.
      if (inserting()) pendingLines_.push_back(l);
      else insertLine(database(), context().session, curso, centre, l);
    } else {
      const LineRow old = lines_[size_t(lineRow_)];
      l.pesquisa = old.pesquisa;
      if (inserting()) {
        // A pending line is matched by area and number and replaced in place.
        for (LineRow& p : pendingLines_)
          if (p.areac == l.areac && p.pesquisa == l.pesquisa) p = l;
      } else {
        updateLine(database(), context().session, curso, centre, old, l);
      }
    }
  } catch (...) {
    ui::reportWriteError("CURSO_PESQUISA", data::DataEvent::Save, std::current_exception(), this);
    return false;
  }
  // Reselecting the area reloads its lines and leaves line edit mode.
  selectArea(areaRow_);
  return true;
}

void CourseScreen::cancelarLinha() { selectArea(areaRow_); }

bool CourseScreen::excluirLinha() {
  if (lines_.empty() || lineRow_ < 0) {
    ui::showError("Não há linha de pesquisa!", this);
    return false;
  }
  if (ui::Pergunta("Deseja Excluir a linha de pesquisa?") == "N") return false;
  // The line removed is the grid's current row, not necessarily lineRow_.
  const LineRow l = lines_[size_t(std::max(0, lineGrid_->currentRow()))];
  if (inserting()) {
    std::erase_if(pendingLines_, [&](const LineRow& p) { return p.areac == l.areac && p.pesquisa == l.pesquisa; });
  } else {
    try {
      removeLine(database(), context().session, courseCode(), courseCentre(), l);
    } catch (...) {
      ui::reportWriteError("CURSO_PESQUISA", data::DataEvent::Remove, std::current_exception(), this);
      return false;
    }
  }
  selectArea(areaRow_);
  return true;
}

}  // namespace academic::courses

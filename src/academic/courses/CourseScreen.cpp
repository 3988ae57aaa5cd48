#include "academic/courses/CourseScreen.h"

#include "ui/WriteErrors.h"
#include "db/Query.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"
#include "ui/Fields.h"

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

namespace {
const QString kCourse = "curso", kArea = "area", kLine = "linha";
const QString kAreaPage = "Área de Concentração", kLinePage = "Linha de Pesquisa";

QTableWidget* makeGrid(const QStringList& captions, QWidget* parent) {
  auto* g = new QTableWidget(0, int(captions.size()), parent);
  g->setHorizontalHeaderLabels(captions);
  g->setSelectionBehavior(QAbstractItemView::SelectRows);
  g->setSelectionMode(QAbstractItemView::SingleSelection);
  g->setEditTriggers(QAbstractItemView::NoEditTriggers);
  g->horizontalHeader()->setStretchLastSection(true);
  return g;
}
}  // namespace

CourseScreen::CourseScreen(const ui::OpenContext& ctx) : QDialog(ctx.parent), ctx_(ctx), mode_(ctx.mode) {
  setObjectName("TFrmCadCur");
  setWindowTitle(mode_ == "E" ? "Cadastro de Curso de Especialização" : "Cadastro de Programa de Mestrado/Doutorado");
  auto* lay = new QVBoxLayout(this);
  tabs_ = new QTabWidget(this);
  lay->addWidget(tabs_, 1);

  // Course page
  auto* page = new QWidget(tabs_);
  auto* pl = new QVBoxLayout(page);
  auto* bar = new QHBoxLayout;
  for (const char* c : {"&Novo", "&Editar", "&Gravar", "&Cancelar", "E&xcluir", "C&onsultar", "&Sair"})
    addButton(bar, kCourse, c);
  bar->addStretch();
  pl->addLayout(bar);
  panel_ = new QWidget(page);
  auto* form = new QFormLayout(panel_);
  auto line = [&](const QString& col, const QString& label, int width) {
    auto* e = new QLineEdit(panel_);
    e->setMaxLength(width);
    e->setObjectName(col);
    fields_.insert(col, e);
    form->addRow(label, e);
    return e;
  };
  auto choice = [&](const QString& col, const QString& label) {
    auto* c = new QComboBox(panel_);
    c->setObjectName(col);
    fields_.insert(col, c);
    form->addRow(label, c);
    return c;
  };
  line("CUR_COD", "Código", 8)->setReadOnly(true);
  choice("CUR_NIVEL", "Nível");
  choice("CUR_GAREA", "Grande Área");
  choice("CUR_CENT", "Centro");
  choice("CUR_DEPTO", "Departamento");
  choice("AREA_NOME", "Área");
  line("CUR_AREA", "", 9)->setReadOnly(true);
  line("CUR_NOME", "Nome do Curso", 150);
  line("CUR_CAPES", "Código  do Curso na CAPES", 15);
  line("CUR_EMAIL", "E-mail do curso", 50);
  line("CUR_FONE", "Fone do Curso", 30);
  line("CUR_END", "Endereço do Curso", 100);
  line("CUR_RAMAL", "Ramais do Curso", 50);
  line("CUR_SITE", "Site do Curso", 30);
  line("CUR_COORDENADOR", "Coordenador", 120);
  choice("CUR_ATIVO", "Situação");
  pl->addWidget(panel_, 1);
  tabs_->addTab(page, "Curso");

  // Area page
  auto* apage = new QWidget(tabs_);
  auto* al = new QVBoxLayout(apage);
  auto* abar = new QHBoxLayout;
  for (const char* c : {"&Nova Área", "&Editar", "&Gravar", "&Cancelar", "E&xcluir"}) addButton(abar, kArea, c);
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
  tabs_->addTab(apage, kAreaPage);

  // Research-line page
  auto* lpage = new QWidget(tabs_);
  auto* ll = new QVBoxLayout(lpage);
  auto* lbar = new QHBoxLayout;
  for (const char* c : {"&Nova Área", "&Editar", "&Gravar", "&Cancelar", "E&xcluir"}) addButton(lbar, kLine, c);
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
  tabs_->addTab(lpage, kLinePage);

  status_ = new QLabel(this);
  status_->setFrameShape(QFrame::StyledPanel);
  lay->addWidget(status_);

  connect(buttons_[kCourse + "&Novo"], &QPushButton::clicked, this, &CourseScreen::novo);
  connect(buttons_[kCourse + "&Editar"], &QPushButton::clicked, this, &CourseScreen::editar);
  connect(buttons_[kCourse + "&Gravar"], &QPushButton::clicked, this, &CourseScreen::gravar);
  connect(buttons_[kCourse + "&Cancelar"], &QPushButton::clicked, this, &CourseScreen::cancelar);
  connect(buttons_[kCourse + "E&xcluir"], &QPushButton::clicked, this, &CourseScreen::excluir);
  connect(buttons_[kCourse + "C&onsultar"], &QPushButton::clicked, this, &CourseScreen::consultar);
  connect(buttons_[kCourse + "&Sair"], &QPushButton::clicked, this, &QDialog::reject);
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
  connect(areaGrid_, &QTableWidget::currentCellChanged, this, [this](int row) {
    if (!areaEditing_ && row >= 0 && row != areaRow_) selectArea(row);
  });
  connect(combo("CUR_GAREA"), qOverload<int>(&QComboBox::activated), this, &CourseScreen::greatAreaChosen);
  connect(combo("CUR_CENT"), qOverload<int>(&QComboBox::activated), this, &CourseScreen::centreChosen);
  connect(combo("CUR_DEPTO"), qOverload<int>(&QComboBox::activated), this, &CourseScreen::departmentLeft);
  connect(combo("AREA_NOME"), qOverload<int>(&QComboBox::activated), this, &CourseScreen::areaNameChosen);

  // The fixed lookups; centres and departments follow the great area and centre chosen.
  fillCombo(combo("CUR_NIVEL"), "select nivc_cod, nivc_nome from nivel_curso where 1 = 1" +
                                    editableLevelsCondition(mode_) + " order by nivc_cod", "NIVC_COD", "NIVC_NOME");
  fillCombo(combo("CUR_GAREA"), "select area_garea, area_desc from area where area_area = '00' and area_sarea = '00' "
                                "order by area_garea", "AREA_GAREA", "AREA_DESC");
  fillCombo(combo("CUR_ATIVO"), "select crs_cod, crs_nome from curso_situacao order by crs_cod", "CRS_COD", "CRS_NOME");
  ui::EnterMovesFocus::install(this);
  resize(760, 620);
  load(QString());
}

QPushButton* CourseScreen::addButton(QLayout* bar, const QString& page, const QString& caption) {
  auto* b = new QPushButton(caption, this);
  b->setAutoDefault(false);
  bar->addWidget(b);
  buttons_.insert(page + caption, b);
  return b;
}

QComboBox* CourseScreen::combo(const QString& column) const { return qobject_cast<QComboBox*>(fields_.value(column)); }
QLineEdit* CourseScreen::edit(const QString& column) const { return qobject_cast<QLineEdit*>(fields_.value(column)); }

void CourseScreen::fillCombo(QComboBox* c, const QString& sql, const QString& code, const QString& name,
                             std::initializer_list<std::pair<QString, db::Value>> values) {
  c->clear();
  c->addItem(QString(), QString());
  db::Query q(db(), sql);
  for (const auto& [k, v] : values) q.bind(k, v);
  for (const db::Row& r : q) c->addItem(r[code].trimmed() + " - " + r[name].trimmed(), r[code].trimmed());
}

void CourseScreen::setComboCode(QComboBox* c, const QString& code) {
  int i = c->findData(code.trimmed());
  if (i < 0 && !code.trimmed().isEmpty()) {  // a value outside the current list still shows
    c->addItem(code.trimmed(), code.trimmed());
    i = c->count() - 1;
  }
  c->setCurrentIndex(std::max(i, 0));
}

QString CourseScreen::comboCode(const QComboBox* c) const { return c->currentData().toString(); }

Record CourseScreen::readFields() const {
  Record r = current_;
  for (auto it = fields_.begin(); it != fields_.end(); ++it) {
    if (it.key() == "AREA_NOME") continue;
    QString v = qobject_cast<QComboBox*>(it.value()) ? comboCode(static_cast<QComboBox*>(it.value()))
                                                     : static_cast<QLineEdit*>(it.value())->text().trimmed();
    r.insert(it.key(), v.isEmpty() ? db::Value() : db::Value(v));
  }
  return r;
}

void CourseScreen::writeFields(const Record& r) {
  // Centres and departments are listed for the course's great area and centre.
  const data::Session& s = ctx_.session;
  QString centres = "select distinct centro.* from centro, centro_area where cent_cod = cga_centro and cga_garea = :g";
  if (s.nivelUsuario > 2) centres += " and cent_cod = :c";
  fillCombo(combo("CUR_CENT"), centres + " order by cent_cod", "CENT_COD", "CENT_NOME",
            {{"g", r.value("CUR_GAREA").trimmed()}, {"c", s.centroUsuario}});
  if (s.nivelUsuario > 2) centreChosen();
  for (auto it = fields_.begin(); it != fields_.end(); ++it) {
    if (auto* c = qobject_cast<QComboBox*>(it.value())) {
      if (it.key() != "AREA_NOME") setComboCode(c, r.value(it.key()).trimmed());
      if (it.key() == "CUR_CENT") centreChosen();
    } else {
      static_cast<QLineEdit*>(it.value())->setText(r.value(it.key()).trimmed());
    }
  }
  setComboCode(combo("CUR_DEPTO"), r.value("CUR_DEPTO").trimmed());
  auto* names = combo("AREA_NOME");
  names->clear();
  if (!r.value("CUR_AREA").isNull()) {
    db::Query q(db(), "select area_desc from area where area_cod = :a");
    q.bind("a", r.value("CUR_AREA").trimmed());
    names->addItem(q.scalar().trimmed());
  }
}

void CourseScreen::status(const QString& text) {
  status_->setText(text);
  status_->repaint();
}

void CourseScreen::setPagesVisible(bool on) {
  tabs_->setTabVisible(1, on);
  tabs_->setTabVisible(2, on);
}

void CourseScreen::setState(State s) {
  state_ = s;
  const bool browsing = s == State::Browse;
  const bool loaded = !current_.isEmpty();
  panel_->setEnabled(!browsing);
  for (const char* c : {"&Novo", "C&onsultar", "&Sair"}) buttons_[kCourse + c]->setEnabled(browsing);
  for (const char* c : {"&Editar", "E&xcluir"}) buttons_[kCourse + c]->setEnabled(browsing && loaded);
  for (const char* c : {"&Gravar", "&Cancelar"}) buttons_[kCourse + c]->setEnabled(!browsing);
  const bool editing = s == State::Edit;
  for (const char* c : {"CUR_NIVEL", "CUR_GAREA", "CUR_CENT", "CUR_DEPTO", "AREA_NOME"})
    fields_[c]->setEnabled(!editing);
  setPagesVisible(browsing && loaded);
  setAreaEditing(false);
  setLineEditing(false);
}

bool CourseScreen::central() const {
  return isCentralDatabase(ctx_.session.servidorBanco, configuredCentralServer(ctx_.connections.config().configFile()));
}

bool CourseScreen::load(const QString& code) {
  std::optional<Record> r = code.isEmpty() ? std::nullopt : loadCourse(db(), ctx_.session, mode_, code);
  current_ = r.value_or(Record());
  writeFields(current_);
  areas_ = r ? loadAreas(db(), code) : std::vector<AreaRow>{};
  pendingLines_.clear();
  areaRow_ = -1;
  setState(State::Browse);
  refreshAreas(areas_.empty() ? -1 : 0);
  return r.has_value();
}

void CourseScreen::greatAreaChosen() {
  Record r = readFields();
  r.insert("CUR_CENT", db::Value());
  r.insert("CUR_DEPTO", db::Value());
  writeFields(r);
  auto* names = combo("AREA_NOME");
  names->clear();
  names->addItem(QString());
  db::Query q(db(), "select area.* from area where area_area <> :c1 and area_sarea = :c2 and area_garea = :c3 "
                    "or (area_cod = '000000000') order by area_desc");
  q.bind("c1", "00").bind("c2", "00").bind("c3", comboCode(combo("CUR_GAREA")));
  for (const db::Row& row : q) names->addItem(row["AREA_DESC"].trimmed());
}

void CourseScreen::centreChosen() {
  const data::Session& s = ctx_.session;
  QString sql = "select * from depto where dep_cod <> ''";
  if (s.nivelUsuario == 3) sql += " and dep_cent = :cu";
  else if (s.nivelUsuario == 4) sql += " and dep_cent = :cu and dep_cod = :du";
  else sql += " and dep_cent = :centro";
  fillCombo(combo("CUR_DEPTO"), sql + " order by dep_cod", "DEP_COD", "DEP_NOME",
            {{"cu", s.centroUsuario}, {"du", s.deptoUsuario}, {"centro", comboCode(combo("CUR_CENT"))}});
}

void CourseScreen::departmentLeft() {
  if (!inserting()) return;
  const QString centre = comboCode(combo("CUR_CENT")), level = comboCode(combo("CUR_NIVEL"));
  if (centre.isEmpty() || level.isEmpty()) return;
  try {
    edit("CUR_COD")->setText(generateCourseCode(db(), centre, level));
  } catch (...) {
    ui::reportException(std::current_exception());
  }
}

void CourseScreen::areaNameChosen() {
  if (!inserting()) return;
  const QString desc = combo("AREA_NOME")->currentText();
  db::Query q(db(), "select area_cod from area where area_desc = :c1");
  q.bind("c1", desc);
  edit("CUR_AREA")->setText(q.scalar().trimmed());
  edit("CUR_NOME")->setText(desc);
  if (desc == "NÃO INFORMADA") {
    edit("CUR_AREA")->setText("00000000");
    edit("CUR_NOME")->setFocus();
  }
}

void CourseScreen::novo() {
  if (auto refusal = insertRefusal(ctx_.session.nivelUsuario, central())) return ui::showError(*refusal, this);
  remembered_ = current_.value("CUR_COD").trimmed();
  current_.clear();
  areas_.clear();
  pendingLines_.clear();
  Record blank;
  blank.insert("CUR_ATIVO", "S");
  writeFields(blank);
  combo("AREA_NOME")->clear();
  setState(State::Insert);
  refreshAreas();
  combo("CUR_NIVEL")->setFocus();
}

void CourseScreen::editar() {
  if (current_.isEmpty()) return;
  status("Editando o Curso...");
  remembered_ = current_.value("CUR_COD").trimmed();
  setState(State::Edit);
  edit("CUR_NOME")->setFocus();
  status({});
}

bool CourseScreen::gravar() {
  if (state_ == State::Browse) return false;
  const Record values = readFields();
  const auto missing = missingCourseFields(values);
  for (const auto& [column, message] : missing) ui::showError(message, this);
  if (!missing.empty()) {
    fields_.value(missing.front().first == "CUR_AREA" ? "AREA_NOME" : missing.front().first)->setFocus();
    return false;
  }
  QString code;
  try {
    if (inserting()) {
      status("Gravando o Curso...");
      code = insertCourse(db(), ctx_.session, values, areas_, pendingLines_);
    } else {
      status("Gravando alterações no Curso...");
      code = current_.value("CUR_COD").trimmed();
      updateCourse(db(), ctx_.session, current_, values);
    }
  } catch (...) {
    status({});
    ui::reportWriteError("CURSO", data::DataEvent::Save, std::current_exception(), this);
    return false;
  }
  status({});
  setState(State::Browse);
  load(code);
  return true;
}

void CourseScreen::cancelar() {
  status("Cancelando alterações no Curso... ");
  combo("AREA_NOME")->clear();
  load(remembered_);
  status({});
}

bool CourseScreen::excluir() {
  if (current_.isEmpty() || state_ != State::Browse) return false;
  if (auto refusal = removeRefusal(ctx_.session.nivelUsuario, central())) {
    ui::showError(*refusal, this);
    return false;
  }
  if (ui::Pergunta("Deseja realmente Excluir o registro ?") == "N") return false;
  status("Excluindo o Curso...");
  try {
    std::vector<LineRow> lines;
    for (const AreaRow& a : areas_)
      for (const LineRow& l : loadLines(db(), current_.value("CUR_COD").trimmed(), a.areac)) lines.push_back(l);
    removeCourse(db(), ctx_.session, current_, areas_, lines);
  } catch (...) {
    status({});
    ui::reportWriteError("CURSO", data::DataEvent::Remove, std::current_exception(), this);
    return false;
  }
  status({});
  load(QString());
  return true;
}

void CourseScreen::consultar() {
  ui::OpenContext ctx = ctx_;
  db::Row chosen;
  ctx.chosen = &chosen;
  ctx.parent = this;
  const bool viewing = ctx_.session.modoConsulta;
  ctx_.session.modoConsulta = false;
  ctx_.session.escolheu = false;
  ui::ScreenRegistry::instance().open("TFrmConCur", ctx);
  ctx_.session.modoConsulta = viewing;
  if (ctx_.session.escolheu) load(chosen["CUR_COD"].trimmed());
}

// ---- areas of concentration ----

void CourseScreen::refreshAreas(int select) {
  areaGrid_->setRowCount(int(areas_.size()));
  for (int i = 0; i < int(areas_.size()); ++i) {
    const AreaRow& a = areas_[size_t(i)];
    const QStringList cells = {a.areac, a.data.toString("dd/MM/yyyy"), a.sit, a.nome};
    for (int c = 0; c < cells.size(); ++c) areaGrid_->setItem(i, c, new QTableWidgetItem(cells[c]));
  }
  if (select >= int(areas_.size())) select = int(areas_.size()) - 1;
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
  if (inserting()) {
    for (const LineRow& l : pendingLines_)
      if (l.areac == a.areac) lines_.push_back(l);
  } else if (!current_.isEmpty()) {
    lines_ = loadLines(db(), current_.value("CUR_COD").trimmed(), a.areac);
  }
  refreshLines();
}

void CourseScreen::setAreaEditing(bool on) {
  areaEditing_ = on;
  const bool loaded = !current_.isEmpty() || inserting();
  for (const char* c : {"&Nova Área", "&Editar", "E&xcluir"}) buttons_[kArea + c]->setEnabled(!on && loaded);
  for (const char* c : {"&Gravar", "&Cancelar"}) buttons_[kArea + c]->setEnabled(on);
  areaGrid_->setEnabled(!on);
  for (QWidget* w : {static_cast<QWidget*>(areaNome_), static_cast<QWidget*>(areaSit_), static_cast<QWidget*>(areaData_)})
    w->setEnabled(on);
  tabs_->setTabVisible(0, !on);
  tabs_->setTabVisible(2, !on && state_ == State::Browse && !current_.isEmpty());
}

void CourseScreen::novaArea() {
  lastCode_ = areas_.empty() ? QString() : areas_.back().areac;
  areaNew_ = true;
  areaNome_->clear();
  areaSit_->setText("S");
  areaData_->setDate(ctx_.session.dataSessao);
  lines_.clear();
  refreshLines();
  setAreaEditing(true);
  areaNome_->setFocus();
}

void CourseScreen::editarArea() {
  const QString areac = areaRow_ >= 0 ? areas_[size_t(areaRow_)].areac : QString();
  if (auto refusal = areaEditRefusal(areac, int(areas_.size()))) return ui::showError(*refusal, this);
  areaNew_ = false;
  setAreaEditing(true);
  areaNome_->setFocus();
}

bool CourseScreen::gravarArea() {
  if (!areaEditing_) return false;
  AreaRow a{{}, areaNome_->text().trimmed(), areaSit_->text().trimmed(), areaData_->date()};
  const QString curso = current_.value("CUR_COD").trimmed(), centre = current_.value("CUR_CENT").trimmed();
  int select = areaRow_;
  try {
    if (areaNew_) {
      // The basic area of a course not saved yet is added at save time; its number is still taken.
      const QString last = inserting() && lastCode_.isEmpty() ? kBasicArea : lastCode_;
      a.areac = nextTwoDigitCode(last);
      if (!inserting()) insertArea(db(), ctx_.session, curso, centre, a);
      areas_.push_back(a);
      select = int(areas_.size()) - 1;
    } else {
      AreaRow& old = areas_[size_t(areaRow_)];
      a.areac = old.areac;
      if (!inserting()) updateArea(db(), ctx_.session, curso, centre, old, a);
      old = a;
    }
  } catch (...) {
    ui::reportWriteError("CURSO_AREAC", data::DataEvent::Save, std::current_exception(), this);
    return false;
  }
  refreshAreas(select);
  return true;
}

void CourseScreen::cancelarArea() { refreshAreas(areaRow_ < 0 ? 0 : areaRow_); }

bool CourseScreen::excluirArea() {
  const QString areac = areaRow_ >= 0 ? areas_[size_t(areaRow_)].areac : QString();
  if (auto refusal = areaRemoveRefusal(areac, int(areas_.size()))) {
    ui::showError(*refusal, this);
    return false;
  }
  if (ui::Pergunta("Deseja Excluir a área de concentração?") == "N") return false;
  if (auto refusal = areaLastRefusal(int(areas_.size()), inserting())) {
    ui::showError(*refusal, this);
    return false;
  }
  if (!inserting()) {
    try {
      removeArea(db(), ctx_.session, current_.value("CUR_COD").trimmed(), current_.value("CUR_CENT").trimmed(),
                 areas_[size_t(areaRow_)]);
    } catch (...) {
      ui::reportWriteError("CURSO_AREAC", data::DataEvent::Remove, std::current_exception(), this);
      return false;
    }
  } else {
    std::erase_if(pendingLines_, [&](const LineRow& l) { return l.areac == areac; });
  }
  areas_.erase(areas_.begin() + areaRow_);
  refreshAreas(areaRow_ - 1 < 0 ? 0 : areaRow_ - 1);
  return true;
}

// ---- research lines ----

void CourseScreen::refreshLines() {
  lineGrid_->setRowCount(int(lines_.size()));
  for (int i = 0; i < int(lines_.size()); ++i) lineGrid_->setItem(i, 0, new QTableWidgetItem(lines_[size_t(i)].nome));
  lineRow_ = lines_.empty() ? -1 : 0;
  if (lineRow_ >= 0) lineGrid_->setCurrentCell(0, 0);
  const QString area = areaRow_ >= 0 ? areas_[size_t(areaRow_)].nome : QString();
  lineHeader_->setText(current_.value("CUR_COD").trimmed() + " - " + current_.value("CUR_NOME").trimmed() + "\n" + area);
  setLineEditing(false);
}

void CourseScreen::setLineEditing(bool on) {
  lineEditing_ = on;
  const bool loaded = !current_.isEmpty() || inserting();
  for (const char* c : {"&Nova Área", "&Editar", "E&xcluir"}) buttons_[kLine + c]->setEnabled(!on && loaded);
  for (const char* c : {"&Gravar", "&Cancelar"}) buttons_[kLine + c]->setEnabled(on);
  lineGrid_->setEnabled(!on);
  lineNome_->setEnabled(on);
  tabs_->setTabVisible(0, !on && !areaEditing_);
  tabs_->setTabVisible(1, !on && state_ == State::Browse && !current_.isEmpty());
}

void CourseScreen::novaLinha() {
  if (areas_.empty() || areaRow_ < 0) return ui::showError("Informe uma área de concentração!", this);
  lastCode_ = lines_.empty() ? QString() : lines_.back().pesquisa;
  lineNew_ = true;
  lineNome_->clear();
  setLineEditing(true);
  lineNome_->setFocus();
}

void CourseScreen::editarLinha() {
  if (lines_.empty() || lineRow_ < 0) return ui::showError("Não há linha de pesquisa!", this);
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
  const QString curso = current_.value("CUR_COD").trimmed(), centre = current_.value("CUR_CENT").trimmed();
  LineRow l{areas_[size_t(areaRow_)].areac, {}, lineNome_->text().trimmed()};
  try {
    if (lineNew_) {
      l.pesquisa = nextTwoDigitCode(lastCode_);
      if (inserting()) pendingLines_.push_back(l);
      else insertLine(db(), ctx_.session, curso, centre, l);
    } else {
      const LineRow old = lines_[size_t(lineRow_)];
      l.pesquisa = old.pesquisa;
      if (inserting()) {
        for (LineRow& p : pendingLines_)
          if (p.areac == l.areac && p.pesquisa == l.pesquisa) p = l;
      } else {
        updateLine(db(), ctx_.session, curso, centre, old, l);
      }
    }
  } catch (...) {
    ui::reportWriteError("CURSO_PESQUISA", data::DataEvent::Save, std::current_exception(), this);
    return false;
  }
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
  const LineRow l = lines_[size_t(std::max(0, lineGrid_->currentRow()))];
  if (inserting()) {
    std::erase_if(pendingLines_, [&](const LineRow& p) { return p.areac == l.areac && p.pesquisa == l.pesquisa; });
  } else {
    try {
      removeLine(db(), ctx_.session, current_.value("CUR_COD").trimmed(), current_.value("CUR_CENT").trimmed(), l);
    } catch (...) {
      ui::reportWriteError("CURSO_PESQUISA", data::DataEvent::Remove, std::current_exception(), this);
      return false;
    }
  }
  selectArea(areaRow_);
  return true;
}

}  // namespace academic::courses

#include "academic/offers/RecognitionScreen.h"

#include "data/WriteBracket.h"
#include "ui/Dialogs.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace academic::offers {

using Kind = ui::MaintenanceField::Kind;
using F = ui::MaintenanceField;

ui::MaintenanceSpec RecognitionScreen::declaration() {
  ui::MaintenanceSpec m;
  m.screenClass = "TfrmConReconhecimentoCurso";
  m.caption = "Pareceres CNRM/MEC Residências Médicas";
  m.table = "RECONHECIMENTO_CURSO";
  m.keyColumns = {"REC_ID"};
  m.fields = {F{.column = "REC_ID", .hidden = true},
              F{.column = "REC_CURSO", .hidden = true},
              F{.column = "REC_CH_CNE", .hidden = true},
              F{.column = "REC_CREDITOS", .hidden = true},
              F{.column = "REC_ANO", .label = "ANO", .maxLength = 4, .kind = Kind::Integer},
              F{.column = "REC_RECONHECIMENTO", .label = "RECREDENCIAMENTO", .maxLength = 245},
              F{.column = "REC_PORTARIA", .label = "PARECERES/PORTARIA", .maxLength = 245},
              F{.column = "REC_CONCEITO", .label = "CONCEITO", .maxLength = 50}};
  m.writtenColumns = {"REC_ANO", "REC_RECONHECIMENTO", "REC_PORTARIA", "REC_CONCEITO"};
  m.detail = ui::DetailGrid{
      .parentColumns = {"REC_CURSO"},
      .parentArgs = {"cursoReconhecimento"},  // none: the course is chosen on the screen
      .select = "Select * from RECONHECIMENTO_CURSO where REC_CURSO=:p0",
      .orderBy = "REC_ANO DESC, REC_ID",
      .columns = {{"REC_ANO", "Ano", 5}, {"REC_CH_CNE", "C.H. CNE", 5}, {"REC_CONCEITO", "Conceito", 10},
                  {"REC_RECONHECIMENTO", "Reconhecimento/Credenciamento", 40}, {"REC_PORTARIA", "Portaria", 30}}};
  return m;
}

RecognitionScreen::RecognitionScreen(const ui::OpenContext& ctx) : MaintenanceScreen(declaration(), ctx) {
  auto* head = new QWidget(this);
  auto* row = new QHBoxLayout(head);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(new QLabel("Curso", head));
  code_ = new QLineEdit(head);
  code_->setObjectName("curso");
  code_->setReadOnly(true);
  code_->setMaximumWidth(10 * fontMetrics().horizontalAdvance('M'));
  name_ = new QLineEdit(head);
  name_->setObjectName("nomeCurso");
  name_->setReadOnly(true);
  auto* dots = new QPushButton("...", head);
  dots->setObjectName("cursoDots");
  dots->setFocusPolicy(Qt::NoFocus);  // Tab goes from the code to the next field
  dots->setAutoDefault(false);
  dots->setFixedWidth(32);
  row->addWidget(code_);
  row->addWidget(name_, 1);
  row->addWidget(dots);
  setHeadingRow(head);
  connect(dots, &QPushButton::clicked, this, &RecognitionScreen::chooseCourse);
  grid()->setColumnHidden(1, true);  // "C.H. CNE"
  onStateChanged(state());
}

void RecognitionScreen::chooseCourse() {
  if (state() != State::Browse) return;
  ui::OpenContext c = context();
  c.parent = this;
  c.mode.clear();
  // The menu entry opens this screen for viewing; the picker still lets a row be chosen.
  const auto chosen = ui::pick(c, "TFrmConCur", {});
  if (!chosen || !chosen->has("CUR_COD")) return;
  showCourse((*chosen)["CUR_COD"].trimmed());
}

void RecognitionScreen::showCourse(const QString& code) {
  const auto r = recognisedCourse(database(), code);
  if (!r) return;
  code_->setText(code.trimmed());
  name_->setText(r->name);
  level_ = r->level;
  applyLevel();
  setParentKey({code.trimmed()});
}

// Medical residency acts have no ordinance and no grade: their columns and fields are hidden.
void RecognitionScreen::applyLevel() {
  const bool shown = level_ != "7";
  grid()->setColumnHidden(2, !shown);
  grid()->setColumnHidden(4, !shown);
  for (const char* col : {"REC_PORTARIA", "REC_CONCEITO"}) {
    QWidget* w = fieldWidget(col);
    for (QFormLayout* form : findChildren<QFormLayout*>())
      for (int i = 0; i < form->rowCount(); ++i)
        if (QLayoutItem* item = form->itemAt(i, QFormLayout::FieldRole); item && item->layout() && item->layout()->indexOf(w) >= 0)
          form->setRowVisible(i, shown);
  }
}

void RecognitionScreen::refuseWithoutCourse() {
  if (!code_->text().isEmpty()) return;
  ui::showAlert(kNoCourseChosen, this);
  throw ui::Refusal({});  // already told
}

void RecognitionScreen::onNew(ui::Record& values) {
  refuseWithoutCourse();
  values["REC_CURSO"] = code_->text();
  values["REC_CH_CNE"] = 0;
  values["REC_CREDITOS"] = 0;
  if (level_ == "7") values["REC_PORTARIA"] = ".";
}

void RecognitionScreen::editWithoutRecord() { refuseWithoutCourse(); }

// A medical residency act keeps no ordinance: the hidden field holds "." however the act was
// stored, so an older act saved with an empty one can still be changed.
void RecognitionScreen::prepare(ui::Record& values, bool) {
  if (residencyOrdinance(level_, values.value("REC_PORTARIA").text())) values["REC_PORTARIA"] = ".";
}

void RecognitionScreen::validate(const ui::Record& values, bool) {
  const QString text = recognitionProblems(values);
  if (!text.isEmpty()) throw ui::Refusal(text);
}

void RecognitionScreen::beforeDeleteQuestion(const ui::Record& values) {
  if (studentsOfAct(database(), values.value("REC_ID").toInt()) > 0) throw ui::Refusal(kActInUse);
}

// "&Novo" and "&Editar" say so when no course was chosen; with a course, "&Editar" and
// "E&xcluir" need an act.
void RecognitionScreen::onStateChanged(State s) {
  if (!code_) return;
  const bool browsing = s == State::Browse;
  button("&Novo")->setEnabled(browsing);
  button("&Editar")->setEnabled(browsing && (hasRecord() || code_->text().isEmpty()));
  button("E&xcluir")->setEnabled(browsing && hasRecord());
  button("C&onsultar")->setEnabled(false);
}

// The act's number comes from the generator, taken in the save's own transaction, past every act
// already stored.
void RecognitionScreen::insertRecord(db::Database& db, ui::Record& values) {
  values["REC_ID"] = data::nextGeneratorId(db, "gen_reconhecimento_id", "reconhecimento_curso", "rec_id");
  ui::MaintenanceScreen::insertRecord(db, values);
}

}  // namespace academic::offers

/*
 * Runs the screen for one student's waivers in the chooser's term. The RGA typed or picked above
 * the grid goes through chooseStudent, which checks the student against the course and sets the
 * parent key. With that key the grid lists the student's DSP rows of the term. A new row is first
 * checked with newWaiverRefusal and seeded with the student and term. Leaving the discipline fills
 * the row from findOffer. insertRecord completes the row and cuts it down to HIST columns.
 * writeEntries gives nothing, and afterWrite writes the occurrence, queue and log entries.
 */
#include "students/waivers/WaiverScreen.h"

#include "data/ops/CourseLookups.h"
#include "students/Names.h"
#include "students/StudentStore.h"
#include "students/grades/GradeRules.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace students::waivers {

namespace {
using F = ui::MaintenanceField;
using Kind = F::Kind;

// These are the HIST columns an insert keeps. Anything else the record carries, such as DISC_NOME
// from the grid's select, is dropped in insertRecord.
const QStringList kHistColumns = {"HST_RGA",   "HST_DISC",    "HST_ANO",      "HST_SEM",        "HST_CURSO",
                                  "HST_ANOCUR", "HST_SEMCUR", "HST_CH",       "HST_FALTAS",     "HST_OBS",
                                  "HST_DTCAD", "HST_TIPOSIT", "HST_CONCEITO", "HST_NOTA",       "HST_AREAC",
                                  "HST_TURMA", "HST_INTERNET", "HST_INSTITUICAO", "HST_INST_CURSO"};
}  // namespace

// The hidden fields hold the key and the offer values that are never typed. The grid's select
// joins sitdisc restricted to DSP, so only waiver situations of the student and term are listed.
ui::MaintenanceSpec WaiverScreen::declaration(db::Database& db) {
  ui::MaintenanceSpec m;
  m.screenClass = "TFrmCadDspAln";
  m.caption = "Dispensa/Aproveitamento de crédito";
  m.table = "HIST";
  m.keyColumns = {"HST_RGA", "HST_DISC", "HST_ANO", "HST_SEM"};
  m.fields = {
      F{.column = "HST_RGA", .hidden = true},
      F{.column = "HST_CURSO", .hidden = true},
      F{.column = "HST_ANOCUR", .hidden = true},
      F{.column = "HST_SEMCUR", .hidden = true},
      F{.column = "HST_INTERNET", .hidden = true},
      F{.column = "HST_DTCAD", .hidden = true},
      F{.column = "HST_DISC", .label = "Disciplina", .maxLength = 11, .upper = true,
        .requiredMessage = "A disciplina não foi informada!"},
      F{.column = "DISC_NOME", .label = "", .maxLength = 40, .readOnly = true, .sameRow = true},
      F{.column = "HST_TURMA", .label = "Turma", .maxLength = 3, .upper = true,
        .requiredMessage = "Turma deve ser informado!"},
      F{.column = "HST_AREAC", .label = "Área", .maxLength = 2, .readOnly = true, .sameRow = true},
      F{.column = "HST_ANO", .label = "Ano/Sem.", .maxLength = 4, .kind = Kind::Integer, .readOnly = true},
      F{.column = "HST_SEM", .label = "", .maxLength = 1, .kind = Kind::Integer, .readOnly = true, .sameRow = true},
      F{.column = "HST_CH", .label = "C.H.", .maxLength = 4, .kind = Kind::Integer, .lockedOnEdit = true},
      F{.column = "HST_CONCEITO", .label = "Conceito", .kind = Kind::Choice, .options = grades::gradeOptions(db)},
      F{.column = "HST_FALTAS", .label = "Faltas", .maxLength = 4, .kind = Kind::Integer},
      F{.column = "HST_TIPOSIT", .label = "Situação", .kind = Kind::Choice, .options = waiverSituations(db)},
      F{.column = "HST_INSTITUICAO", .label = "Instituição", .maxLength = 90, .lockedOnEdit = true},
      F{.column = "HST_INST_CURSO", .label = "Curso na Instituição", .maxLength = 80, .lockedOnEdit = true},
      F{.column = "HST_OBS", .label = "Observação", .maxLength = 80},
  };
  // These are the same six columns that waiverChange compares for the description and the queue
  // entry.
  m.writtenColumns = {"HST_OBS", "HST_TIPOSIT", "HST_CONCEITO", "HST_TURMA", "HST_CH", "HST_FALTAS"};
  // The parent values given in setParentKey (RGA, term year, term semester) bind to :p0, :p1 and
  // :p2 in that order.
  m.detail = ui::DetailGrid{
      .parentColumns = {"HST_RGA", "HST_ANO", "HST_SEM"},
      .parentArgs = {"rga", "anoOferta", "semOferta"},
      .select = "SELECT HIST.*, ACD_NOME, ACD_OCOR, ACD_TIPOCOR, DISC_NOME FROM HIST, ACADEMIC, DISCIPLINA,sitdisc "
                "WHERE HST_RGA=ACD_RGA AND HST_DISC=DISC_COD and hst_tiposit=sdsc_cod and sdsc_tipo='DSP'  "
                "AND HST_RGA = :p0 AND HST_ano = :p1 AND HST_sem= :p2",
      .orderBy = "HST_DISC",
      .columns = {{"HST_DISC", "Cód. Disc.", 11}, {"DISC_NOME", "Disciplina", 35}, {"HST_ANO", "Ano", 5},
                  {"HST_SEM", "Sem.", 3},          {"HST_TURMA", "Turma", 4},     {"HST_TIPOSIT", "Situação", 5},
                  {"HST_CONCEITO", "Conceito", 4}, {"HST_CH", "C.H.", 4},        {"HST_INSTITUICAO", "Instituição", 30}}};
  m.status.inserting = "Incluindo Dispensa/Aproveitamento de Crédito...";
  m.status.saving = "Gravando Dispensa/Aproveitamento de Crédito...";
  return m;
}

WaiverScreen::WaiverScreen(const ui::OpenContext& ctx) : MaintenanceScreen(declaration(ctx.connections.main()), ctx) {
  // WaiverTerm's order maps the chooser's "ano"/"semestre" to the intake class and
  // "anoOferta"/"semOferta" to the term.
  term_ = {ctx.args.value("curso").toString().trimmed(), ctx.args.value("ano").toInt(),
           ctx.args.value("semestre").toInt(), ctx.args.value("anoOferta").toInt(), ctx.args.value("semOferta").toInt()};
  setWindowTitle("Dispensa/Aproveitamento de crédito" + QStringLiteral("    ->    ") +
                 courseLevelName(database(), term_.curso));

  // The student, above the grid: typed or picked among the students of the chooser's course.
  auto* head = new QWidget(this);
  auto* row = new QHBoxLayout(head);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(new QLabel("RGA", head));
  // The lookup opens the student query filtered to the chooser's course, with the mode cleared.
  rgaField_ = new ui::LookupField(
      "TFrmConAcd", "ACD_RGA",
      [this] {
        ui::OpenContext c = context();
        c.args = {{"curso", term_.curso}};
        c.mode.clear();
        return c;
      },
      head);
  rgaField_->setObjectName("RGA");
  ui::applyMask(rgaField_->edit(), ui::Mask::Rga);
  row->addWidget(rgaField_);
  studentName_ = new QLabel(head);
  studentName_->setObjectName("ACD_NOME");
  courseName_ = new QLabel(head);
  courseName_->setObjectName("CUR_NOME");
  row->addWidget(studentName_, 1);
  row->addWidget(courseName_, 1);
  setHeadingRow(head);
  // Leaving the field with the same RGA or with an empty one does nothing, so the student is not
  // reloaded.
  connect(rgaField_->edit(), &QLineEdit::editingFinished, this, [this] {
    const QString typed = ui::unmasked(rgaField_->edit()->text()).trimmed();
    if (typed != rga_ && !typed.isEmpty()) chooseStudent(typed);
  });
  rgaField_->onChosen = [this](const db::Row& r) { chooseStudent(r["ACD_RGA"].trimmed()); };
  // Applies the current state now that the RGA field exists: the field is enabled only in Browse
  // and "C&onsultar" is hidden.
  onStateChanged(state());
}

// Works only in Browse. On a refusal the error is shown, focus returns to the field, and rga_ and
// the grid are left unchanged. On success the grid is keyed by the term, not by the intake class.
bool WaiverScreen::chooseStudent(const QString& rga) {
  if (state() != State::Browse) return false;
  const auto [student, refusal] = studentOfCourse(database(), context().session, rga, term_.curso);
  if (!refusal.isEmpty()) {
    ui::showError(refusal, this);
    rgaField_->edit()->setFocus();
    return false;
  }
  rga_ = rga;
  rgaField_->edit()->setText(rga);
  studentName_->setText(student.value("ACD_NOME").trimmed());
  courseName_->setText(data::ops::courseName(database(), term_.curso));
  setParentKey({rga_, QString::number(term_.ano), QString::number(term_.sem)});
  return true;
}

void WaiverScreen::onStateChanged(State s) {
  if (rgaField_) rgaField_->setEnabled(s == State::Browse);
  if (QPushButton* c = button("C&onsultar")) c->hide();
}

// Keys come in the order RGA, discipline, year, semester; with fewer than four the record is
// empty.
ui::Record WaiverScreen::readRecord(const QStringList& k) const {
  if (k.size() < 4) return {};
  return loadWaiver(database(), k[0], k[1], k[2].toInt(), k[3].toInt());
}

// The grid's row count is the student's DSP rows of the term, which newWaiverRefusal checks
// against the limit for special students. Without a chosen student the empty Values give
// kNoStudent. The throw stops the new row.
void WaiverScreen::onNew(ui::Record& values) {
  const Values student = rga_.isEmpty() ? Values{} : loadStudent(database(), rga_);
  const int rows = grid()->model()->rowCount();
  if (const QString r = newWaiverRefusal(student, rows); !r.isEmpty()) throw ui::Refusal(r, {});
  values.insert("HST_RGA", rga_);
  values.insert("HST_ANO", term_.ano);
  values.insert("HST_SEM", term_.sem);
  values.insert("HST_TIPOSIT", "DSP");
  values.insert("HST_INSTITUICAO", db::Value());
  values.insert("HST_INST_CURSO", db::Value());
}

void WaiverScreen::beforeEdit(const ui::Record&) {
  if (rga_.isEmpty()) throw ui::Refusal(kNoStudentOnEdit);
}

// Acts only on leaving the discipline while inserting, and ignores an empty discipline. When the
// discipline is not offered, the discipline and name are cleared before the refusal. Otherwise the
// hidden course and intake class come from the offer, and completeNewWaiver keeps them because
// they are no longer null.
void WaiverScreen::fieldLeft(const QString& column) {
  if (column != "HST_DISC" || state() != State::Insert) return;
  const QString disc = fieldText("HST_DISC").trimmed();
  if (disc.isEmpty()) return;
  const auto offer = findOffer(database(), term_, disc);
  if (!offer) {
    setFieldText("HST_DISC", {});
    setFieldText("DISC_NOME", {});
    throw ui::Refusal(kNotOffered, "HST_DISC");
  }
  setFieldText("DISC_NOME", offer->nome);
  setFieldValue("HST_CH", offer->ch);
  setFieldText("HST_TURMA", offer->turma);
  setFieldText("HST_AREAC", offer->areac);
  setFieldValue("HST_CURSO", offer->curso);
  setFieldValue("HST_ANOCUR", offer->anoCur);
  setFieldValue("HST_SEMCUR", offer->semCur);
  focusField("HST_CONCEITO");
}

// Reads the student's current ACADEMIC row by the record's RGA, not by rga_.
void WaiverScreen::beforeDeleteQuestion(const ui::Record& values) {
  const Values student = loadStudent(database(), values.value("HST_RGA").trimmed());
  if (const QString r = removalRefusal(student.value("ACD_TIPOCOR").text(), student.value("ACD_OCOR").text());
      !r.isEmpty())
    throw ui::Refusal(r);
}

// Completes the row first, so the added columns survive the cut to kHistColumns.
void WaiverScreen::insertRecord(db::Database& db, ui::Record& values) {
  completeNewWaiver(db, values, term_, context().session.dataSessao);
  ui::Record row;
  for (const QString& c : kHistColumns)
    if (values.contains(c)) row.insert(c, values.value(c));
  values = row;
  MaintenanceScreen::insertRecord(db, values);
}

ui::WriteEntries WaiverScreen::writeEntries(QChar, const ui::Record&, const ui::Record&) const { return {}; }

// Writes the side entries within the bracket it is given, next to the row write.
void WaiverScreen::afterWrite(data::WriteBracket& w, QChar op, const ui::Record& before, const ui::Record& after) {
  writeWaiverEntries(w, context().session, op, before, after, term_);
}

}  // namespace students::waivers

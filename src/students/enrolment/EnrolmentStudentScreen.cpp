/*
 * Runs the per-student enrolment screen over HIST. The constructor reads the course, intake class,
 * offer term and area from the opening arguments and builds a heading row where the student's RGA
 * is typed or picked. showStudent loads the student through studentOfCourse and sets the grid's
 * parent key, so the grid lists that student's rows; clearStudent empties it all again. The
 * edit-cycle hooks fill new rows from the stored arguments, offer the discipline's sections and
 * turn the enrolment rules into refusals. afterWrite writes the log, queue and occurrence rows,
 * then reloads the student, whose situation the later guards read.
 */
#include "students/enrolment/EnrolmentStudentScreen.h"

#include "data/ops/CourseLookups.h"
#include "students/Names.h"
#include "students/StudentStore.h"
#include "students/enrolment/EnrolmentStore.h"
#include "ui/Dialogs.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace students::enrolment {

using Kind = ui::MaintenanceField::Kind;
using F = ui::MaintenanceField;

namespace {
// A rule's refusal as the screen shows it, with the field that gets the cursor.
template <class Rule>
void asRefusal(Rule&& rule, const QString& column = {}) {
  // The handlers are tried in order, so db::Error and ui::Refusal leave unchanged. Any other
  // std::runtime_error becomes a ui::Refusal with its message and the cursor on `column`; an empty
  // column names no field.
  try {
    rule();
  } catch (const db::Error&) {
    throw;
  } catch (const ui::Refusal&) {
    throw;
  } catch (const std::runtime_error& e) {
    throw ui::Refusal(QString::fromStdString(e.what()), column);
  }
}

}  // namespace

ui::MaintenanceSpec EnrolmentStudentScreen::declaration(const ui::OpenContext& ctx) {
  ui::MaintenanceSpec m;
  m.screenClass = "TFrmCadMatAln";
  // The caption ends with the level name of the course in the "curso" argument.
  m.caption = "Matrícula de Alunos    ->    " + courseLevelName(ctx.connections.main(), ctx.args.value("curso").toString());
  m.table = "HIST";
  // One row per student, discipline and term, the same four values as EnrolmentKey.
  m.keyColumns = {"HST_RGA", "HST_DISC", "HST_ANO", "HST_SEM"};
  // The hidden columns are carried in the record without widgets; onNew, fieldLeft, lookupChosen
  // and prepare fill them.
  m.fields = {
      F{.column = "HST_RGA", .hidden = true},
      F{.column = "HST_CURSO", .hidden = true},
      F{.column = "HST_ANOCUR", .hidden = true},
      F{.column = "HST_SEMCUR", .hidden = true},
      F{.column = "HST_AREAC", .hidden = true},
      F{.column = "HST_CH", .hidden = true},
      F{.column = "HST_CONCEITO", .hidden = true},
      F{.column = "HST_INTERNET", .hidden = true},
      F{.column = "HST_DTCAD", .hidden = true},
      F{.column = "HST_DISC", .label = "Disciplina", .maxLength = 11, .upper = true, .lookupScreen = "TFrmConOferta",
        .lookupColumn = "EST_DISC", .lookupName = "select disc_nome from disciplina where disc_cod = :v"},
      F{.column = "HST_TURMA", .label = "Turma", .kind = Kind::Choice},
      F{.column = "HST_TIPOSIT", .label = "Situação", .kind = Kind::Choice,
        .options = situations(ctx.connections.main())},
      F{.column = "HST_OBS", .label = "Observação", .maxLength = 80},
      F{.column = "HST_ANO", .label = "Ano", .maxLength = 4, .kind = Kind::Integer, .readOnly = true},
      F{.column = "HST_SEM", .label = "Sem.", .maxLength = 1, .kind = Kind::Integer, .readOnly = true,
        .sameRow = true},
  };
  // These are the three columns that beforeEdit's comment names as changeable; the discipline is
  // locked on edit.
  m.writtenColumns = {"HST_OBS", "HST_TIPOSIT", "HST_TURMA"};
  // Rows whose situation has type "DSP" are left out by the join with sitdisc. :p0 is the parent
  // key that showStudent sets, and clearStudent sets it to an empty string.
  m.detail = ui::DetailGrid{
      .parentColumns = {"HST_RGA"},
      .parentArgs = {"rgaAluno"},  // none: the student is chosen on the screen
      .select = "SELECT HIST.*, ACD_NOME, ACD_OCOR, ACD_TIPOCOR, DISC_NOME FROM HIST, ACADEMIC, DISCIPLINA, sitdisc "
                "WHERE HST_RGA=ACD_RGA AND HST_DISC=DISC_COD and hst_tiposit=sdsc_cod and sdsc_tipo<>'DSP' "
                "AND HST_RGA = :p0",
      .orderBy = "HST_ANO, HST_SEM, DISC_NOME",
      .columns = {{"HST_DISC", "Cód. Disc.", 11}, {"DISC_NOME", "Disciplina", 35}, {"HST_ANO", "Ano", 5},
                  {"HST_SEM", "Sem.", 3},         {"HST_TURMA", "Turma", 4},       {"HST_TIPOSIT", "Sit.", 4},
                  {"HST_CONCEITO", "Conc.", 3},   {"HST_OBS", "Observação", 30}}};
  return m;
}

EnrolmentStudentScreen::EnrolmentStudentScreen(const ui::OpenContext& ctx)
    : MaintenanceScreen(declaration(ctx), ctx) {
  // Offer rows and new enrolments use these values. A picked offer can override them on one record
  // only.
  const QVariantMap& a = ctx.args;
  curso_ = a.value("curso").toString().trimmed();
  turAno_ = a.value("ano").toInt();
  turSem_ = a.value("semestre").toInt();
  ano_ = a.value("anoOferta").toInt();
  sem_ = a.value("semOferta").toInt();
  area_ = a.value("areaCodigo").toString().trimmed();
  auto* head = new QWidget(this);
  auto* row = new QHBoxLayout(head);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(new QLabel("RGA", head));
  rga_ = new QLineEdit(head);
  rga_->setObjectName("rga");
  ui::applyMask(rga_, ui::Mask::Rga);
  auto* dots = new QPushButton("...", head);
  dots->setObjectName("rgaDots");
  dots->setFocusPolicy(Qt::NoFocus);  // Tab goes from the RGA to the next field
  dots->setAutoDefault(false);
  dots->setFixedWidth(32);
  name_ = new QLineEdit(head);
  name_->setObjectName("nomeAluno");
  name_->setReadOnly(true);
  course_ = new QLineEdit(head);
  course_->setObjectName("cursoAluno");
  course_->setReadOnly(true);
  row->addWidget(rga_);
  row->addWidget(dots);
  row->addWidget(name_, 2);
  row->addWidget(course_, 1);
  setHeadingRow(head);
  connect(dots, &QPushButton::clicked, this, &EnrolmentStudentScreen::chooseStudent);
  // editingFinished also fires when focus leaves the field. Comparing the unmasked text with the
  // loaded student's RGA skips a reload, and a repeated refusal message, when nothing changed.
  connect(rga_, &QLineEdit::editingFinished, this, [this] {
    const QString typed = ui::unmasked(rga_->text());
    if (typed != student_.value("ACD_RGA").trimmed()) showStudent(typed);
  });
  // onStateChanged returns at once while rga_ is null, so the buttons get their first state here,
  // once the heading row exists.
  onStateChanged(state());
}

void EnrolmentStudentScreen::clearStudent() {
  student_.clear();
  rga_->clear();
  name_->clear();
  course_->clear();
  // With no student the parent key is an empty string, and the buttons are recomputed with it.
  setParentKey({QString()});
  onStateChanged(state());
}

bool EnrolmentStudentScreen::showStudent(const QString& rga) {
  // Outside Browse a record is being edited, so the student is not replaced and false is returned.
  if (state() != State::Browse) return false;
  if (rga.trimmed().isEmpty()) {
    clearStudent();
    return false;
  }
  // studentOfCourse gives the student and a refusal text. A non-empty refusal clears the screen,
  // shows the message and puts the cursor back on the RGA.
  const auto [s, refusal] = studentOfCourse(database(), context().session, rga, curso_);
  if (!refusal.isEmpty()) {
    clearStudent();
    ui::Mensagem(refusal);
    rga_->setFocus();
    return false;
  }
  student_ = s;
  rga_->setText(rga.trimmed());
  name_->setText(s.value("ACD_NOME").trimmed());
  course_->setText(data::ops::courseName(database(), curso_));
  // The RGA is trimmed here, the same way the editingFinished check trims it, so an unchanged RGA
  // matches.
  setParentKey({rga.trimmed()});
  onStateChanged(state());
  return true;
}

void EnrolmentStudentScreen::chooseStudent() {
  if (state() != State::Browse) return;
  ui::OpenContext c = context();
  c.parent = this;
  c.mode.clear();
  QVariantMap args = {{"curso", curso_}};
  // A specialisation course shows its own class only.
  if (curso_.size() >= 3 && curso_[2] == '1') {
    args["anoTurma"] = turAno_;
    args["semTurma"] = turSem_;
  }
  const auto chosen = ui::pick(c, "TFrmConAcd", args);
  // A cancelled browse, or a row without ACD_RGA, leaves the current student as it is.
  if (!chosen || !chosen->has("ACD_RGA")) return;
  showStudent((*chosen)["ACD_RGA"].trimmed());
}

void EnrolmentStudentScreen::onNew(ui::Record& values) {
  // newRefusal gets whether a student is loaded and the student's occurrence type. Its refusal
  // reaches the screen as a ui::Refusal with no field.
  asRefusal([&] {
    const QString refusal = newRefusal(!student_.isEmpty(), student_.value("ACD_TIPOCOR").trimmed());
    if (!refusal.isEmpty()) throw std::runtime_error(refusal.toStdString());
  });
  // Course, intake class, term and area come from the opening arguments, not from the student's
  // own record.
  values["HST_RGA"] = student_.value("ACD_RGA").trimmed();
  values["HST_TIPOSIT"] = "MAT";
  values["HST_CONCEITO"] = " ";
  values["HST_INTERNET"] = "N";
  values["HST_DTCAD"] = context().session.dataSessao;
  values["HST_CURSO"] = curso_;
  values["HST_ANOCUR"] = turAno_;
  values["HST_SEMCUR"] = turSem_;
  values["HST_ANO"] = ano_;
  values["HST_SEM"] = sem_;
  values["HST_AREAC"] = area_;
  // The section list stays empty until a discipline is typed or picked.
  setFieldOptions("HST_TURMA", {});
}

// The discipline typed: the sections of its offer in the chooser's class and term, the first chosen.
void EnrolmentStudentScreen::fieldLeft(const QString& column) {
  if (column != "HST_DISC" || state() != State::Insert) return;
  const QString disc = fieldText("HST_DISC").trimmed();
  // The current section is passed as the preferred one, so leaving the field again keeps it while
  // the discipline still offers it.
  fillSections(curso_, turAno_, turSem_, ano_, sem_, disc, fieldText("HST_TURMA"));
  // When the structure lacks the discipline, the area from onNew stays. The hours stay null until
  // prepare fills them.
  if (const auto r = structureDiscipline(database(), curso_, disc)) {
    setFieldValue("HST_AREAC", r->value("EST_AREAC"));
    setFieldValue("HST_CH", r->value("DISC_CH"));
  }
}

// A picked offer row replaces the course, class and term of this record with its own. Its section
// is the one preselected.
void EnrolmentStudentScreen::lookupChosen(const QString& column, const db::Row& row) {
  if (column != "HST_DISC") return;
  setFieldValue("HST_CURSO", row["LSTO_CURSO"]);
  setFieldValue("HST_ANOCUR", row["LSTO_TURANO"]);
  setFieldValue("HST_SEMCUR", row["LSTO_TURSEM"]);
  setFieldValue("HST_ANO", row["LSTO_ANO"]);
  setFieldValue("HST_SEM", row["LSTO_SEMESTRE"]);
  setFieldValue("HST_AREAC", row["EST_AREAC"]);
  setFieldValue("HST_CH", row["DISC_CH"]);
  fillSections(row["LSTO_CURSO"].trimmed(), row["LSTO_TURANO"].toInt(), row["LSTO_TURSEM"].toInt(),
               row["LSTO_ANO"].toInt(), row["LSTO_SEMESTRE"].toInt(), row["EST_DISC"].trimmed(),
               row["LSTO_TURMA"].trimmed());
}

void EnrolmentStudentScreen::fillSections(const QString& curso, int turAno, int turSem, int ano, int sem,
                                          const QString& disc, const QString& chosen) {
  const QStringList list = sections(database(), curso, turAno, turSem, ano, sem, disc);
  setFieldOptions("HST_TURMA", list);
  if (auto* c = qobject_cast<QComboBox*>(fieldWidget("HST_TURMA"))) {
    // The chosen section when the discipline has it, else its first one.
    const int i = c->findText(chosen);
    // For example, with sections {"A","B"} a chosen "B" gives index 1 and a chosen "C" gives 0. An
    // empty list gives -1, which means no section.
    c->setCurrentIndex(i >= 0 ? i : list.isEmpty() ? -1 : 0);
  }
}

QVariantMap EnrolmentStudentScreen::pickerArgs(const QString& column) const {
  // The offer browse is given this screen's course, intake class and offer term.
  if (column != "HST_DISC") return {};
  return {{"curso", curso_}, {"ano", turAno_}, {"semestre", turSem_}, {"anoOferta", ano_}, {"semOferta", sem_},
          {"tipoLista", "S"}};
}

// A new row without hours takes the discipline's.
void EnrolmentStudentScreen::prepare(ui::Record& values, bool inserting) {
  // For example, a new row whose HST_CH is null takes DISC_CH of its discipline. That stays null
  // when no discipline has the code. Edits, and rows that already have hours, are left alone.
  if (!inserting || !values.value("HST_CH").isNull()) return;
  values["HST_CH"] = disciplineHours(database(), values.value("HST_DISC").text());
}

void EnrolmentStudentScreen::validate(const ui::Record& values, bool inserting) {
  // Whatever checkSave refuses, the cursor goes to the discipline when it is blank and otherwise
  // to the section.
  const QString column = values.value("HST_DISC").trimmed().isEmpty() ? "HST_DISC" : "HST_TURMA";
  asRefusal([&] { checkSave(database(), student_, values, inserting); }, column);
}

void EnrolmentStudentScreen::beforeEdit(const ui::Record&) {
  // The refusal depends on the student's occurrence type and occurrence. afterWrite reloads the
  // student, so after each save or removal these are current.
  const QString refusal = editRefusal(student_.value("ACD_TIPOCOR").trimmed(), student_.value("ACD_OCOR").trimmed());
  if (!refusal.isEmpty()) throw ui::Refusal(refusal);
  // The key (discipline, term) stays; observation, situation and section may change.
  setFieldLocked("HST_DISC", true);
}

void EnrolmentStudentScreen::beforeDeleteQuestion(const ui::Record&) {
  // The student's occurrence type and occurrence decide whether the removal is refused, before any
  // question is asked.
  const QString refusal =
      studentRemovalRefusal(student_.value("ACD_TIPOCOR").trimmed(), student_.value("ACD_OCOR").trimmed());
  if (!refusal.isEmpty()) throw ui::Refusal(refusal);
}

// "&Novo" needs no record; "&Editar" and "E&xcluir" need one.
void EnrolmentStudentScreen::onStateChanged(State s) {
  // The base constructor may call this before the heading widgets exist.
  if (!rga_) return;
  const bool browsing = s == State::Browse;
  rga_->setEnabled(browsing);
  button("&Novo")->setEnabled(browsing);
  button("&Editar")->setEnabled(browsing && hasRecord());
  button("E&xcluir")->setEnabled(browsing && hasRecord());
  // "C&onsultar" stays disabled in every state.
  button("C&onsultar")->setEnabled(false);
}

// The log and queue rows are written by afterWrite, with the term's occurrence.
ui::WriteEntries EnrolmentStudentScreen::writeEntries(QChar, const ui::Record&, const ui::Record&) const { return {}; }

void EnrolmentStudentScreen::afterWrite(data::WriteBracket& w, QChar op, const ui::Record& before,
                                        const ui::Record& after) {
  // 'I' and 'A' are insert and change. Any other op is treated as a removal of an already deleted
  // row, with an empty log text.
  if (op == 'I') writeNewEnrolment(w, after, context().session.dataSessao);
  else if (op == 'A') logEnrolmentChange(w, before, after);
  else afterEnrolmentRemoved(w, context().session, after, {});
  // The student's situation may have followed the occurrence.
  student_ = loadStudent(w.database(), student_.value("ACD_RGA").trimmed());
}

}  // namespace students::enrolment

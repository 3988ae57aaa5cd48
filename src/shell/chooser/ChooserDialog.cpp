/*
 * Shows the course chooser for one mode: a course lookup with name and level labels, intake year
 * and semester with a picker, a term group and an area list, each shown or hidden by the mode's
 * flags. Choosing a course or leaving the course field fills the intake from the course's latest
 * class through fillCourse. "&OK" runs check, shows any refusal and focuses the field it names,
 * then opens the mode's screen through the screen registry. Modes that need fee settings first
 * pass through a loop that looks for a fee due day. ctx_ is the dialog's own copy; openScreen may
 * clear its view-only flags, and it carries the due day from ok to openScreen.
 */
#include "shell/chooser/ChooserDialog.h"

#include "ui/Dialogs.h"
#include "ui/Fields.h"

#include <QHash>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace shell::chooser {

namespace {
QLineEdit* numberEdit(int width, QWidget* parent) {
  auto* e = new QLineEdit(parent);
  e->setMaxLength(width);
  // The width limit is 14 pixels per allowed character plus 16; for example width 4 gives 72
  // pixels and width 1 gives 30.
  e->setMaximumWidth(width * 14 + 16);
  return e;
}
QString digits(const QLineEdit* e) { return e->text().trimmed(); }
}  // namespace

ChooserDialog::ChooserDialog(const ChooserMode& mode, const ui::OpenContext& ctx)
    : QDialog(ctx.parent), mode_(mode), ctx_(ctx) {
  // With no caption in the context, the window takes the mode's group caption.
  setWindowTitle(ctx.windowCaption.isEmpty() ? mode.groupCaption : ctx.windowCaption);
  auto* lay = new QVBoxLayout(this);
  auto* group = new QGroupBox(mode.groupCaption, this);
  auto* form = new QFormLayout(group);

  // The lookup reads ctx_ through the lambda each time it opens, so it sees the context as it is
  // at that moment.
  course_ = new ui::LookupField("TFrmConCurDisc", "CUR_COD", [this] { return ctx_; }, group);
  course_->edit()->setMaxLength(8);
  course_->onChosen = [this](const db::Row& r) { courseChosen(r["CUR_COD"].trimmed()); };
  // A choice from the lookup and leaving the edit both end in courseChosen; editingFinished can
  // fire again each time focus leaves, which is why refusedCourse_ exists.
  connect(course_->edit(), &QLineEdit::editingFinished, this, [this] { courseLeft(); });
  courseName_ = new QLabel(group);
  courseName_->setObjectName("lbNomeCurso");
  courseLevel_ = new QLabel(group);
  courseLevel_->setObjectName("lbNivelCurso");
  auto* courseRow = new QHBoxLayout;
  courseRow->addWidget(course_);
  courseRow->addWidget(courseName_, 1);
  courseRow->addWidget(courseLevel_);
  form->addRow("Curso", courseRow);

  ano_ = numberEdit(4, group);
  sem_ = numberEdit(1, group);
  pickBy_ = new QComboBox(group);
  pickBy_->addItems({"Turma", "Aluno"});
  auto* pickOk = new QPushButton("OK", group);
  auto* intakeRow = new QHBoxLayout;
  intakeRow->addWidget(ano_);
  intakeRow->addWidget(sem_);
  intakeRow->addWidget(new QLabel("Pesquisar por", group));
  intakeRow->addWidget(pickBy_);
  intakeRow->addWidget(pickOk);
  auto* intakeLabel = new QLabel("Turma de Ingresso", group);
  form->addRow(intakeLabel, intakeRow);
  // Year, semester and their label follow intakeShown, while the picker and its button follow
  // intakePicker on its own.
  for (QWidget* w : {static_cast<QWidget*>(ano_), static_cast<QWidget*>(sem_), static_cast<QWidget*>(intakeLabel)})
    w->setVisible(mode.intakeShown);
  for (QWidget* w : {static_cast<QWidget*>(pickBy_), static_cast<QWidget*>(pickOk)}) w->setVisible(mode.intakePicker);
  connect(pickOk, &QPushButton::clicked, this, [this] { pickIntake(); });
  // The area list depends on the course and both intake fields, so it is rebuilt after every edit
  // of either field.
  connect(ano_, &QLineEdit::editingFinished, this, [this] { refillAreas(); });
  connect(sem_, &QLineEdit::editingFinished, this, [this] { refillAreas(); });

  termBox_ = new QGroupBox(mode.termCaption, group);
  auto* termRow = new QHBoxLayout(termBox_);
  anoTermo_ = numberEdit(4, termBox_);
  semTermo_ = numberEdit(1, termBox_);
  termRow->addWidget(anoTermo_);
  termRow->addWidget(semTermo_);
  // The term group is shown only when the mode has a term caption, matching termNeeded in check
  // and argsFor.
  termBox_->setVisible(mode.termNeeded());
  form->addRow(termBox_);

  area_ = new QComboBox(group);
  auto* areaLabel = new QLabel("Área de Concentração", group);
  form->addRow(areaLabel, area_);
  area_->setVisible(mode.areaShown);
  areaLabel->setVisible(mode.areaShown);
  lay->addWidget(group);

  auto* buttons = new QHBoxLayout;
  auto* okButton = new QPushButton("&OK", this);
  auto* leave = new QPushButton("&Sair", this);
  // The object name lets courseChosen find this button with findChild to give it focus.
  okButton->setObjectName("ok");
  buttons->addStretch();
  buttons->addWidget(okButton);
  buttons->addWidget(leave);
  lay->addLayout(buttons);
  connect(okButton, &QPushButton::clicked, this, [this] { ok(); });
  connect(leave, &QPushButton::clicked, this, &QDialog::reject);
  ui::EnterMovesFocus::install(this);

  // The chooser starts on the first course the session may see, with that course's latest class;
  // when the session sees no course, focus goes to the empty course field.
  if (auto in = prefill(db(), ctx_.session)) setInput(*in);
  else course_->edit()->setFocus();
}

QLineEdit* ChooserDialog::courseEdit() const { return course_->edit(); }

ChooserInput ChooserDialog::input() const {
  ChooserInput in;
  in.curso = course_->edit()->text();
  in.nomeCurso = courseName_->text();
  in.nivelCurso = courseLevel_->text();
  in.ano = digits(ano_);
  in.semestre = digits(sem_);
  in.anoTermo = digits(anoTermo_);
  in.semTermo = digits(semTermo_);
  in.area = area_->currentText();
  return in;
}

void ChooserDialog::setInput(const ChooserInput& in) {
  course_->edit()->setText(in.curso);
  courseName_->setText(in.nomeCurso);
  courseLevel_->setText(in.nivelCurso);
  ano_->setText(in.ano);
  sem_->setText(in.semestre);
  anoTermo_->setText(in.anoTermo);
  semTermo_->setText(in.semTermo);
  // Areas are refilled before the area text is looked up; when in.area is not in the new list, the
  // first item chosen by refillAreas stays selected.
  refillAreas();
  const int i = area_->findText(in.area);
  if (i >= 0) area_->setCurrentIndex(i);
}

void ChooserDialog::courseChosen(const QString& curso) {
  ChooserInput in = input();
  if (!fillCourse(db(), ctx_.session, curso, in)) {
    // The code stays as typed and the clerk is told why it is refused (once, while it stays the same).
    courseName_->clear();
    courseLevel_->clear();
    const QString typed = curso.trimmed();
    // The same refused code shows its message only once; typing a different code, or a successful
    // choice that clears refusedCourse_, lets the message show again.
    if (typed == refusedCourse_) return;
    refusedCourse_ = typed;
    course_->edit()->setText(typed);
    return refuse(Refusal{courseRefusalText(db(), typed), Field::Curso});
  }
  refusedCourse_.clear();
  // Clearing the area makes setInput keep the first area of the newly chosen course.
  in.area.clear();
  setInput(in);
  // For Oferta and Trabalho, focus moves to the term year when the mode has a term, otherwise to
  // the intake year; every other mode moves straight to "&OK".
  if (mode_.word == "Oferta" || mode_.word == "Trabalho") (mode_.termNeeded() ? anoTermo_ : ano_)->setFocus();
  else findChild<QPushButton*>("ok")->setFocus();
}

void ChooserDialog::courseLeft() {
  const QString curso = course_->edit()->text().trimmed();
  if (!curso.isEmpty()) courseChosen(curso);
}

void ChooserDialog::refillAreas() {
  area_->clear();
  const QString curso = course_->edit()->text().trimmed();
  // Without a course, year and semester, the list stays empty; areaItems itself is given only the
  // course.
  if (!curso.isEmpty() && !digits(ano_).isEmpty() && !digits(sem_).isEmpty()) area_->addItems(areaItems(db(), curso));
  if (area_->count() > 0) area_->setCurrentIndex(0);
}

void ChooserDialog::pickIntake() {
  ui::OpenContext ctx = ctx_;
  // The mode word is cleared so the picker screen does not open in the chooser's mode.
  ctx.mode.clear();
  const bool byClass = pickBy_->currentText() == "Turma";
  // "Turma" picks from the class list and "Aluno" from the student list; their rows name year and
  // semester in different columns, chosen again just below.
  const auto chosen = ui::pick(ctx, byClass ? "TFrmConTurCur" : "TFrmConAcd", {{"curso", course_->edit()->text().trimmed()}});
  if (!chosen) return;
  ano_->setText((*chosen)[byClass ? "TUR_ANO" : "ACD_ANOTURMA"].text());
  sem_->setText((*chosen)[byClass ? "TUR_SEM" : "ACD_SEMTURMA"].text());
  refillAreas();
}

void ChooserDialog::refuse(const Refusal& r) {
  lastRefusal_ = r.text;
  // Maps the refusal's column to its widget. A column not in the map gives null, and a hidden
  // widget, such as a field inside a hidden term group, does not take focus.
  const QHash<QString, QWidget*> fields = {{Field::Curso, course_->edit()}, {Field::Ano, ano_},
                                           {Field::Semestre, sem_},         {Field::AnoTermo, anoTermo_},
                                           {Field::SemTermo, semTermo_},    {Field::Area, area_}};
  QWidget* field = fields.value(r.column);
  ui::showError(r.text, this);
  if (field && field->isVisible()) field->setFocus();
}

void ChooserDialog::ok() {
  // Cleared first, so after a successful OK lastRefusal() is empty.
  lastRefusal_.clear();
  ChooserInput in = input();
  if (auto r = check(db(), ctx_.session, mode_, in)) return refuse(*r);
  // check trims the input in place; writing it back shows the trimmed values.
  setInput(in);
  if (!(mode_.needs & FeeSettings)) return openScreen();
  // The fee screen needs complete fee settings: offer to complete them, then look again.
  for (;;) {
    if (auto day = feeDueDay(db(), in.curso, in.ano.toInt(), in.semestre.toInt())) {
      // The day is kept as two digits, for example 5 becomes "05", and openScreen reads it back
      // from ctx_.args.
      ctx_.args["diaVencimento"] = QString::number(*day).rightJustified(2, '0');
      return openScreen();
    }
    ui::Mensagem(kFeesIncomplete);
    QMessageBox ask(QMessageBox::Question, "Redirecionado...", "Deseja ser redirecionado para a tela de Turma de Ingresso?",
                    QMessageBox::Ok | QMessageBox::Cancel, this);
    if (ask.exec() != QMessageBox::Ok) return;
    ui::OpenContext turma = ctx_;
    turma.mode.clear();
    // The intake-class screen gets the same course, class and term arguments the chosen screen
    // would get.
    turma.args = argsFor(mode_, in);
    if (!ui::ScreenRegistry::instance().open("TFrmCadTurCur", turma)) return ui::Mensagem(ui::kNotAvailable);
  }
}

void ChooserDialog::openScreen() {
  // The chained assignment sets both the session's modoConsulta and the context's viewOnly to
  // false.
  if (mode_.clearsModoConsulta) ctx_.session.modoConsulta = ctx_.viewOnly = false;
  ui::OpenContext target = ctx_;
  target.parent = this;
  target.mode = mode_.word;
  target.windowCaption = mode_.screenCaption;
  // The due day is read before argsFor builds a fresh map without it, then removed from ctx_ so a
  // later open does not carry an old day.
  const QString due = ctx_.args.value("diaVencimento").toString();
  target.args = argsFor(mode_, input());
  if (!due.isEmpty()) target.args["diaVencimento"] = due;
  ctx_.args.remove("diaVencimento");
  // An empty screen class, as for TransfArq, or a class the registry cannot open, only shows the
  // not-available message.
  if (mode_.screenClass.isEmpty() || !ui::ScreenRegistry::instance().open(mode_.screenClass, target))
    ui::Mensagem(ui::kNotAvailable);
}

}  // namespace shell::chooser

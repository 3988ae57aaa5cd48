#include "academic/structure/VersionScreen.h"

#include "academic/structure/VersionRules.h"
#include "academic/structure/VersionStore.h"
#include "data/ops/Checks.h"
#include "data/ops/ReferenceLookups.h"
#include "db/Query.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"
#include "ui/Fields.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace academic::structure {

namespace {
QStringList concepts(db::Database& db) {
  QStringList list{""};
  db::Query q(db, "select cc_cod, cc_descricao from curso_conceito order by cc_cod");
  for (const db::Row& r : q) list << r["CC_COD"].trimmed() + " - " + r["CC_DESCRICAO"].trimmed();
  return list;
}
}  // namespace

VersionScreen::VersionScreen(const ui::OpenContext& ctx) : QDialog(ctx.parent), ctx_(ctx), panel_(this) {
  setObjectName("TFrmCadEstCur");
  db::Database& db = ctx_.connections.main();
  setWindowTitle("Cadastro de Estrutura do Curso    ->    " +
                 data::ops::NomeUnidade(db, ctx_.session, ctx_.session.deptoUsuario));
  auto* lay = new QVBoxLayout(this);
  auto* barLayout = new QHBoxLayout;
  bar_ = new EditCycleBar(this, barLayout);
  lay->addLayout(barLayout);

  fields_ = new QWidget(this);
  auto* form = new QFormLayout(fields_);
  course_ = new ui::LookupField("TFrmConCur", "CUR_COD", [this] { return ctx_; }, fields_);
  course_->edit()->setMaxLength(8);
  course_->setObjectName("ECR_CURSO");
  panel_.bindLine("ECR_CURSO", course_->edit());
  courseName_ = new QLabel(fields_);
  levelName_ = new QLabel(fields_);
  auto* courseRow = new QHBoxLayout;
  courseRow->addWidget(course_);
  courseRow->addWidget(courseName_, 1);
  courseRow->addWidget(levelName_);
  form->addRow("Curso", courseRow);
  course_->onChosen = [this](const db::Row& r) {
    pending_["ECR_DEPTO"] = r["CUR_DEPTO"];
    if (auto c = courseTitle(ctx_.connections.main(), r["CUR_COD"].text())) showCourse(*c);
  };
  connect(course_->edit(), &QLineEdit::editingFinished, this, &VersionScreen::courseLeft);

  auto* period = new QHBoxLayout;
  period->addWidget(panel_.integer("ECR_ANOINI", 4));
  period->addWidget(new QLabel("Sem.", fields_));
  period->addWidget(panel_.integer("ECR_SEMINI", 1));
  form->addRow("Ano Início", period);
  form->addRow("C.H. CNE", panel_.integer("ECR_CHCFE", 5));
  form->addRow("C.H. RUVA", panel_.integer("ECR_CHRUVA", 5));
  form->addRow("C.H. Obrigatória", panel_.integer("ECR_CHOBR", 5));
  form->addRow("C.H. Optativas", panel_.integer("ECR_CHOPT", 5));
  form->addRow("Créditos", panel_.integer("ECR_CREDITO", 3));
  form->addRow("Freq. Mínima", panel_.text("ECR_FREQMIN", 3));
  form->addRow("Conc. Mínimo", panel_.choice("ECR_CONCMIN", concepts(db)));
  form->addRow("Duração do Curso (meses)", panel_.integer("ECR_DURACAO", 5));
  form->addRow("Resolução da RUVA (COEPE, COUN, CD...)", panel_.text("ECR_RUVA", 60, true));
  form->addRow("Reconhecimento por", panel_.radio("ECR_TIPOMEC", {"1 - CES/CNE", "2 - CFE"}));
  form->addRow("Nº do Reconhecimento pelo CES/CNE ou CFE", panel_.text("ECR_MEC", 60, true));
  form->addRow("Recomendação do Curso", panel_.text("ECR_RECOMENDA", 80));
  auto* council = new QGroupBox("Conselho Federal de", fields_);
  auto* councilLay = new QVBoxLayout(council);
  QLineEdit* consfed = panel_.text("ECR_CONSFED", 50);
  consfed->setParent(council);
  councilLay->addWidget(consfed);
  form->addRow(council);
  form->addRow("Portaria(s)", panel_.text("ECR_PORTARIA", 50));
  form->addRow("Credenciamento do Curso", panel_.text("ECR_CREDENCIAMENTO", 80));
  lay->addWidget(fields_, 1);

  status_ = new QLabel(this);
  status_->setFrameShape(QFrame::StyledPanel);
  lay->addWidget(status_);

  connect(button("&Novo"), &QPushButton::clicked, this, &VersionScreen::novo);
  connect(button("&Editar"), &QPushButton::clicked, this, &VersionScreen::editar);
  connect(button("&Gravar"), &QPushButton::clicked, this, &VersionScreen::gravar);
  connect(button("&Cancelar"), &QPushButton::clicked, this, &VersionScreen::cancelar);
  connect(button("E&xcluir"), &QPushButton::clicked, this, &VersionScreen::excluir);
  connect(button("C&onsultar"), &QPushButton::clicked, this, &VersionScreen::consultar);
  connect(button("&Sair"), &QPushButton::clicked, this, &QDialog::reject);
  ui::EnterMovesFocus::install(this);
  setState(State::Browse);
}

QString VersionScreen::courseName() const { return courseName_->text(); }

void VersionScreen::showStatus(const QString& text) {
  status_->setText(text);
  status_->repaint();
}

void VersionScreen::setState(State s) {
  state_ = s;
  bar_->setState(s, hasRecord());
  fields_->setEnabled(s != State::Browse);
  course_->setEnabled(s == State::Insert);
  if (s != State::Edit) {
    panel_.widget("ECR_CHRUVA")->setEnabled(true);
  }
}

void VersionScreen::showCourse(const Values& course) {
  courseName_->setText(course.value("CUR_NOME").trimmed());
  levelName_->setText(course.value("NIVC_NOME").trimmed());
}

void VersionScreen::courseLeft() {
  if (state_ != State::Insert) return;
  const QString curso = panel_.textOf("ECR_CURSO").trimmed();
  const QString depto = pending_.value("ECR_DEPTO").trimmed();
  if (curso.isEmpty() || depto.isEmpty()) return;
  auto c = findCourse(ctx_.connections.main(), ctx_.session, depto, curso);
  if (!c) {
    panel_.setText("ECR_CURSO", {});
    courseName_->clear();
    levelName_->clear();
    course_->edit()->setFocus();
    ui::Mensagem("Curso não encontrado!");
    return;
  }
  showCourse(*c);
}

void VersionScreen::novo() {
  pending_ = newVersionDefaults(ctx_.session);
  panel_.write(pending_);
  courseName_->clear();
  levelName_->clear();
  setState(State::Insert);
  course_->edit()->setFocus();
}

void VersionScreen::editar() {
  if (!hasRecord()) return;
  bool diploma = false;
  try {
    diploma = data::ops::AlunosNaEstrutura(ctx_.connections.main(), current_.value("ECR_CURSO").text(),
                                           current_.value("ECR_ANOINI").toInt(),
                                           current_.value("ECR_SEMINI").toInt(), "EDI");
  } catch (...) {
    return ui::reportException(std::current_exception());
  }
  if (const QString refusal = editRefusal(ctx_.session.nivelUsuario, diploma); !refusal.isEmpty())
    return ui::showError(refusal, this);
  setState(State::Edit);
  // The course situation is hidden; the RUVA hours are the visible frozen field.
  panel_.widget("ECR_CHRUVA")->setEnabled(!frozenFieldsReadOnly(diploma));
  panel_.widget("ECR_RUVA")->setFocus();
}

bool VersionScreen::gravar() {
  if (state_ == State::Browse) return false;
  const bool inserting = state_ == State::Insert;
  Values v = inserting ? pending_ : current_;
  for (auto [k, val] : panel_.read().asKeyValueRange()) v[k] = val;
  if (!inserting) {
    // The key stays as loaded.
    for (const char* k : {"ECR_CURSO", "ECR_ANOINI", "ECR_SEMINI"}) v[k] = current_.value(k);
  } else if (v.value("ECR_DEPTO").isNull() && !v.value("ECR_CURSO").isNull()) {
    // A course typed directly takes its department from the course row.
    db::Query q(ctx_.connections.main(), "select cur_depto from curso where cur_cod = :c");
    q.bind("c", v.value("ECR_CURSO"));
    v["ECR_DEPTO"] = q.scalar();
  }
  if (auto r = checkVersion(v)) {
    ui::showError(r->message, this);
    if (QWidget* w = panel_.widget(r->column)) w->setFocus();
    return false;
  }
  showStatus(inserting ? "Gravando Ingresso de Turma..." : "Gravando alterações no Ingresso de Turma...");
  try {
    if (inserting) v = insertVersion(ctx_.connections.main(), ctx_.session, v);
    else updateVersion(ctx_.connections.main(), ctx_.session, current_, v);
  } catch (...) {
    showStatus({});
    reportWriteError(this, "EST_CURSO", false, std::current_exception());
    return false;
  }
  showStatus({});
  load(v.value("ECR_DEPTO").text(), v.value("ECR_CURSO").text(), v.value("ECR_ANOINI").toInt(),
       v.value("ECR_SEMINI").toInt());
  return true;
}

void VersionScreen::cancelar() {
  showStatus("Cancelando alterações no Curso... ");
  if (state_ == State::Insert) current_.clear();
  panel_.write(current_);
  courseName_->clear();
  levelName_->clear();
  setState(State::Browse);
  showStatus({});
}

bool VersionScreen::excluir() {
  if (!hasRecord() || state_ != State::Browse) return false;
  if (ui::Pergunta("Deseja realmente Excluir o registro ?") == "N") return false;
  showStatus("Excluindo o Curso...");
  try {
    removeVersion(ctx_.connections.main(), ctx_.session, current_);
  } catch (...) {
    showStatus({});
    reportWriteError(this, "EST_CURSO", true, std::current_exception());
    return false;
  }
  showStatus({});
  current_.clear();
  panel_.clear();
  courseName_->clear();
  levelName_->clear();
  setState(State::Browse);
  return true;
}

void VersionScreen::consultar() {
  ui::OpenContext ctx = ctx_;
  db::Row chosen;
  ctx.chosen = &chosen;
  ctx.parent = this;
  const bool saved = ctx_.session.modoConsulta;
  ctx_.session.modoConsulta = false;
  ctx_.session.escolheu = false;
  const bool opened = ui::ScreenRegistry::instance().open("TFrmConEstCur", ctx);
  ctx_.session.modoConsulta = saved;
  if (!opened || !ctx_.session.escolheu) return;
  load(chosen["ECR_DEPTO"].text(), chosen["ECR_CURSO"].text(), chosen["ECR_ANOINI"].toInt(),
       chosen["ECR_SEMINI"].toInt());
}

bool VersionScreen::load(const QString& depto, const QString& curso, int ano, int sem) {
  auto v = loadVersion(ctx_.connections.main(), depto, curso, ano, sem);
  current_ = v ? *v : Values{};
  panel_.write(current_);
  courseName_->clear();
  levelName_->clear();
  if (v)
    if (auto c = courseTitle(ctx_.connections.main(), curso)) showCourse(*c);
  setState(State::Browse);
  return v.has_value();
}

}  // namespace academic::structure

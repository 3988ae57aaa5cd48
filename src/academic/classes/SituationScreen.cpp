#include "academic/classes/SituationScreen.h"

#include "academic/classes/ClassRules.h"
#include "db/Query.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"
#include "ui/Fields.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <stdexcept>

namespace academic::classes {

SituationScreen::SituationScreen(const ui::OpenContext& ctx)
    : QDialog(ctx.parent), ctx_(ctx), panel_(this) {
  setObjectName("TFrmCadSitTur");
  setWindowTitle("Cadastro de Situação de turma");
  key_ = {ctx.args.value("curso").toString(), ctx.args.value("ano").toInt(), ctx.args.value("semestre").toInt()};
  auto* lay = new QVBoxLayout(this);
  auto* barLayout = new QHBoxLayout;
  bar_ = new EditCycleBar(this, barLayout);
  bar_->button("C&onsultar")->hide();
  lay->addLayout(barLayout);
  lay->addWidget(new QLabel(QStringLiteral("Curso: %1   Turma: %2/%3").arg(key_.curso).arg(key_.ano).arg(key_.sem), this));
  model_ = new ui::QueryModel({{"STUR_COD", "Seq."}, {"STUR_SIT", "Sit."}, {"SCUR_DESCRICAO", "Descrição"},
                               {"STUR_DTINI", "Data Início"}, {"STUR_DTFIM", "Data Fim"},
                               {"STUR_RESOLUCAO", "Resolução"}}, this);
  grid_ = new QTableView(this);
  grid_->setModel(model_);
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lay->addWidget(grid_, 1);
  fields_ = new QWidget(this);
  auto* form = new QFormLayout(fields_);
  QStringList sits{""};
  db::Query q(ctx_.connections.main(), "select scur_cod, scur_descricao from sitcur order by scur_cod");
  for (const db::Row& r : q) sits << r[0].trimmed() + " - " + r[1].trimmed();
  form->addRow("Situação do Curso", panel_.choice("STUR_SIT", sits));
  form->addRow("Resolução", panel_.text("STUR_RESOLUCAO", 30));
  form->addRow("Data  do início", panel_.date("STUR_DTINI"));
  form->addRow("Data  do Término", panel_.date("STUR_DTFIM"));
  lay->addWidget(fields_);
  connect(button("&Novo"), &QPushButton::clicked, this, &SituationScreen::novo);
  connect(button("&Editar"), &QPushButton::clicked, this, &SituationScreen::editar);
  connect(button("&Gravar"), &QPushButton::clicked, this, &SituationScreen::gravar);
  connect(button("&Cancelar"), &QPushButton::clicked, this, &SituationScreen::cancelar);
  connect(button("E&xcluir"), &QPushButton::clicked, this, &SituationScreen::excluir);
  connect(button("&Sair"), &QPushButton::clicked, this, &QDialog::reject);
  connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
    if (state_ != State::Browse) return;
    const int r = currentRow();
    panel_.write(r >= 0 ? Values{{"STUR_SIT", model_->rowAt(r)["STUR_SIT"]},
                                 {"STUR_RESOLUCAO", model_->rowAt(r)["STUR_RESOLUCAO"]},
                                 {"STUR_DTINI", model_->rowAt(r)["STUR_DTINI"].date()},
                                 {"STUR_DTFIM", model_->rowAt(r)["STUR_DTFIM"].date()}}
                        : Values{});
  });
  ui::EnterMovesFocus::install(this);
  reload();
}

int SituationScreen::currentRow() const {
  const QModelIndex i = grid_->currentIndex();
  return i.isValid() ? i.row() : -1;
}

void SituationScreen::reload() {
  auto q = std::make_unique<db::Query>(ctx_.connections.main(),
                                       "select * from sitturma, sitcur where scur_cod = stur_sit and STUR_CURSO = :codigo "
                                       "and STUR_TURANO = :ano and STUR_TURSEM = :semestre "
                                       "order by stur_curso, stur_turano, stur_tursem, stur_cod");
  q->bind("codigo", key_.curso).bind("ano", key_.ano).bind("semestre", key_.sem);
  model_->setQuery(std::move(q));
  while (model_->canFetchMore({})) model_->fetchMore({});
  if (model_->loadedRows() > 0) grid_->selectRow(model_->loadedRows() - 1);
  setState(State::Browse);
}

void SituationScreen::select(int cod) {
  for (int i = 0; i < model_->loadedRows(); ++i)
    if (model_->rowAt(i)["STUR_COD"].toInt() == cod) grid_->selectRow(i);
}

void SituationScreen::setState(State s) {
  state_ = s;
  bar_->setState(s, model_->loadedRows() > 0);
  fields_->setEnabled(s != State::Browse);
  grid_->setEnabled(s == State::Browse);
  if (s == State::Browse) {
    bool concluded = false;
    for (int i = 0; i < model_->loadedRows(); ++i)
      if (model_->rowAt(i)["STUR_SIT"].trimmed() == kConcluded) concluded = true;
    button("&Novo")->setEnabled(!concluded);
    button("E&xcluir")->setEnabled(model_->loadedRows() > 1);
  }
}

void SituationScreen::novo() {
  try {
    editing_ = nextSituationCode(ctx_.connections.main(), key_);
  } catch (...) {
    return ui::reportException(std::current_exception());
  }
  panel_.clear();
  setState(State::Insert);
  panel_.widget("STUR_SIT")->setFocus();
}

void SituationScreen::editar() {
  const int r = currentRow();
  if (r < 0) return;
  editing_ = model_->rowAt(r)["STUR_COD"].toInt();
  setState(State::Edit);
}

bool SituationScreen::gravar() {
  if (state_ == State::Browse) return false;
  const bool inserting = state_ == State::Insert;
  const Values v = panel_.read();
  SituationInput in;
  in.sit = v.value("STUR_SIT").trimmed();
  in.resolucao = v.value("STUR_RESOLUCAO").text();
  in.dtIni = v.value("STUR_DTINI").date();
  in.dtFim = v.value("STUR_DTFIM").date();
  in.inserting = inserting;
  for (int i = 0; i < model_->loadedRows(); ++i) {
    const db::Row& r = model_->rowAt(i);
    if (r["STUR_SIT"].trimmed() == kConcluded) in.classConcluded = true;
    if (r["STUR_COD"].toInt() < editing_) in.previousDtIni = r["STUR_DTINI"].date();
  }
  if (const QString refusal = checkSituation(in); !refusal.isEmpty()) {
    ui::showError(refusal, this);
    return false;
  }
  try {
    saveSituation(ctx_.connections.main(), ctx_.session, key_, {editing_, in.sit, in.resolucao, in.dtIni, in.dtFim},
                  inserting);
  } catch (...) {
    reportWriteError(this, "SITTURMA", false, std::current_exception());
    return false;
  }
  reload();
  return true;
}

void SituationScreen::cancelar() {
  setState(State::Browse);
  reload();
}

bool SituationScreen::excluir() {
  const int r = currentRow();
  if (r < 0 || state_ != State::Browse) return false;
  if (ui::Pergunta("Deseja realmente Excluir o registro ?") == "N") return false;
  try {
    removeSituation(ctx_.connections.main(), ctx_.session, key_, model_->rowAt(r)["STUR_COD"].toInt());
  } catch (...) {
    reportWriteError(this, "SITTURMA", true, std::current_exception());
    return false;
  }
  reload();
  return true;
}

}  // namespace academic::classes

#include "academic/classes/CommitteeScreen.h"

#include "ui/Application.h"
#include "ui/Dialogs.h"
#include "ui/Fields.h"

#include <QFormLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace academic::classes {

CommitteeScreen::CommitteeScreen(const ui::OpenContext& ctx) : QDialog(ctx.parent), ctx_(ctx), panel_(this) {
  setObjectName("TFrmCadMembroTur");
  setWindowTitle(ctx.windowCaption.isEmpty() ? QStringLiteral("Membros da Comissão") : ctx.windowCaption);
  key_ = {ctx.args.value("curso").toString(), ctx.args.value("ano").toInt(), ctx.args.value("semestre").toInt()};
  auto* lay = new QVBoxLayout(this);
  auto* barLayout = new QHBoxLayout;
  bar_ = new EditCycleBar(this, barLayout);
  bar_->button("C&onsultar")->hide();
  lay->addLayout(barLayout);
  lay->addWidget(new QLabel(QStringLiteral("%1 %2   Turma: %3/%4")
                                .arg(key_.curso, ctx.args.value("nomeCurso").toString())
                                .arg(key_.ano)
                                .arg(key_.sem),
                            this));
  fields_ = new QWidget(this);
  auto* form = new QFormLayout(fields_);
  form->addRow("Presidente", panel_.text("TURM_PRESIDENTE", 100));
  form->addRow("Membro 1", panel_.text("TURM_MEMBRO1", 100));
  form->addRow("Membro 2", panel_.text("TURM_MEMBRO2", 100));
  form->addRow("Membro 3", panel_.text("TURM_MEMBRO3", 100));
  form->addRow("Observação", panel_.memo("TURM_OBS"));
  form->addRow("Comissão de seleção de candidatos", panel_.memo("TURM_COMISSAO"));
  form->addRow("Descrição das etapas e procedimento de seleção", panel_.memo("TURM_SELECAO"));
  form->addRow("Critérios de seleção adotados", panel_.memo("TURM_CRITERIOS"));
  lay->addWidget(fields_, 1);
  connect(button("&Novo"), &QPushButton::clicked, this, &CommitteeScreen::novo);
  connect(button("&Editar"), &QPushButton::clicked, this, &CommitteeScreen::editar);
  connect(button("&Gravar"), &QPushButton::clicked, this, &CommitteeScreen::gravar);
  connect(button("&Cancelar"), &QPushButton::clicked, this, &CommitteeScreen::cancelar);
  connect(button("E&xcluir"), &QPushButton::clicked, this, &CommitteeScreen::excluir);
  connect(button("&Sair"), &QPushButton::clicked, this, &QDialog::reject);
  reload();
}

void CommitteeScreen::reload() {
  auto v = loadCommittee(ctx_.connections.main(), key_);
  current_ = v ? *v : Values{};
  panel_.write(current_);
  setState(State::Browse);
}

void CommitteeScreen::setState(State s) {
  state_ = s;
  bar_->setState(s, hasRecord());
  // one row per class: no second one
  if (s == State::Browse && hasRecord()) button("&Novo")->setEnabled(false);
  fields_->setEnabled(s != State::Browse);
}

void CommitteeScreen::novo() {
  panel_.clear();
  setState(State::Insert);
  panel_.widget("TURM_PRESIDENTE")->setFocus();
}

void CommitteeScreen::editar() {
  if (hasRecord()) setState(State::Edit);
}

bool CommitteeScreen::gravar() {
  if (state_ == State::Browse) return false;
  try {
    saveCommittee(ctx_.connections.main(), ctx_.session, key_, panel_.read(), state_ == State::Insert);
  } catch (...) {
    reportWriteError(this, "TURMEMBRO", false, std::current_exception());
    return false;
  }
  reload();
  return true;
}

void CommitteeScreen::cancelar() { reload(); }

bool CommitteeScreen::excluir() {
  if (!hasRecord() || state_ != State::Browse) return false;
  if (ui::Pergunta("Deseja realmente Excluir o registro ?") == "N") return false;
  try {
    removeCommittee(ctx_.connections.main(), ctx_.session, key_);
  } catch (...) {
    reportWriteError(this, "TURMEMBRO", true, std::current_exception());
    return false;
  }
  reload();
  return true;
}

}  // namespace academic::classes

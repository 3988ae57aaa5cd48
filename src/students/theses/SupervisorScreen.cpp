/*
 * Builds the supervisor-change screen over TRABALHO. The declaration shows each work read-only,
 * and the constructor hides the edit buttons. It also adds a page where the new supervisor's CPF
 * is typed or picked. "&Alterar" passes the current work's key and the unmasked CPF to
 * changeSupervisor. The navigator walks the works of the course, year and semester given in the
 * opening arguments, and the chosen CPF is echoed as a professor name when editing ends or a pick
 * is made.
 */
#include "students/theses/SupervisorScreen.h"

#include "data/ops/ReferenceLookups.h"
#include "students/Names.h"
#include "ui/Dialogs.h"
#include "ui/Fields.h"
#include "ui/WriteErrors.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace students::theses {

using F = ui::MaintenanceField;
using Kind = F::Kind;

ui::MaintenanceSpec SupervisorScreen::declaration() {
  ui::MaintenanceSpec m;
  m.screenClass = "TFrmAltOrient";
  m.caption = "Mudança de Orientador";
  m.table = "TRABALHO";
  m.keyColumns = {"TRAB_CURSO", "TRAB_ANOCUR", "TRAB_SEMCUR", "TRAB_CODTRAB"};
  m.navigator = true;
  m.browseScreen = "TFrmConTrab";
  m.fields = {
      F{.column = "TRAB_CURSO", .hidden = true},
      F{.column = "TRAB_ANOCUR", .kind = Kind::Integer, .hidden = true},
      F{.column = "TRAB_SEMCUR", .kind = Kind::Integer, .hidden = true},
      F{.column = "TRAB_CODTRAB", .label = "Código", .kind = Kind::Integer, .readOnly = true},
      F{.column = "TRAB_ORIENTADOR", .label = "Orientador", .maxLength = 11, .readOnly = true,
        .lookupName = "select doc_nome from docente where doc_cpf = :v"},
      F{.column = "TRAB_DESC", .label = "Descrição", .kind = Kind::Memo, .readOnly = true},
  };
  return m;
}

SupervisorScreen::SupervisorScreen(const ui::OpenContext& ctx) : MaintenanceScreen(declaration(), ctx) {
  // Only the navigator, "C&onsultar" and "&Sair" of the shape apply: the works are not edited here.
  for (const char* c : {"&Novo", "&Editar", "&Gravar", "&Cancelar", "E&xcluir"})
    if (QPushButton* b = button(c)) b->hide();
  auto* page = new QWidget(this);
  auto* form = new QFormLayout(page);
  cpf_ = new ui::LookupField("TFrmConDoc", "DOC_CPF", [this] { return context(); }, page);
  ui::applyMask(cpf_->edit(), ui::Mask::Cpf);
  name_ = new QLabel(page);
  auto* row = new QHBoxLayout;
  row->addWidget(cpf_);
  row->addWidget(name_, 1);
  form->addRow("Novo Orientador", row);
  addPage("Novo Orientador", page);
  connect(cpf_->edit(), &QLineEdit::editingFinished, this, &SupervisorScreen::showName);
  cpf_->onChosen = [this](const db::Row&) { showName(); };
  connect(addButton("&Alterar"), &QPushButton::clicked, this, &SupervisorScreen::alterar);
  resize(640, 420);
  // Run once here so "&Alterar" starts enabled only if the screen already shows a record.
  onStateChanged(state());
}

QLineEdit* SupervisorScreen::newSupervisor() const { return cpf_->edit(); }

// Keys come from the opening arguments "curso", "ano" and "semestre". The course is trimmed, and a
// missing year or semester becomes 0 through toInt, which then matches only works stored with 0.
std::vector<QStringList> SupervisorScreen::navigatorKeys() const {
  std::vector<QStringList> keys;
  for (const WorkKey& k : classWorks(database(), context().args.value("curso").toString().trimmed(),
                                     context().args.value("ano").toInt(), context().args.value("semestre").toInt()))
    keys.push_back(keyTexts(k));
  return keys;
}

void SupervisorScreen::onStateChanged(State) {
  if (QPushButton* b = button("&Alterar")) b->setEnabled(hasRecord());
}

// The label is cleared first, so an empty CPF leaves it blank and an unknown CPF never keeps a
// stale name. The name is only informational: changeSupervisor checks the professor again.
void SupervisorScreen::showName() {
  const QString cpf = ui::unmasked(cpf_->edit()->text());
  name_->clear();
  if (cpf.isEmpty()) return;
  const QString name = data::ops::professorName(database(), cpf);
  if (name.isEmpty()) {
    ui::showError("Docente Inexistente!", this);
    cpf_->setFocus();
    return;
  }
  name_->setText(name);
}

// Any exception, including a refusal from changeSupervisor, is reported as a write error on BANCA
// and gives false. On success the same work is reloaded by its key so the new supervisor shows.
bool SupervisorScreen::alterar() {
  if (!hasRecord()) return false;
  const WorkKey k = keyOf(current());
  try {
    changeSupervisor(database(), context().session, k, ui::unmasked(cpf_->edit()->text()));
  } catch (...) {
    ui::reportWriteError("BANCA", data::DataEvent::CachedChanges, std::current_exception(), this);
    return false;
  }
  ui::Mensagem("Operação realizada com sucesso!");
  load(keyTexts(k));
  return true;
}

}  // namespace students::theses

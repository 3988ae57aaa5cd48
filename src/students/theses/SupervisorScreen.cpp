#include "students/theses/SupervisorScreen.h"

#include "db/Query.h"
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
  onStateChanged(state());
}

QLineEdit* SupervisorScreen::newSupervisor() const { return cpf_->edit(); }

std::vector<QStringList> SupervisorScreen::navigatorKeys() const {
  db::Query q(database(), "select trab_curso, trab_anocur, trab_semcur, trab_codtrab from trabalho where trab_curso = :c "
                          "and trab_anocur = :a and trab_semcur = :s order by trab_codtrab");
  q.bind("c", context().args.value("curso").toString().trimmed())
      .bind("a", context().args.value("ano").toInt())
      .bind("s", context().args.value("semestre").toInt());
  std::vector<QStringList> keys;
  for (const db::Row& r : q) keys.push_back({r[0].text(), r[1].text(), r[2].text(), r[3].text()});
  return keys;
}

void SupervisorScreen::onStateChanged(State) {
  if (QPushButton* b = button("&Alterar")) b->setEnabled(hasRecord());
}

void SupervisorScreen::showName() {
  const QString cpf = ui::unmasked(cpf_->edit()->text());
  name_->clear();
  if (cpf.isEmpty()) return;
  db::Query q(database(), "select doc_nome from docente where doc_cpf = :c");
  q.bind("c", cpf);
  const QString name = q.scalar().trimmed();
  if (name.isEmpty()) {
    ui::showError("Docente Inexistente!", this);
    cpf_->setFocus();
    return;
  }
  name_->setText(name);
}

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
  load({k.curso, QString::number(k.ano), QString::number(k.sem), QString::number(k.cod)});
  return true;
}

}  // namespace students::theses

#include "academic/structure/EditCycle.h"

#include "data/ErrorTexts.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"

#include <QPushButton>

namespace academic {

namespace {
const char* const kCaptions[] = {"&Novo", "&Editar", "&Gravar", "&Cancelar", "E&xcluir", "C&onsultar", "&Sair"};
}

EditCycleBar::EditCycleBar(QWidget* owner, QHBoxLayout* layout) {
  for (const char* c : kCaptions) {
    auto* b = new QPushButton(c, owner);
    b->setAutoDefault(false);
    buttons_.insert(c, b);
    layout->addWidget(b);
  }
  layout->addStretch();
}

void EditCycleBar::setState(State s, bool hasRecord) {
  const bool browsing = s == State::Browse;
  for (auto it = buttons_.begin(); it != buttons_.end(); ++it) {
    const QString c = it.key();
    bool on;
    if (browsing)
      on = c == "&Novo" || c == "C&onsultar" || c == "&Sair" || ((c == "&Editar" || c == "E&xcluir") && hasRecord);
    else
      on = c == "&Gravar" || c == "&Cancelar";
    it.value()->setEnabled(on);
  }
}

void reportWriteError(QWidget* parent, const QString& dataSet, bool removing, std::exception_ptr ep) {
  try {
    std::rethrow_exception(ep);
  } catch (const db::Error& e) {
    if (!e.fromEngine()) return ui::showError(e.message(), parent);
    const auto reactions = data::reactionsFor(dataSet, data::DataEvent::CachedChanges, e);
    for (const auto& r : reactions) {
      if (r.kind == data::ErrorReaction::Kind::Show) ui::Mensagem(r.message);
      else ui::showError(r.message, parent);
    }
    if (reactions.empty())
      ui::showError(data::genericErrorText(removing ? data::DataEvent::Remove : data::DataEvent::Save, e), parent);
  } catch (...) {
    ui::reportException(std::current_exception());
  }
}

}  // namespace academic

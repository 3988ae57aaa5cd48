/*
 * Builds the row of edit-cycle buttons in caption order and switches which of them are enabled as
 * the screen moves between browsing and editing, and turns a failed save or removal into the
 * shared write-error report.
 */
#include "academic/structure/EditCycle.h"

#include "ui/WriteErrors.h"

#include "data/ErrorTexts.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"

#include <QPushButton>

namespace academic {

namespace {
const char* const kCaptions[] = {"&Novo", "&Editar", "&Gravar", "&Cancelar", "E&xcluir", "C&onsultar", "&Sair"};
}

// Each caption in kCaptions becomes one button, added to the layout in array order. The trailing
// stretch keeps the buttons packed to the left.
EditCycleBar::EditCycleBar(QWidget* owner, QHBoxLayout* layout) {
  for (const char* c : kCaptions) {
    auto* b = new QPushButton(c, owner);
    // With auto-default off, Enter pressed in a field does not click a button.
    b->setAutoDefault(false);
    buttons_.insert(c, b);
    layout->addWidget(b);
  }
  layout->addStretch();
}

// For example, Browse with no record loaded enables only Novo, Consultar and Sair. Insert or Edit
// enables only Gravar and Cancelar, whatever hasRecord is.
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
  // A removal reports as DataEvent::Remove and anything else as DataEvent::Save.
  ui::reportWriteError(dataSet, removing ? data::DataEvent::Remove : data::DataEvent::Save, ep, parent);
}

}  // namespace academic

/*
 * Turns the exception of a failed save or removal into dialogs. A db::Error raised by the engine
 * gets the reactions data::reactionsFor finds for the data set and event, or a generic text when
 * there are none. Any other db::Error shows its own message, and everything else goes to
 * reportException.
 */
#include "ui/WriteErrors.h"

#include "db/Error.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"

namespace ui {

void reportWriteError(const QString& dataSet, data::DataEvent event, const std::exception_ptr& ep, QWidget* parent) {
  try {
    std::rethrow_exception(ep);
  } catch (const db::Error& e) {
    // A db::Error that did not come from the engine carries its own readable message, so it is
    // shown as it is and no reactions are looked up.
    if (!e.fromEngine()) return showError(e.message(), parent);
    const auto reactions = data::reactionsFor(dataSet, event, e);
    for (const auto& r : reactions) {
      if (r.kind == data::ErrorReaction::Kind::Show) Mensagem(r.message);
      else showError(r.message, parent);
    }
    if (reactions.empty()) showError(data::genericErrorText(event, e), parent);
  } catch (...) {
    reportException(std::current_exception());
  }
}

}  // namespace ui

#include "ui/Application.h"

#include "data/ErrorTexts.h"
#include "db/Error.h"
#include "ui/Dialogs.h"

namespace ui {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName("zepo");
  setApplicationDisplayName("ZEPO - Sistema Zepo de Pós-Graduação");
}

bool Application::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    reportException(std::current_exception());
    return false;
  }
}

void reportException(std::exception_ptr e) {
  try {
    std::rethrow_exception(e);
  } catch (const db::Error& err) {
    if (err.fromEngine() && err.condition() == db::Condition::Other)
      showError(QStringLiteral("Erro no Banco de Dados: ") + err.message());
    else
      showError(err.message());
  } catch (const std::exception& err) {
    showError(QString::fromUtf8(err.what()));
  } catch (...) {
    showError("Erro inesperado.");
  }
}

}  // namespace ui

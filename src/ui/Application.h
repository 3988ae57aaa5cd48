#pragma once
// The application object: any error a screen does not catch is shown in the error box and the
// screen stays open.
#include <QApplication>

namespace ui {

class Application : public QApplication {
public:
  Application(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};

// Shows an exception's text the way the global handler does (db errors in the system's words).
void reportException(std::exception_ptr e);

}  // namespace ui

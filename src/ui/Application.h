#pragma once
// The application object: any error a screen does not catch is shown in the error box and the
// screen stays open. It also sets up what every window shares: Portuguese (Brazil) for Qt's own
// dialogs, dates and calendars; windows that can be resized and remember their size and place;
// read-only fields that stay readable.
#include <QApplication>
#include <QObject>

class QSettings;

namespace ui {

class Application : public QApplication {
public:
  Application(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};

// Shows an exception's text the way the global handler does (db errors in the system's words).
void reportException(std::exception_ptr e);

// The text the global handler shows for an exception.
QString exceptionText(std::exception_ptr e);

// Loads Qt's own pt_BR translations and makes Portuguese (Brazil) the default locale.
// True when the translations were found.
bool usePortuguese(QApplication& app);

// Disabled and read-only fields keep dark text on a light background.
void useReadableFields(QApplication& app);

// Every screen window becomes resizable, its grids stretch with it, and it comes back with the
// size and place it had when it was last closed (kept in the given settings, per window).
// Message, question, calendar and login boxes keep their fixed size.
class WindowMemory : public QObject {
public:
  explicit WindowMemory(QSettings* settings, QObject* parent = nullptr);
  static QString keyOf(const QWidget* window);

protected:
  bool eventFilter(QObject* o, QEvent* e) override;

private:
  QSettings* settings_;
};

// Marks a window that keeps its fixed size (property read by WindowMemory).
void keepFixedSize(QWidget* window);

}  // namespace ui

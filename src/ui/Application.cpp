/*
 * Sets up the application: the Brazilian Portuguese locale and translations, readable disabled and
 * read-only fields, and a WindowMemory filter that stores window geometry in a user INI file.
 * notify turns any exception escaping event delivery into an error dialog with exceptionText's
 * text. WindowMemory makes a window resizable and restores its geometry on the first Show, then
 * saves the geometry on Hide or Close. It does this for dialogs and main windows only, skipping
 * message, question and calendar dialogs and windows marked with keepFixedSize.
 */
#include "ui/Application.h"

#include <QDialog>
#include <QEvent>
#include <QHeaderView>
#include <QLayout>
#include <QLibraryInfo>
#include <QLocale>
#include <QMainWindow>
#include <QMessageBox>
#include <QPalette>
#include <QSettings>
#include <QTableView>
#include <QTranslator>

#include "data/ErrorTexts.h"
#include "db/Error.h"
#include "ui/Dialogs.h"

namespace ui {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName("zepo");
  // No display name: the platform would append it to every window title ("Erro — ZEPO - ...").
  usePortuguese(*this);
  useReadableFields(*this);
  auto* settings =
      new QSettings(QSettings::IniFormat, QSettings::UserScope, "zepo", "janelas", this);
  installEventFilter(new WindowMemory(settings, this));
}

// Catches every exception thrown while an event is delivered, so the exception does not leave the
// event loop. It then reports the event as not handled.
bool Application::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    reportException(std::current_exception());
    return false;
  }
}

// Database errors from the engine get the generic save text, other database errors get their own
// message, standard exceptions get what(), and anything else gets a fixed text.
QString exceptionText(std::exception_ptr e) {
  try {
    std::rethrow_exception(e);
  } catch (const db::Error& err) {
    // The engine's own message is English and technical: the user reads the condition instead.
    if (err.fromEngine()) return data::genericErrorText(data::DataEvent::Save, err);
    return err.message();
  } catch (const std::exception& err) {
    return QString::fromUtf8(err.what());
  } catch (...) {
    return QStringLiteral("Erro inesperado.");
  }
}

void reportException(std::exception_ptr e) { showError(exceptionText(e)); }

bool usePortuguese(QApplication& app) {
  const QLocale ptBR(QLocale::Portuguese, QLocale::Brazil);
  QLocale::setDefault(ptBR);
  bool found = false;
  // Each translation file that loads is installed and any file that fails is deleted. The result
  // is true when at least one loaded.
  for (const char* name : {"qtbase", "qt"}) {
    auto* t = new QTranslator(&app);
    if (t->load(ptBR, name, "_", QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
      app.installTranslator(t);
      found = true;
    } else {
      delete t;
    }
  }
  return found;
}

// Disabled text is dark gray (40,40,40), disabled button text is lighter, and the disabled base is
// light gray. The rule is appended to the existing stylesheet so that stylesheet is kept.
void useReadableFields(QApplication& app) {
  QPalette p = app.palette();
  const QColor text(40, 40, 40);
  const QColor base(238, 238, 238);
  for (QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
    p.setColor(QPalette::Disabled, role,
               role == QPalette::ButtonText ? QColor(120, 120, 120) : text);
  p.setColor(QPalette::Disabled, QPalette::Base, base);
  app.setPalette(p);
  app.setStyleSheet(app.styleSheet() +
                    " QLineEdit:read-only, QPlainTextEdit[readOnly=\"true\"] { color: #282828; "
                    "background: #eeeeee; }");
}

// remembered checks this property and leaves such windows alone.
void keepFixedSize(QWidget* window) { window->setProperty("zepoFixedSize", true); }

WindowMemory::WindowMemory(QSettings* settings, QObject* parent)
    : QObject(parent), settings_(settings) {}

// Slashes in the title are replaced because QSettings treats '/' as a group separator. Example:
// class students::waivers::WaiverScreen with title "A/B" gives
// "students_waivers_WaiverScreen/A_B", and an empty title gives "_".
QString WindowMemory::keyOf(const QWidget* window) {
  QString title = window->windowTitle();
  title.replace('/', '_').replace('\\', '_');
  return QStringLiteral("%1/%2").arg(
      QString::fromLatin1(window->metaObject()->className()).replace("::", "_"),
      title.isEmpty() ? QStringLiteral("_") : title);
}

namespace {
bool remembered(const QWidget* w) {
  if (!w->isWindow() || w->property("zepoFixedSize").toBool()) return false;
  if (!qobject_cast<const QDialog*>(w) && !qobject_cast<const QMainWindow*>(w)) return false;
  return !qobject_cast<const QMessageBox*>(w) && !dynamic_cast<const MessageDialog*>(w) &&
         !dynamic_cast<const QuestionDialog*>(w) && !dynamic_cast<const CalendarDialog*>(w);
}

void makeResizable(QWidget* w) {
  if (QLayout* l = w->layout()) l->setSizeConstraint(QLayout::SetDefaultConstraint);
  // The minimum size is reset only when it equals the maximum, that is, when the window was fixed.
  if (w->minimumSize() == w->maximumSize()) w->setMinimumSize(0, 0);
  w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  if (auto* d = qobject_cast<QDialog*>(w)) d->setSizeGripEnabled(true);
  for (QTableView* grid : w->findChildren<QTableView*>()) {
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  }
}
}  // namespace

bool WindowMemory::eventFilter(QObject* o, QEvent* e) {
  const QEvent::Type t = e->type();
  if (t != QEvent::Show && t != QEvent::Hide && t != QEvent::Close) return false;
  auto* w = qobject_cast<QWidget*>(o);
  if (!w || !remembered(w)) return false;
  const QString key = keyOf(w);
  if (t == QEvent::Show) {
    // zepoRestored makes the restore happen once, so showing the window again keeps its current
    // geometry. Only windows that were restored have their geometry saved.
    if (!w->property("zepoRestored").toBool()) {
      w->setProperty("zepoRestored", true);
      makeResizable(w);
      const QByteArray g = settings_->value(key).toByteArray();
      if (!g.isEmpty()) w->restoreGeometry(g);
    }
  } else if (w->property("zepoRestored").toBool()) {
    settings_->setValue(key, w->saveGeometry());
  }
  return false;
}

}  // namespace ui

/*
 * Registers the factory that opens the help window modally on the user's refreshed copy of the
 * shipped guide.
 */
#include "help/HelpScreens.h"

#include "help/HelpWindow.h"
#include "ui/ScreenRegistry.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace help {

void registerHelpScreens() {
  ui::ScreenRegistry::instance().add(kHelpScreenClass, [](const ui::OpenContext& ctx) {
    // The search widgets speak Portuguese too (Qt's own texts for them).
    static const bool translated = [] {
      // Runs once per process as a static's initializer; the application object owns the
      // translator, which is installed only if its file loaded.
      auto* t = new QTranslator(QCoreApplication::instance());
      const bool ok = t->load("qt_help_pt_BR", QLibraryInfo::path(QLibraryInfo::TranslationsPath));
      if (ok) QCoreApplication::installTranslator(t);
      return ok;
    }();
    (void)translated;
    // Errors thrown while finding or copying the guide leave this factory uncaught.
    HelpWindow w(userCollection(shippedCollection(), ctx.connections.config().dataFolder()), ctx.parent);
    w.exec();
  });
}

}  // namespace help

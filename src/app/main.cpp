// The ZEPO client: main window, main connection, login window, then the event loop.
// SIGTERM and SIGINT close the client as the window's close does (app/Signals.h).
#include "app/FirstStart.h"
#include "app/Signals.h"
#include "app/Screens.h"
#include "data/Connections.h"
#include "data/Session.h"
#include "db/Error.h"
#include "shell/screens/LoginWindow.h"
#include "shell/screens/MainWindow.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"

int main(int argc, char** argv) {
  app::watchTerminationSignals();  // before any other thread exists
  ui::Application app(argc, argv);
  try {
    app::registerAllScreens();
    data::SiteConfig config = data::SiteConfig::load();
    config.prepareEmbeddedEngine();
    data::Connections connections(config);
    data::Session session;
    shell::MainWindow main(connections, session);
    connections.openMain();
    app::closeOnSignals(&main);
    // On a server nothing is attached before the login (the clerk logs in as their own user).
    if (connections.main().isAttached() && !app::ensureAdministrator(connections.main(), config.embedded(), &main))
      return 0;
    shell::LoginWindow login(connections, session, &main);
    main.setLoginWindow(&login);
    main.showMaximized();
    if (login.exec() != QDialog::Accepted) return 0;
    return app.exec();
  } catch (...) {
    ui::reportException(std::current_exception());
    return 1;
  }
}

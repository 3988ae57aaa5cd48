#include "help/HelpScreens.h"

#include "help/HelpWindow.h"
#include "ui/ScreenRegistry.h"

namespace help {

void registerHelpScreens() {
  ui::ScreenRegistry::instance().add(kHelpScreenClass, [](const ui::OpenContext& ctx) {
    HelpWindow w(userCollection(shippedCollection(), ctx.connections.config().dataFolder()), ctx.parent);
    w.exec();
  });
}

}  // namespace help

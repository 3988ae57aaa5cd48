#include "app/Screens.h"

#include "academic/AcademicScreens.h"
#include "help/HelpScreens.h"
#include "shell/ShellScreens.h"

namespace app {

void registerAllScreens() {
  static const bool done = [] {
    shell::registerShellScreens();
    academic::registerAcademicScreens();
    help::registerHelpScreens();
    return true;
  }();
  (void)done;
}

}  // namespace app

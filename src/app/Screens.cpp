/*
 * Registers the screens of all subsystems, once per process, however often it is called.
 */
#include "app/Screens.h"

#include "academic/AcademicScreens.h"
#include "documents/DocumentScreens.h"
#include "finance/FinanceScreens.h"
#include "help/HelpScreens.h"
#include "listings/ListingScreens.h"
#include "shell/ShellScreens.h"
#include "students/StudentScreens.h"

namespace app {

void registerAllScreens() {
  // A function-local static is initialised only once, so later calls register nothing again.
  static const bool done = [] {
    shell::registerShellScreens();
    academic::registerAcademicScreens();
    students::registerStudentScreens();
    finance::registerFinanceScreens();
    listings::registerListingScreens();
    documents::registerDocumentScreens();
    help::registerHelpScreens();
    return true;
  }();
  (void)done;
}

}  // namespace app

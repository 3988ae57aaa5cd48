#include "app/Screens.h"

#include "academic/reference/ReferenceScreens.h"

namespace app {

void registerAllScreens() {
  static const bool done = [] {
    academic::registerReferenceScreens();
    return true;
  }();
  (void)done;
}

}  // namespace app

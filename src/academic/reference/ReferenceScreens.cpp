#include "academic/reference/ReferenceScreens.h"

namespace academic {

void registerSimpleReferenceScreens();

void registerReferenceScreens() {
  registerSimpleReferenceScreens();
}

}  // namespace academic

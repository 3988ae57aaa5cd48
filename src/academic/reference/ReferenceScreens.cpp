#include "academic/AcademicScreens.h"

namespace academic {

void registerSimpleReferenceScreens();

void registerReferenceScreens() {
  registerSimpleReferenceScreens();
}

}  // namespace academic

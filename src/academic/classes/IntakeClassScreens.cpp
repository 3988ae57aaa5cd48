#include "academic/AcademicScreens.h"

namespace academic {

void registerIntakeClassScreens() {}

}  // namespace academic

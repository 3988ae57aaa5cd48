#include "academic/AcademicScreens.h"

namespace academic {

void registerStructureScreens() {}

}  // namespace academic

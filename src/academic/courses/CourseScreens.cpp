#include "academic/AcademicScreens.h"

namespace academic {

void registerCourseScreens() {}

}  // namespace academic

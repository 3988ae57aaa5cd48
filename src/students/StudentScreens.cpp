#include "students/StudentScreens.h"

namespace students {

void registerStudentScreens() {}

}  // namespace students

#include "academic/AcademicScreens.h"

namespace academic {

void registerProfessorScreens() {}

}  // namespace academic

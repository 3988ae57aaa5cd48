/*
 * Registers every academic-structure screen group by calling each group's registration function in
 * turn.
 */
#include "academic/AcademicScreens.h"

namespace academic {

void registerAcademicScreens() {
  registerReferenceScreens();
  registerCourseScreens();
  registerProfessorScreens();
  registerStructureScreens();
  registerIntakeClassScreens();
  registerDisciplineScreens();
  registerOfferScreens();
}

}  // namespace academic

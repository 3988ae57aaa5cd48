/*
 * Registers the course maintenance screen under the form name "TFrmCadCur", then the course
 * browses.
 */
#include "academic/AcademicScreens.h"
#include "academic/courses/CourseBrowse.h"
#include "academic/courses/CourseScreen.h"

namespace academic {

void registerCourseScreens() {
  ui::registerMaintenanceScreen<courses::CourseScreen>("TFrmCadCur");
  courses::registerCourseBrowses();
}

}  // namespace academic

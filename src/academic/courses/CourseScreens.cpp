#include "academic/AcademicScreens.h"
#include "academic/courses/CourseBrowse.h"
#include "academic/courses/CourseScreen.h"

namespace academic {

void registerCourseScreens() {
  ui::ScreenRegistry::instance().add("TFrmCadCur", [](const ui::OpenContext& ctx) {
    courses::CourseScreen s(ctx);
    s.exec();
  });
  courses::registerCourseBrowses();
}

}  // namespace academic

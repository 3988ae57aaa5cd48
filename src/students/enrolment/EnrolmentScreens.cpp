#include "students/enrolment/EnrolmentScreens.h"

#include "students/enrolment/EnrolmentStudentScreen.h"

namespace students {

void registerEnrolmentScreens() {
  ui::registerMaintenanceScreen<enrolment::EnrolmentStudentScreen>("TFrmCadMatAln");
}

}  // namespace students

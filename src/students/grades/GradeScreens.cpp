#include "students/grades/GradeScreens.h"

#include "students/grades/GradeScreen.h"
#include "students/waivers/WaiverScreen.h"

namespace students {

void registerGradeScreens() {
  ui::registerMaintenanceScreen<grades::GradeScreen>("TFrmLancNota");
  ui::registerMaintenanceScreen<waivers::WaiverScreen>("TFrmCadDspAln");
}

}  // namespace students

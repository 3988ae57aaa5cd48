/*
 * Registers the grade chooser, the grade screen and the waiver screen under their screen class
 * names.
 */
#include "students/grades/GradeScreens.h"

#include "students/grades/GradeChooser.h"
#include "students/grades/GradeScreen.h"
#include "students/waivers/WaiverScreen.h"

namespace students {

void registerGradeScreens() {
  grades::registerGradeChooser();
  ui::registerMaintenanceScreen<grades::GradeScreen>("TFrmLancNota");
  ui::registerMaintenanceScreen<waivers::WaiverScreen>("TFrmCadDspAln");
}

}  // namespace students

#pragma once
// Enrolment in offered disciplines: by course (TFrmCadMat), per student (TFrmCadMatAln) and in
// thesis preparation (TFrmCadMatTrab).
#include "ui/ScreenRegistry.h"

namespace students {

void registerEnrolmentScreens();

}  // namespace students

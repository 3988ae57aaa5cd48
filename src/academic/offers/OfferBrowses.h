#pragma once
// The offered-class picker (TFrmConOferta) that enrolment, grade entry and waivers open with
// the list's parameters: grade entry ("LancNota") and waivers ("Dispensa") see each class once.
// Below the classes, the chosen class's professors and the chosen professor's timetable.
#include "ui/Browse.h"

namespace academic::offers {
ui::BrowseSpec offeredClassBrowseSpec(const QString& caller);
}

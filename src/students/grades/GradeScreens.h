#pragma once
namespace students {
// Grade entry (the discipline chooser and the grade screen) and the waiver screen.
void registerGradeScreens();
}

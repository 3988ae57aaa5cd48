#pragma once
#include "ui/Browse.h"

namespace students {
void registerStudentScreens();  // every screen of students/
// The declaration of the enrolment and history browse (its benchmark runs the same statement).
ui::BrowseSpec historyBrowse();
void registerThesisScreens();  // works, boards, change of supervisor, record adjustments
}

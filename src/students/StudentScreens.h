#pragma once
namespace students {
void registerStudentScreens();  // every screen of students/
}

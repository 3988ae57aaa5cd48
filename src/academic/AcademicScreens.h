#pragma once
// The academic-structure screens, one registration function per group.
namespace academic {
void registerReferenceScreens();   // reference/
void registerCourseScreens();      // courses/
void registerProfessorScreens();   // professors/
void registerStructureScreens();   // structure/
void registerIntakeClassScreens(); // classes/
void registerDisciplineScreens();  // disciplines/
void registerOfferScreens();       // offers/
void registerAcademicScreens();    // all of the above
}

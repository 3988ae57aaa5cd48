#pragma once
// The class names the menu opens the listing screens by.
namespace listings {

inline constexpr const char* kStudentListing = "TFrmRelAln";   // "Relatório de Alunos"
inline constexpr const char* kEnrolmentSheet = "TFrmSelCrsSeguro";  // the term's enrolment spreadsheet

}  // namespace listings

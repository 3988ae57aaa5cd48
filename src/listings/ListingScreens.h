#pragma once
namespace listings {
void registerListingScreens();  // "Relatório de Alunos" and the term's enrolment spreadsheet
}

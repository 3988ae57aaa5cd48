#pragma once
// "Relatório de Alunos": the twenty-five student listings on the report shape.
#include "ui/Report.h"

namespace listings {

ui::ReportSpec studentListingDeclaration();

}  // namespace listings

#pragma once
// "Relatório de Alunos" (TFrmRelMensalidade), a report screen: the tuition reports of one intake
// class, chosen in the drop-down "Tipo de Relatório" and previewed with "&Visualizar".
#include "finance/tuition/TuitionReports.h"
#include "ui/Report.h"

namespace finance {

ui::ReportSpec tuitionReportDeclaration();

}  // namespace finance

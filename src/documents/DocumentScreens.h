#pragma once
// The documents' screens: the transcript and diploma parameter screen, the generation of diplomas
// and certificates. Registered once by the application.
#include "ui/Report.h"

namespace documents {

// "Relatório do Diploma": the transcripts (1 to 3) and the diplomas.
ui::ReportSpec diplomaReportDeclaration();
// "Relatório do Certificado": the lato sensu transcript and the certificates.
ui::ReportSpec certificateReportDeclaration();
void registerDocumentScreens();

}  // namespace documents

#pragma once
// "Relatório de Alunos" (TFrmRelMensalidade), a batch screen of parameters and one action: the
// tuition reports of one intake class, previewed (or written to a PDF, as tests do).
#include "finance/tuition/TuitionReports.h"
#include "ui/Batch.h"

namespace finance {

ui::BatchSpec tuitionReportDeclaration();
// What "&Visualizar" does: the preview, or the PDF file when a path is given.
void previewTuitionReport(ui::BatchScreen& screen, const QString& pdfPath = {});

}  // namespace finance

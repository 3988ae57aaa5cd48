#pragma once
// Local applications (TFrmCadInsc) and scientific production (TFrmCadProdCient, TFrmConProdCient).
#include "ui/Browse.h"

namespace students {

void registerApplicationScreens();
// The production browse, also the picker of the production screen's "C&onsultar".
ui::BrowseSpec productionBrowse();
// The browse's printed list: preview, or a PDF / .xlsx file when a path is given.
void printProductionList(ui::BrowseScreen& browse, const QString& pdfPath = {}, const QString& xlsxPath = {});

}  // namespace students

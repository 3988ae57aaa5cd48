#pragma once
// Local applications (TFrmCadInsc) and scientific production (TFrmCadProdCient, TFrmConProdCient).
#include "ui/Browse.h"

namespace students {

void registerApplicationScreens();
// The production browse, also the picker of the production screen's "C&onsultar".
ui::BrowseSpec productionBrowse();

}  // namespace students

#pragma once
// "Consulta de Cursos" (TFrmConCur) in the mode it was opened with: "E" and "M" fix the level,
// no mode lets the user choose it from the "Nível" group.
#include "ui/Browse.h"

#include <memory>

class QComboBox;

namespace academic::courses {

ui::BrowseSpec courseBrowseSpec(const QString& mode);
// The browse with its "Nível" group (objectName "Nivel"); the caption carries the user's unit.
std::unique_ptr<ui::BrowseScreen> makeCourseBrowse(const ui::OpenContext& ctx);
void registerCourseBrowses();

}  // namespace academic::courses

#pragma once
// The "Curso" field of the screens that work on one course: the code typed or picked with "..." in
// the course browse, with the course's name and level beside it.
#include "ui/MaintenanceScreen.h"

namespace academic {

inline ui::MaintenanceField courseLookupField(const QString& column) {
  return {.column = column, .label = "Curso", .maxLength = 8, .upper = true, .lookupScreen = "TFrmConCur",
          .lookupColumn = "CUR_COD",
          .lookupName = "select cur_nome || coalesce(' - ' || nivc_nome, '') from curso "
                        "left join nivel_curso on cur_nivel = nivc_cod where cur_cod = :v"};
}

}  // namespace academic

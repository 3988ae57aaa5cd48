#pragma once
// "Corrigir desaparecimento de disciplina no historico": transcript rows whose area of
// concentration matches no structure row of their course and discipline take the area of a
// structure row that exists. Returns the number of rows changed.
#include "db/Database.h"

namespace shell {
int repairHistoryAreas(db::Database& db);
}

#pragma once
// "Estrutura de Curso do Aluno": the class-wide change of curriculum version or diploma date, and
// the transfers between a special-student row and the same person's regular row, declared on the
// batch screen shape. The rules live in AdjustmentRules.
#include "ui/Batch.h"

namespace students::adjustments {

ui::BatchSpec adjustmentSpec();
void registerAdjustmentScreen();

}  // namespace students::adjustments

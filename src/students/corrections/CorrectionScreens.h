#pragma once

namespace students {
// "Correção de RGAs" (TFrmTrocaRga), "Substituição de Disciplinas" (TFrmTrocaDisc) and
// "Alteração de Ano e Semestre" (TFrmTrocaAno).
void registerCorrectionScreens();
}

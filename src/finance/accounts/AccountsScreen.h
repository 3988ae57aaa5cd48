#pragma once
// "Prestação de Contas" (TFrmPrestacaoConta), a batch screen: the periods of one intake class,
// "&Calcular" the figures of the next period, "&Gravar" it (closing the accounts up to its end)
// and "Desfazer" the last one. Thin over AccountsRules.
#include "finance/accounts/AccountsRules.h"
#include "ui/Batch.h"

namespace finance {

ui::BatchSpec accountsDeclaration();

}  // namespace finance

#include "finance/FinanceScreens.h"

namespace finance {

void registerFinanceScreens() {}

}  // namespace finance

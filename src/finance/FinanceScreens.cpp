#include "finance/FinanceScreens.h"

#include "finance/lines/LineScreens.h"

namespace finance {

void registerFinanceScreens() {
  registerFinanceBrowses();
  registerLineScreens();
}

}  // namespace finance

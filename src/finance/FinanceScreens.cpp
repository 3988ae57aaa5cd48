/*
 * Registers every finance screen in one call: the browses, line and scholarship screens through
 * their own registrars, then the tuition form, the tuition report and the accountability batch
 * screen.
 */
#include "finance/FinanceScreens.h"

#include "finance/accounts/AccountsScreen.h"
#include "finance/lines/LineScreens.h"
#include "finance/scholarships/ScholarshipScreens.h"
#include "finance/tuition/TuitionReportScreen.h"
#include "finance/tuition/TuitionScreen.h"

namespace finance {

void registerFinanceScreens() {
  registerFinanceBrowses();
  registerLineScreens();
  registerScholarshipScreens();
  auto& reg = ui::ScreenRegistry::instance();
  // Each opening builds a new TuitionScreen from the context and calls exec on it.
  reg.add("TFrmMensalidade", [](const ui::OpenContext& ctx) { TuitionScreen(ctx).exec(); });
  ui::registerReport(tuitionReportDeclaration());
  ui::registerBatch(accountsDeclaration());
}

}  // namespace finance

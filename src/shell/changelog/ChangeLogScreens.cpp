/*
 * Registers the change-log query screen under the name TFrmConLog.
 */
#include "shell/ShellScreens.h"
#include "shell/changelog/LogScreen.h"

namespace shell {

void registerChangeLogScreens() {
  ui::registerScreen<changelog::LogScreen>("TFrmConLog");
}

}  // namespace shell

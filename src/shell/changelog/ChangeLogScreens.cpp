#include "shell/ShellScreens.h"
#include "shell/changelog/LogScreen.h"

namespace shell {

void registerChangeLogScreens() {
  ui::ScreenRegistry::instance().add("TFrmConLog", [](const ui::OpenContext& ctx) {
    changelog::LogScreen s(ctx);
    s.exec();
  });
}

}  // namespace shell

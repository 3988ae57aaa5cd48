#include "shell/ShellScreens.h"

namespace shell {

void registerChangeLogScreens() {}

}  // namespace shell

#include "shell/ShellScreens.h"

namespace shell {

void registerUserScreens() {}

}  // namespace shell

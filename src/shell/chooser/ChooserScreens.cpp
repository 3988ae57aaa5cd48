#include "shell/ShellScreens.h"

namespace shell {

void registerChooserScreens() {}

}  // namespace shell

#pragma once
// The shell's own screens: users and permissions, the change log, the course chooser.
namespace shell {
void registerUserScreens();       // users/
void registerChangeLogScreens();  // changelog/
void registerChooserScreens();    // chooser/
inline void registerShellScreens() {
  registerUserScreens();
  registerChangeLogScreens();
  registerChooserScreens();
}
}  // namespace shell

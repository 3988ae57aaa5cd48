#pragma once
// The shell's own screens: users and permissions, the change log, the course chooser, the about box.
namespace shell {
void registerUserScreens();       // users/
void registerChangeLogScreens();  // changelog/
void registerChooserScreens();    // chooser/
void registerAboutScreen();       // screens/ ("Ajuda" -> "Sobre")
inline void registerShellScreens() {
  registerAboutScreen();
  registerUserScreens();
  registerChangeLogScreens();
  registerChooserScreens();
}
}  // namespace shell

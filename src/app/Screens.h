#pragma once
// Registers every screen of every subsystem in the screen registry (once, at start-up).
namespace app {
void registerAllScreens();
}

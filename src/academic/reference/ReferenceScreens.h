#pragma once
// The reference tables' maintenance and browse screens.
namespace academic {
void registerReferenceScreens();
}

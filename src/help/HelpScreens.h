#pragma once
// Registers the help window under the class name "Ajuda → Ajuda" opens.
namespace help {
inline constexpr const char* kHelpScreenClass = "TFrmAjuda";
void registerHelpScreens();
}  // namespace help

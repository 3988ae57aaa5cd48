#pragma once
// The class names under which the documents' screens are registered (the menu names them too).

namespace documents::ids {

inline constexpr const char* kRelDiploma = "TFrmRelDiploma";
inline constexpr const char* kGeraDip = "TFrmGeraDip";
inline constexpr const char* kRelCertificado = "TFrmRelCertificado";
inline constexpr const char* kLiberaCertificado = "TFrmLiberaCertificado";
// The cancellation of an issued document's code (administrators).
inline constexpr const char* kCancelaDocumento = "TFrmCancelaDocumento";

}  // namespace documents::ids

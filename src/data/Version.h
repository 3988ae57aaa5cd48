#pragma once
// The client's version text: the login compares it with CNT_VERSAO of the control row. It is
// also the program's and the package's version (CMakeLists.txt reads it from this line).
namespace data {
inline constexpr const char* kClientVersion = "2.9.21";
inline constexpr const char* kClientVersionDate = "31/05/2019";
inline constexpr const char* kApplicationTitle = "ZEPO - Sistema Zepo de Pós-Graduação";
}  // namespace data

#pragma once
// Small text utilities every screen uses.
#include <QString>

namespace data {

// True when the text, without leading and trailing blanks, is empty.
bool Vazio(const QString& text);
inline bool NaoVazio(const QString& text) { return !Vazio(text); }
// Left-pads with "0" to the width, counting the text without its outer blanks; the text itself
// is kept as it was (ZeroEsquerda(4, " 7") == "000 7"); never cuts.
QString ZeroEsquerda(int width, const QString& text);
// The CPF check-digit rule (modulus 11) on the digits of the text. An empty CPF is accepted.
bool ValidaCPF(const QString& text);

}  // namespace data

#pragma once
// Text functions for printed documents.
#include <QDate>
#include <QString>

namespace data::ops {

// A name in title case for printing: "MARIA DA SILVA E SOUZA" -> "Maria da Silva e Souza".
// Words end after a blank, "(" or "-"; the particles dos, das, de, do, da, e, com, em, o, a, as,
// na, nas, no, nos and à stay lower case; "Mba" becomes "MBA"; "t´a" becomes "t´A"
// ("Sant´Ana"). Never throws.
QString NomeProprio(const QString& text);

// "05 de março de 2019"; empty for an invalid date. Never throws.
QString DataPorExtenso(const QDate& date);

// True when every character is a digit 0-9 (also for an empty text). Never throws.
bool SoNumeros(const QString& text);

// The trimmed text with "0" in front up to the width; a longer text is returned trimmed.
// Never throws.
QString CompletaZeros(int width, const QString& text);

// The knowledge-area code with its check digit appended: the last eight digits weighed 9 down
// to 2, any digit before them by its distance from the end minus 7 (so weights run 2..9 again);
// digit = 11 - (sum mod 11), or 0 when the remainder is 0 or 1. "01000000" -> "010000003".
// Throws std::invalid_argument for an empty text or one with a character that is not a digit.
QString DigitoArea(const QString& code);

}  // namespace data::ops

/*
 * Text helpers for names, dates, digit checks, zero padding and the check digit of area codes.
 */
#include "data/ops/Texts.h"

#include <QStringList>
#include <stdexcept>

namespace data::ops {

QString NomeProprio(const QString& text) {
  static const QStringList particles = {"dos", "das", "de", "do", "da", "e",  "com", "em",
                                        "o",   "a",   "as", "na", "nas", "no", "nos", "à"};
  static const QString acute = QString("t") + QChar(0x00B4);
  const QString lower = text.trimmed().toLower();
  QString out;
  QString word;
  // A word keeps its trailing separator, so particles are compared after trimming. For example,
  // "curso de mba em gestão" becomes "Curso de MBA em Gestão".
  auto flush = [&] {
    if (word.isEmpty()) return;
    if (!particles.contains(word.trimmed())) word[0] = word[0].toUpper();
    if (word.startsWith("Mba")) word.replace(0, 3, "MBA");
    word.replace(acute + "a", acute + "A");
    out += word;
    word.clear();
  };
  for (const QChar c : lower) {
    word += c;
    // A space, "(" or "-" closes the word, so the letter after any of them starts a new word and
    // can be capitalised.
    if (c == ' ' || c == '(' || c == '-') flush();
  }
  flush();
  return out;
}

QString DataPorExtenso(const QDate& date) {
  static const char* const months[] = {"janeiro", "fevereiro", "março",    "abril",   "maio",     "junho",
                                       "julho",   "agosto",    "setembro", "outubro", "novembro", "dezembro"};
  if (!date.isValid()) return {};
  // The day is padded to two digits, so 5 becomes "05", and the month is written in lower case.
  return QString("%1 de %2 de %3")
      .arg(date.day(), 2, 10, QChar('0'))
      .arg(QString::fromUtf8(months[date.month() - 1]))
      .arg(date.year(), 4, 10, QChar('0'));
}

bool SoNumeros(const QString& text) {
  // Empty text has no non-digit character, so it returns true.
  for (const QChar c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

QString CompletaZeros(int width, const QString& text) {
  const QString t = text.trimmed();
  // Text already at or over the width is returned whole, never cut. For example, width 4 and " 12"
  // give "0012".
  return t.size() >= width ? t : QString(width - t.size(), '0') + t;
}

QString DigitoArea(const QString& code) {
  if (code.isEmpty() || !SoNumeros(code))
    throw std::invalid_argument("O código de área deve ter só algarismos: " + code.toStdString());
  const int n = int(code.size());
  int sum = 0;
  for (int p = 0; p < n; ++p) {
    const int fromEnd = n - p;  // 1 for the last digit
    // From the last digit, weights run 2 to 9 and then start again at 2. For "12": 1×3 + 2×2 = 7,
    // 7 % 11 = 7, and 11 − 7 = 4, so the result is "124".
    const int weight = fromEnd <= 8 ? fromEnd + 1 : fromEnd - 7;
    sum += code[p].digitValue() * weight;
  }
  const int r = sum % 11;
  // A remainder of 0 or 1 gives check digit 0.
  return code + QString::number(r > 1 ? 11 - r : 0);
}

}  // namespace data::ops

/*
 * Text helpers: a blank test, zero padding, and the CPF check-digit test. The CPF test keeps only
 * the text's digits and recomputes both check digits from the first nine.
 */
#include "data/Utilities.h"

namespace data {

bool Vazio(const QString& text) { return text.trimmed().isEmpty(); }

QString ZeroEsquerda(int width, const QString& text) {
  const int count = width - int(text.trimmed().size());
  return (count > 0 ? QString(count, '0') : QString()) + text;
}

bool ValidaCPF(const QString& text) {
  QString d;
  for (QChar c : text)
    if (c >= '0' && c <= '9') d += c;
  if (d.isEmpty()) return true;
  if (d.size() < 11) return false;
  auto digit = [&](int i) { return d[i].digitValue(); };
  int sum = 0;
  for (int i = 0; i < 9; ++i) sum += (10 - i) * digit(i);
  int d1 = 11 - sum % 11;
  // A remainder of 0 or 1 gives 11 or 10, and both become 0.
  if (d1 > 9) d1 = 0;
  sum = 0;
  for (int i = 0; i < 9; ++i) sum += (11 - i) * digit(i);
  sum += 2 * d1;
  int d2 = 11 - sum % 11;
  if (d2 > 9) d2 = 0;
  return d.mid(9, 2) == QString::number(d1) + QString::number(d2);
}

}  // namespace data

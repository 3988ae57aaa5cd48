#pragma once
// The RGA (a student's registration number, 16 digits: year, semester, course, sequence) as
// listings and exports show it. Header only: the report library and the data operations both
// write it, and neither needs the other for it.
#include <QLatin1Char>
#include <QString>

namespace data {

// The RGA written with dots (2019106200001001 -> 2019.1.06200001.001); any other text is
// returned unchanged.
inline QString dottedRga(const QString& rga) {
  const QString r = rga.trimmed();
  if (r.size() != 16) return rga;
  return r.left(4) + QLatin1Char('.') + r.mid(4, 1) + QLatin1Char('.') + r.mid(5, 8) + QLatin1Char('.') + r.mid(13, 3);
}

}  // namespace data

/*
 * Stateless helpers that turn sums and typed text into the values the student listings print.
 * Averages become concepts. Hours and absences become an attendance percent and its
 * Brazilian-format text. Typed situation lists become distinct three-letter codes, which
 * situationLegend turns into an Obs line. The class diary sheet's fields are checked in a fixed
 * order before the sheet is used.
 */
#include "listings/StudentListingRules.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace listings {

// The thresholds are tested from the highest down, so exactly 9.0 gives "A" and 8.95 gives "B".
QString conceptOf(double average) {
  if (average >= 9.0) return QStringLiteral("A");
  if (average >= 8.0) return QStringLiteral("B");
  if (average >= 7.0) return QStringLiteral("C");
  return QStringLiteral("D");
}

std::optional<double> averageOf(double gradeSum, long long gradedRows) {
  if (gradedRows <= 0) return std::nullopt;
  return gradeSum / double(gradedRows);
}

std::optional<double> attendanceOf(long long hours, long long absences) {
  if (hours <= 0) return std::nullopt;
  // Example: 40 hours with 5 absences gives 100 × 35 / 40 = 87.5.
  return 100.0 * double(hours - absences) / double(hours);
}

QString attendanceText(long long hours, long long absences) {
  const auto a = attendanceOf(hours, absences);
  if (!a) return QStringLiteral("---");
  // Rounds to one decimal before formatting and then drops a trailing ",0". So 87.46 prints
  // "87,5%" and 90.0 prints "90,0", which is cut to "90%".
  const double rounded = std::round(*a * 10.0) / 10.0;
  QString text = QLocale(QLocale::Portuguese, QLocale::Brazil).toString(rounded, 'f', 1);
  if (text.endsWith(QLatin1String(",0"))) text.chop(2);
  return text + QLatin1Char('%');
}

QString oneDecimal(double value) {
  return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(value, 'f', 1);
}

QStringList situationCodes(const QString& typed) {
  QStringList codes;
  // Items may be separated by commas or semicolons. For example, "MAT - Matriculado; ing" yields
  // "MAT" and "ING".
  for (const QString& part : typed.split(QRegularExpression(QStringLiteral("[,;]")), Qt::SkipEmptyParts)) {
    const QString code = part.trimmed().left(3).trimmed().toUpper();
    if (!code.isEmpty() && !codes.contains(code)) codes << code;
  }
  return codes;
}

QString situationLegend(const QStringList& codesInOrder) {
  QStringList parts;
  QStringList seen;
  for (const QString& c : codesInOrder) {
    // Codes other than MAT, REP and APR are still marked as seen but add no legend.
    if (seen.contains(c)) continue;
    seen << c;
    if (c == QLatin1String("MAT")) parts << QStringLiteral("MAT: matriculado    ");
    else if (c == QLatin1String("REP")) parts << QStringLiteral("REP: reprovado    ");
    else if (c == QLatin1String("APR")) parts << QStringLiteral("APR: aprovado    ");
  }
  // Each legend already ends in four blanks and the join adds four more, so eight blanks separate
  // two legends.
  return parts.join(QStringLiteral("    "));
}

void checkDiarySheet(const ui::ReportValues& v) {
  const std::pair<const char*, const char*> required[] = {
      {"curso", "Informe o curso!"},
      {"disc", "Informe o código da disciplina!"},
      {"anoturma", "Informe o ano de ingresso!"},
      {"semturma", "Informe o semestre de ingresso!"},
      {"turma", "Informe a turma da disciplina!"},
      {"ano", "Informe o ano do curso!"},
      {"sem", "Informe o semestre do curso!"},
  };
  // The first empty field in array order throws, so the cursor goes to the earliest missing part.
  for (const auto& [key, message] : required)
    if (v.value(key).trimmed().isEmpty()) throw ui::Refusal(QString::fromUtf8(message), key);
}

QString diaryPrintedOn(const QDateTime& when) {
  const QTime t = when.time();
  // The numbers are not padded, so 09:05:07 prints as "9:5:7".
  return when.date().toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral("  ") +
         QStringLiteral("%1:%2:%3").arg(t.hour()).arg(t.minute()).arg(t.second());
}

}  // namespace listings

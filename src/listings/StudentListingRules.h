#pragma once
// The figures and texts of the student listings that need no database: the concept of an
// average, the attendance of a student, the situation lists typed on the screen, the legend of
// the situations met in a class and the checks of the class diary's spreadsheet.
#include "ui/Report.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace listings {

// "A" from 9, "B" from 8, "C" from 7, else "D".
QString conceptOf(double average);

// The average of the graded rows only (a waived discipline has no grade and does not count);
// none when no row has a grade.
std::optional<double> averageOf(double gradeSum, long long gradedRows);

// The attendance in percent, with decimals; none when the hours are 0.
std::optional<double> attendanceOf(long long hours, long long absences);
// "90%", "87,5%", or "---" when there are no hours.
QString attendanceText(long long hours, long long absences);

// A number with one decimal and the office's separators ("8,8", "1.234,5").
QString oneDecimal(double value);

// The codes of a situation list typed as "MAT, ING" (or picked as "MAT - Matriculado"): each
// item's first three characters, upper case, blanks and repeats left out.
QStringList situationCodes(const QString& typed);

// The "Obs" line of a group: the legends of the situations in the order first met, each once.
QString situationLegend(const QStringList& codesInOrder);
inline const QString kFinalMinutesLegend = QStringLiteral(
    "Situação - APR: aprovado   APC: aproveitamento de créditos   MAT: matriculado   REP: reprovado");
inline const QString kConceptLegend = QStringLiteral(
    "Conceito: A-Excelente (9,0 à 10,0)      B-Bom  (8,0 à 8,9)      C-Regular (7,0 à 7,9)      "
    "D-Insuficiente (0,0 à 6,9)");

// The class diary's spreadsheet names one offered class: every part of it is required, in this
// order. Throws ui::Refusal with the message and the field that gets the cursor.
void checkDiarySheet(const ui::ReportValues& values);

// The print line of the class diary: the server's date, two blanks and the time without zeros
// in front ("05/03/2026  9:5:7").
QString diaryPrintedOn(const QDateTime& when);

}  // namespace listings

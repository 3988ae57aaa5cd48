#pragma once
// The transcript: which records count, the credits, the situation legend, the grade shown, the
// professors' line, the program line, the acts, the endorsement paragraph and the place line;
// the reading of a selection's records and their printed lines (one row per line, grouped by
// student) for the page engine. Headless; the reading may throw db::Error or ui::Refusal.
#include "data/Session.h"
#include "db/Database.h"
#include "report/ReportDef.h"
#include "report/RowSource.h"

#include <QDate>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

namespace documents {

// Hours of passed, credit-recognised and waived records count; the others do not.
bool hoursCount(const QString& situation);
// Hours / 15, the fraction kept ("3", "3,33333333333333").
QString creditsText(double hours);
// A number as the transcript prints it: no decimals when whole, else up to 15 significant digits.
QString decimalText(double value);
// The legend of a situation ("APR" -> "    APR: aprovado    "); empty for one without a legend.
QString legendOf(const QString& situation);
// The legend line: each situation's legend once, in the order the situations first appear.
QString legendLine(const QStringList& situationsInOrder);
// The grade printed: the concept, or "---" when it is empty or a single blank.
QString gradeText(const QVariant& grade);
// "Name - Title / Name - Title" (names and titles trimmed).
QString professorsLine(const std::vector<std::pair<QString, QString>>& professors);
// "2019.1.06200001.001".
QString dottedRga(const QString& rga);

struct ProgramLine {
  QString line;   // " Mestrado em " + course name
  QString label;  // "MESTRADO"
};
// By the third character of the course code (and CUR_NIVEL for the professional master's).
ProgramLine programLine(const QString& courseCode, const QString& curNivel, const QString& courseName);
// The doctoral layout is the one of courses whose third character is "3".
bool doctoralLayout(const QString& courseCode);

// The endorsement paragraph prints for a work defended in 2005 or earlier; without a work, when
// the RGA's year is 2005 or earlier and the student has no "MAT" occurrence in the current year.
bool endorsementApplies(const std::optional<QDate>& defence, const QString& rga, bool enrolledThisYear);
extern const char* const kEndorsementText;

// The recognition lines: the student's act, else the curriculum version's, else "---".
struct ActLines {
  QString parecer;   // "Parecer Nº ..."
  QString portaria;  // "Portaria Nº ..."
  QString conceito;
};
// `actId` null or -1: the version's acts; an id whose act is not found: "Parecer Nº --- ".
ActLines actLines(const std::optional<int>& actId, const std::optional<ActLines>& act, const QString& ecrMec,
                  const QString& ecrPortaria);

// The grade of the final work as printed ("APD" -> "Aprovado com Distinção").
QString workGradeText(const QString& grade);

// What selects the transcripts.
struct TranscriptFilter {
  QString rga;
  QString course;
  int year = 0;
  int semester = 0;
  int subclass = 0;  // the certificate screen's "Sub-Turma"
};

enum class TranscriptLayout { Full, DisciplinesOnly };

struct TranscriptOptions {
  TranscriptLayout layout = TranscriptLayout::Full;
  QDate printDate;       // empty: the session's date
  QString observation;   // printed at the end
  std::pair<QString, QString> signature1;  // name, title; empty: "Coordenador do Programa "
  std::pair<QString, QString> signature2;  // empty: "Diretor do Centro"
  bool test = false;     // a test print gets no code
  bool latoSensu = false; // specialisation and improvement courses (the certificate screen)
};

// The dental specialisation courses print each record's area.
bool dentalCourse(const QString& courseCode);

// One student's transcript as printed: the computed values (for tests and the lines).
struct TranscriptStudent {
  QString rga, name, course;
  double hours = 0;
  QString credits;
  QString legend;
  bool endorsement = false;
  ActLines acts;
  QString code;  // the verification code printed at the foot of each page
  std::vector<report::Row> lines;
};

// Reads the selection's records (in the session's scope) and makes each student's lines; a new
// verification code for each student unless `test`. Refuses with "Nenhum Histórico foi
// Selecionado !" when nothing is found.
std::vector<TranscriptStudent> readTranscripts(db::Database& db, const data::Session& session,
                                               const TranscriptFilter& filter, const TranscriptOptions& options);

// The page engine's declaration over the printed lines (one row per line, the student's code on
// each): A4, the code and the page count at the foot of each page.
report::ReportDef linesReport(const QString& title);
// All students' lines in order.
std::vector<report::Row> allLines(const std::vector<TranscriptStudent>& students);

// The date in words for the place line: "05 de março de 2019".
QString placeLine(const QString& city, const QDate& date);

}  // namespace documents

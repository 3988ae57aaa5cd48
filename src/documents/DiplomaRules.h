#pragma once
// Diplomas: the texts of the front and the back (issuing university and place by completion date,
// the level line, the gendered title, the identity line of a Brazilian or a foreign graduate, the
// acts), the selection of the graduates, and the forms positioned in millimetres on the paper the
// office loads (Ofício, Fólio, Legal, A4), moved by the margins typed on the screen.
#include "data/Session.h"
#include "db/Database.h"
#include "report/ReportDef.h"
#include "report/RowSource.h"

#include <QDate>
#include <QString>

namespace documents {

// Completion on or before 1 January 2006: the first university.
bool firstUniversity(const QDate& completion);
QString diplomaHeading(const QDate& completion);
// " - Mestrado em", "- Mestrado Profissional em", "- Doutorado em", or empty for another level.
QString diplomaLevelLine(const QString& courseCode);
// "em 10 de fevereiro de 2025, confere o título de Mestra a" (sex "M" the masculine form).
QString diplomaTitleLine(const QString& courseCode, const QString& sex, const QDate& completion);

struct Identity {
  QString species, number, organ, state;  // state "00": none
  QString sex;
  QDate birth;
  bool brazilian = true;
  QString statePreposition, stateName, nationality;
  QString passport, passportPlace;
};
// The identity sentence and the line after it (the closing sentence, or for a foreigner the
// birthplace, nationality and closing sentence).
std::pair<QString, QString> diplomaIdentityLines(const Identity& id);
extern const char* const kClosingSentence;

// "Lomira/QV, 20 de fevereiro de 2025." (first university) or the centre's city.
QString diplomaPlaceLine(const QDate& completion, const QString& centreCity, const QDate& diploma);

// The back's acts: the version's ordinance (prefixed "Portaria MEC nº " unless it names one) and
// the committee up to its first "-" (60 characters at most), or the student's recognition act.
std::pair<QString, QString> diplomaActs(int actId, const QString& ecrPortaria, const QString& ecrRecomenda,
                                        const QString& recPortaria, const QString& recConceito);

// The paper of the forms and the offsets typed on the screen.
struct FormPaper {
  QString name = QStringLiteral("Ofício");  // "Ofício", "Fólio", "Legal", "A4"
  double left = 0, top = 0;                 // offsets (mm) added to every position
  double fontSize = 12;
};
QSizeF paperSize(const QString& name);

enum class DiplomaSide { Front, FrontWithoutArea, Back, BackWithoutArea };

struct DiplomaOptions {
  DiplomaSide side = DiplomaSide::Front;
  bool test = false;  // any regular student, "Diploma Inválido - Teste" instead of the name
  FormPaper paper;
  QString rector, rectorTitle, coordinator, coordinatorTitle;
};

// The graduates selected (RGA, course; the session's scope), one row per student with the texts
// of the chosen side computed; each with a verification code unless a test. Refuses with
// "Nenhum dado foi encontrado!" when nothing is found.
std::vector<report::Row> readDiplomas(db::Database& db, const data::Session& session, const QString& rga,
                                      const QString& course, const DiplomaOptions& options);

// The form: one page per student, each text at its place in millimetres.
report::ReportDef diplomaForm(const DiplomaOptions& options);

// Where the front's texts are printed (mm from the paper's top-left corner, before the offsets).
struct FormPlace {
  const char* key;
  double x, y, width;
};
const std::vector<FormPlace>& frontPlaces();
const std::vector<FormPlace>& backPlaces();

}  // namespace documents

#pragma once
// Generation of diplomas and certificates: the checks before anything is written, the list of an
// intake class's students awaiting their diploma, and the run that gives each student who passes
// the completion check the concluding occurrence "EXC"/"EDI", the mirror and the dates, with the
// change log and the campus queue, in one bracket. Headless; refusals are ui::Refusal.
#include "data/Progress.h"
#include "data/Session.h"
#include "db/Database.h"
#include "db/Row.h"

#include <QDate>
#include <functional>

namespace documents {

// What the clerk typed on the generation screen.
struct GenerationInput {
  QString course;
  QString listCourse;  // the course of the list's current row (empty: no list read)
  QString year, semester;
  QString completion, diploma;  // dd/MM/yyyy
  QString versionYear, versionSemester;
  bool withoutWork = false;     // the menu entry that waives the final-work check
};

// The checks of the typed values, in order; the first that fails is refused with its message and
// the field that gets the cursor (a course outside the session's scope is refused as the course
// lookup refuses it). Then the authorisation check of the curriculum version and class.
void checkGeneration(db::Database& db, const data::Session& session, const GenerationInput& in);

// The intake class's students whose exit by completion awaits the diploma: one row per student
// (ACD_RGA, ACD_NOME, ACD_CURSO, CUR_NIVEL), by name; a student with any "EDI" occurrence never
// appears.
std::vector<db::Row> generationList(db::Database& db, const data::Session& session, const QString& course, int year,
                                    int semester);

// The curriculum version of an intake class (TUR_ESTANOCUR, TUR_ESTSEMCUR); zeros when none.
std::pair<int, int> classVersion(db::Database& db, const QString& course, int year, int semester);

// The question asked before the run.
QString generationQuestion(bool onlySelected);

struct GenerationResult {
  int generated = 0;
  QStringList skipped;  // the completion check's answer for each student left out, in order
  QString summary;      // "Nenhum Certificado/Diploma foi gerado" or "Operação finalizada com sucesso! ..."
};

// Generates for the students (RGA, name) in one bracket: each student failing the completion check
// is reported through `message` and skipped; any database error rolls back every student and is
// refused with "Falha na Operação!".
GenerationResult generateDiplomas(db::Database& db, const data::Session& session, const GenerationInput& in,
                                  const std::vector<std::pair<QString, QString>>& students,
                                  const data::Progress& progress = {},
                                  const std::function<void(const QString&)>& message = {});

void registerGenerationScreen();

}  // namespace documents

#pragma once
// Scholarships of an intake class (BOLSISTA): who may hold one, the numbering, the change text
// of an edit and the printed list "Relação de Bolsista por Curso".
#include "core/Refusal.h"
#include "data/Session.h"
#include "db/Database.h"
#include "finance/Money.h"
#include "report/Document.h"
#include "report/ReportDef.h"
#include "report/RowSource.h"

#include <QMap>

namespace finance {

// The funding bodies as the drop-down offers them, "code - abbreviation" by code.
QStringList scholarshipBodies(db::Database& db);

// The class's highest BOL_SEQ in the database + 1 (1 for the first).
int nextScholarshipSeq(db::Database& db, const ClassKey& k);

// The refusal of a student for a scholarship of the class's course: "RGA inexistente!" (not
// found within the session's scope), "Aluno especial não pode ter bolsa!", or "Aluno não
// pertence ao curso :" + the course name. Empty when the student may hold one; `nome` gets the
// student's name when found.
QString scholarshipStudentRefusal(db::Database& db, const data::Session& s, const ClassKey& k, const QString& rga,
                                  QString* nome = nullptr);

// The first refusal of the fields on "&Gravar" (RGA, start, end, end after start).
std::optional<Refusal> scholarshipFieldRefusal(const QString& rga, const QDate& ini, const QDate& fim);

// A student holds one scholarship at a time: the refusal of a period [ini, fim] (both days
// included) that meets another period of the same student in any intake class, the row
// `seq` of the class itself left out: "Aluno já possui bolsa neste período: " + funding body
// + " de " + start + " a " + end + "!". Empty when it meets none.
QString scholarshipOverlapRefusal(db::Database& db, const ClassKey& k, int seq, const QString& rga, const QDate& ini,
                                  const QDate& fim);

// "Alterações :" and what changed among start date, end date and observation.
QString scholarshipChange(const QDate& oldIni, const QDate& newIni, const QDate& oldFim, const QDate& newFim,
                          const QString& oldObs, const QString& newObs);

struct ScholarshipFilter {
  QString curso, rga;
  int ano = 0, sem = 0;
  int orgao = 0;  // 0: every funding body
};
// "Relação de Bolsista por Curso"; refuses an empty result with "Nenhum Aluno foi Encontrado!".
report::Document scholarshipList(db::Database& db, const data::Session& s, const ScholarshipFilter& f);
// The list's rows (none: an empty list) and its page.
std::vector<report::Row> scholarshipRows(db::Database& db, const data::Session& s, const ScholarshipFilter& f);
report::ReportDef scholarshipListDef();

}  // namespace finance

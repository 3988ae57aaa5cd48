/*
 * Checks what the grade-entry chooser holds and lists an offered discipline's sections. In student
 * mode checkChoice needs an RGA of a student in the user's scope and returns it alone. Any other
 * mode needs the filled fields, a course in scope, numeric class and term values, and exactly
 * matching offer rows; it then returns the grade screen's arguments as numbers and trimmed codes.
 * offeredSections applies the same numeric guard and returns the trimmed sections in order.
 */
#include "students/grades/GradeChoice.h"

#include "db/Query.h"
#include "students/StudentStore.h"

namespace students::grades {

namespace {
// For example, "12" gives true, while "" and "1a" give false. A blank value therefore fails this
// check.
bool digits(const QString& s) {
  bool ok = false;
  s.toInt(&ok);
  return ok;
}
}  // namespace

QVariantMap checkChoice(db::Database& db, const data::Session& session, const GradeChoice& c) {
  QVariantMap args;
  // Every mode other than kStudentMode is treated as discipline mode.
  if (c.mode == kStudentMode) {
    const QString rga = c.rga.trimmed();
    if (rga.isEmpty()) throw Refusal(kRgaMissing, "rga");
    // The typed student must exist in a course the user may see.
    if (!studentInScope(db, session, rga)) throw Refusal(kUnknownStudent, "rga");
    args["rga"] = rga;
    return args;
  }
  const QString curso = c.curso.trimmed(), disc = c.disc.trimmed(), turma = c.turma.trimmed();
  // The cursor goes to the first blank of course, discipline and section, otherwise to anoOferta.
  // A blank intake year or semester is not checked here; it fails digits below and is refused as
  // kNotOffered.
  if (curso.isEmpty() || c.anoOferta.trimmed().isEmpty() || c.semOferta.trimmed().isEmpty() ||
      (disc.isEmpty() || turma.isEmpty()))
    throw Refusal(kChoiceMissing, curso.isEmpty() ? "curso" : disc.isEmpty() ? "disc" : turma.isEmpty() ? "turma" : "anoOferta");
  if (!courseInScope(db, session, curso)) throw Refusal(kCourseOutOfScope, "curso");
  if (!digits(c.ano) || !digits(c.semestre) || !digits(c.anoOferta) || !digits(c.semOferta))
    throw Refusal(kNotOffered, "disc");
  // A row is counted only when the discipline stands in the course's structure, under an area the
  // course has, and in the offer list with exactly this class, term and section.
  db::Query q(db,
              "select count(*) from est_disc, curso, disciplina, curso_areac, lista_oferta "
              "where est_curso = cur_cod and est_disc = disc_cod and est_curso = cra_curso and est_areac = cra_areac "
              "and est_curso = lsto_curso and est_disc = lsto_disc and lsto_curso = :curso and lsto_turano = :turano "
              "and lsto_tursem = :tursem and lsto_ano = :ano and lsto_semestre = :sem and lsto_disc = :disc "
              "and lsto_turma = :turma");
  q.bind("curso", curso).bind("turano", c.ano.toInt()).bind("tursem", c.semestre.toInt());
  q.bind("ano", c.anoOferta.toInt()).bind("sem", c.semOferta.toInt()).bind("disc", disc).bind("turma", turma);
  if (q.scalar().toInt() == 0) throw Refusal(kNotOffered, "disc");
  args["curso"] = curso;
  args["ano"] = c.ano.toInt();
  args["semestre"] = c.semestre.toInt();
  args["anoOferta"] = c.anoOferta.toInt();
  args["semOferta"] = c.semOferta.toInt();
  args["disc"] = disc;
  args["turma"] = turma;
  return args;
}

QStringList offeredSections(db::Database& db, const GradeChoice& c) {
  QStringList out;
  // Non-numeric class or term values give an empty list without any query.
  if (!digits(c.ano) || !digits(c.semestre) || !digits(c.anoOferta) || !digits(c.semOferta)) return out;
  db::Query q(db, "Select lsto_turma from lista_oferta where lsto_curso= :curso  and lsto_turano= :turano and "
                  "lsto_tursem= :tursem and lsto_ano= :ano and lsto_semestre = :sem and lsto_disc  =  :disc "
                  "order by lsto_turma");
  q.bind("curso", c.curso.trimmed()).bind("turano", c.ano.toInt()).bind("tursem", c.semestre.toInt());
  q.bind("ano", c.anoOferta.toInt()).bind("sem", c.semOferta.toInt()).bind("disc", c.disc.trimmed());
  for (const db::Row& r : q) out << r[0].trimmed();
  return out;
}

}  // namespace students::grades

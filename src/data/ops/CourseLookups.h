#pragma once
// Lookups of courses, students, curriculum versions, disciplines and intake classes, restricted
// to what the session may see: its course list when it has one, else its course level and its
// centre (level 3) or department (level 4). Nothing found is an empty result, never an error.
// Every function may throw db::Error when the database fails.
#include "data/Session.h"
#include "db/Database.h"
#include "db/Row.h"

#include <optional>
#include <vector>

namespace data::ops {

// Courses with their level's name (NIVC_NOME), ordered by level and name; one course when a
// code is given.
std::vector<db::Row> BuscaCurso(db::Database& db, const Session& session, const QString& curso = {});

// A typed course the session may not use: whether the code names a course at all, and the text
// that tells the clerk the course exists but lies outside the user's courses (the typed code
// stays in the field to be corrected).
bool courseExists(db::Database& db, const QString& curso);
QString outOfScopeText(const QString& curso);
// The course's name, trimmed (empty when no course has that code).
QString courseName(db::Database& db, const QString& curso);
// Whether the session may use the course (its course list, level and unit).
bool courseInScope(db::Database& db, const Session& session, const QString& curso);
// The first course the session may use, by level and name (empty when none).
QString firstCourseInScope(db::Database& db, const Session& session);
// The refusal of a course the session does not see: the out-of-scope text when it exists,
// `unknown` when no course has that code.
QString courseRefusal(db::Database& db, const QString& curso, const QString& unknown);

// Discipline codes are 11 characters: one typed without its leading zeros is completed.
QString completeDisciplineCode(const QString& code);

// The student with the course name (CUR_NOME), when the session may see the student's course,
// centre or department.
std::optional<db::Row> BuscaAluno(db::Database& db, const Session& session, const QString& rga);

// One curriculum version with CUR_NOME, CUR_NIVEL, CUR_CENT and NIVC_NOME.
std::optional<db::Row> BuscaEstrutura(db::Database& db, const Session& session, const QString& curso,
                                      int anoIni, int semIni);

// Disciplines with the department's abbreviation (DEP_SIGLA) and CUR_NOME, ordered by name;
// course and discipline filter when given.
std::vector<db::Row> BuscaDisciplina(db::Database& db, const Session& session, const QString& curso = {},
                                     const QString& disciplina = {});

// Curriculum versions oldest first, so the last one is the latest. The course filters when given,
// the year when >= 1, the semester when > 0.
std::vector<db::Row> BuscaEstruturas(db::Database& db, const Session& session, const QString& curso = {},
                                     int ano = 0, int sem = 0);

// Intake classes oldest first, so the last one is the latest; filters as BuscaEstruturas.
std::vector<db::Row> BuscaTurmas(db::Database& db, const Session& session, const QString& curso = {},
                                 int ano = 0, int sem = 0);

}  // namespace data::ops

/*
 * Inline helpers write rows into a scratch database for the operation tests, one table per helper,
 * plus a builder for a data::Session. Each helper goes through exec(), which prepares a db::Query
 * on the given SQL, binds each named pair and runs it. Several values are derived from codes: the
 * centre from the first two characters of a course code, the course level from its third, and a
 * discipline's course from its first eight. The tests insert centres and departments before
 * courses, and courses before their students, versions, classes, areas and disciplines. Columns
 * the helpers leave out are later set by tests with update statements.
 */
#pragma once
// Small fixtures for the shared operations: centres, departments, courses and students written
// with plain SQL into a scratch database.
#include "data/Session.h"
#include "db/Query.h"

#include <QStringList>
#include <initializer_list>
#include <ostream>
#include <utility>

// Readable texts in test failures.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace ops_fixture {

// Names are given without the colon the SQL uses, as in {"c", cod} for :c. The empty default
// serves statements with no parameters, such as the bare updates in ConclusionTest.
inline void exec(db::Database& db, const QString& sql,
                 std::initializer_list<std::pair<QString, db::Value>> values = {}) {
  db::Query q(db, sql);
  for (const auto& [name, value] : values) q.bind(name, value);
  q.exec();
}

inline void centre(db::Database& db, const QString& cod, const QString& nome) {
  // The acronym is "C" followed by the code, for example "C06".
  exec(db, "insert into centro (cent_cod, cent_sigla, cent_nome) values (:c, :s, :n)",
       {{"c", cod}, {"s", "C" + cod}, {"n", nome}});
}

inline void department(db::Database& db, const QString& cent, const QString& cod, const QString& nome,
                       const QString& sigla) {
  exec(db, "insert into depto (dep_cent, dep_cod, dep_nome, dep_sigla) values (:c, :d, :n, :s)",
       {{"c", cent}, {"d", cod}, {"n", nome}, {"s", sigla}});
}

inline void course(db::Database& db, const QString& cod, const QString& depto, const QString& nome) {
  // Course level and centre come from the code itself: "06200001" gives level "2" and centre "06".
  // The area columns are fixed.
  exec(db, "insert into curso (cur_cod, cur_nome, cur_cent, cur_depto, cur_nivel, cur_garea, cur_area) "
           "values (:c, :n, :cent, :d, :niv, '00', '000000000')",
       {{"c", cod}, {"n", nome}, {"cent", cod.left(2)}, {"d", depto}, {"niv", cod.mid(2, 1)}});
}

inline void student(db::Database& db, const QString& rga, const QString& curso, const QString& cent,
                    const QString& depto, int anoConc = 2019, int semConc = 1) {
  // Every student is named Ana, belongs to the 2019/1 intake and has situation CRD. The level
  // repeats the course's third character, and the conclusion period defaults to 2019/1.
  exec(db, "insert into academic (acd_rga, acd_nome, acd_cent, acd_nivel, acd_depto, acd_curso, "
           "acd_anoturma, acd_semturma, acd_anoconc, acd_semconc, acd_ocor) "
           "values (:r, 'Ana', :cent, :niv, :d, :c, 2019, 1, :ac, :sc, 'CRD')",
       {{"r", rga}, {"cent", cent}, {"niv", curso.mid(2, 1)}, {"d", depto}, {"c", curso},
        {"ac", anoConc}, {"sc", semConc}});
}

inline void version(db::Database& db, const QString& curso, const QString& depto, int ano, int sem) {
  // Only key columns are written. ConclusionTest fills ecr_chruva afterwards with an update.
  exec(db, "insert into est_curso (ecr_curso, ecr_depto, ecr_anoini, ecr_semini) values (:c, :d, :a, :s)",
       {{"c", curso}, {"d", depto}, {"a", ano}, {"s", sem}});
}

inline void intakeClass(db::Database& db, const QString& curso, int ano, int sem) {
  exec(db, "insert into turma_curso (tur_curso, tur_ano, tur_sem) values (:c, :a, :s)",
       {{"c", curso}, {"a", ano}, {"s", sem}});
}

inline void area(db::Database& db, const QString& curso, const QString& areac) {
  // The area name is "Área " followed by the area code, for example "Área 00"; every area starts
  // in 2019/1.
  exec(db, "insert into curso_areac (cra_curso, cra_areac, cra_nome, cra_ano, cra_semestre) "
           "values (:c, :a, :n, 2019, 1)",
       {{"c", curso}, {"a", areac}, {"n", "Área " + areac}});
}

inline void discipline(db::Database& db, const QString& cod, const QString& depto, int ch = 60) {
  // "06200001001" belongs to course "06200001". The hours default to 60.
  exec(db, "insert into disciplina (disc_cod, disc_curso, disc_depto, disc_nome, disc_ch) values (:c, :cur, :d, :n, :ch)",
       {{"c", cod}, {"cur", cod.left(8)}, {"d", depto}, {"n", "Disciplina " + cod}, {"ch", ch}});
}

inline void inStructure(db::Database& db, const QString& curso, const QString& areac, const QString& disc) {
  exec(db, "insert into est_disc (est_curso, est_areac, est_disc) values (:c, :a, :d)",
       {{"c", curso}, {"a", areac}, {"d", disc}});
}

inline data::Session session(int level, const QString& centre = {}, const QString& depto = {},
                             const QString& courseLevel = "0", const QStringList& courses = {}) {
  data::Session s;
  s.loginUsuario = "ANA";
  s.nivelUsuario = level;
  s.centroUsuario = centre;
  s.deptoUsuario = depto;
  s.nivCursoUsuario = courseLevel;
  s.cursosUsuario = courses;
  s.dataSessao = QDate(2026, 3, 2);
  return s;
}

}  // namespace ops_fixture

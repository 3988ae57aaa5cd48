#pragma once
// Checks that screens run before a write. The message checks return the refusal text, or an
// empty text when the action is allowed; the yes/no checks say whether a row exists. Every
// function may throw db::Error.
#include "db/Database.h"
#include "db/Row.h"

#include <vector>

namespace data::ops {

// The student's occurrences of one situation, type and period, by number.
std::vector<db::Row> BuscaOcorrencias(db::Database& db, const QString& rga, const QString& sit,
                                      const QString& tipsit, int ano, int sem);
// "Aluno já está com essa situação!" when the student already has that occurrence in the period.
QString VerificaOcorrencia(db::Database& db, const QString& rga, const QString& sit, const QString& tipsit,
                           int ano, int sem);

// Whether a discipline may leave an area of the course's structure: refused while a student is
// enrolled in it under that area, or when it is in no other area of the course and is on an
// offer list of the course.
QString PodeRemoverDiscEstrutura(db::Database& db, const QString& curso, const QString& disciplina,
                                 const QString& area);

// Online-application releases of a course's intake classes; year and semester filter when both
// are > 0, the release flag ("S"/"N") when not empty.
std::vector<db::Row> BuscaLiberacaoCurso(db::Database& db, const QString& curso, int ano = 0, int sem = 0,
                                         const QString& liberado = {});
// "Turma Liberada na Internet para Inscrição On-line" when the class is released (flag "S").
QString VerificaLiberacaoCurso(db::Database& db, const QString& curso, int ano, int sem,
                               const QString& liberado = "S");

// Online-enrolment releases of a course; intake year and semester, term year and semester each
// filter when > 0, the release flag when not empty.
std::vector<db::Row> BuscaLiberacaoOferta(db::Database& db, const QString& curso, int turAno = 0, int turSem = 0,
                                          int ano = 0, int sem = 0, const QString& liberado = {});
// Refuses an enrolment made here while the class's enrolment is released on the web (flag "S").
QString VerificaLiberacaoOferta(db::Database& db, const QString& curso, int turAno, int turSem, int ano,
                                int sem, const QString& liberado = "S");

// The student has an enrolment in situation `sit` ("MAT", "REP", ...).
bool TemMatricula(db::Database& db, const QString& rga, const QString& sit);
// The student has an enrolment of the course in the term.
bool MatriculadoNoPeriodo(db::Database& db, const QString& curso, const QString& rga, int ano, int sem);
// The course has an offer list for the term.
bool DiscOfertada(db::Database& db, const QString& curso, int ano, int semestre);
// Students follow the curriculum version (in situation `ocor` when given).
bool AlunosNaEstrutura(db::Database& db, const QString& curso, int anoIni, int semIni, const QString& ocor = {});
// Students belong to the intake class (in situation `ocor` when given).
bool AlunosNaTurma(db::Database& db, const QString& curso, int ano, int sem, const QString& ocor = {});

}  // namespace data::ops

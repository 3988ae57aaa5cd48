#pragma once
// Whether a student may conclude the course, and whether a curriculum version (and its intake
// class) holds what the diplomas and certificates print. Both may throw db::Error.
#include "db/Database.h"

#include <QString>

namespace data::ops {

// "Ok" when the student may conclude; otherwise the first reason found, checked in this order:
//   "Curso está sem estrutura!"                          the curriculum version does not exist
//   "Estrutura do Curso está sem carga horária da RUVA!" the version has no required hours
//   "Aluno <nome> tem reprovação!"                       an enrolment was failed
//   "Aluno <nome> ainda está matriculado em alguma disciplina!"
//   "Aluno <nome> está sem trabalho!"                    (unless semTrabalho) no final work
//   "Aluno <nome> está sem conceito no trabalho!"        the final work has no grade
//   "Aluno <nome> está com conceito D no trabalho!"
//   "O aluno <nome> não cumpriu todos os créditos!"      the hours passed, waived or recognised in
//                                                        disciplines of the structure fall short of
//                                                        the required hours (or those are 0)
QString VerificaConclusao(db::Database& db, const QString& rga, const QString& nome, const QString& curso,
                          int anoIni, int semIni, bool semTrabalho = false);

enum class AnaliseEstrutura {
  ComTurma,  // for a diploma: the curriculum version joined with the intake class
  Estrutura, // the curriculum version alone
};
// Checks the fields the documents print and reports the LAST missing one, in this order:
//   ComTurma:  resolution, class situation "03", process number, duration, resolution again,
//              class start date, class end date;
//   Estrutura: resolution, duration, resolution again, recommendation, recognition, ordinance.
// Empty when nothing is missing. A version (or version and class) that does not exist has every
// field empty, so it reports the last check of its kind.
QString AnalisaEstrutura(db::Database& db, const QString& curso, int anoIni, int semIni, int turAno, int turSem,
                         AnaliseEstrutura tipo);

}  // namespace data::ops

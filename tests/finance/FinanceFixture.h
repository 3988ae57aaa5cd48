/*
 * Seeds a scratch database with one paid class and what its screens need, and builds a session to
 * act on it. kClass only names the class row that makePaidClass inserts, so makePaidClass must run
 * before any test looks that class up.
 */
#pragma once
// A small paid intake class for the finance tests: course 54100001 (specialisation), class
// 2024/1 with 12 instalments of 100,00 from March 2024, 2 % a month compound; three students,
// one of them special; a professor, a discipline and two budget elements.
#include "data/Session.h"
#include "db/Query.h"
#include "finance/Money.h"
#include "support/Rows.h"
#include "support/ScratchDb.h"

namespace finance_test {

using testing_support::count;
using testing_support::exec;

inline const finance::ClassKey kClass{"54100001", 2024, 1};

// formula is bound to tur_formula, so a test can pick the interest formula and keep the rest of
// the class; 2 is the default.
inline void makePaidClass(db::Database& db, int formula = 2) {
  exec(db, "insert into centro (cent_cod, cent_nome) values ('54', 'CENTRO 54')");
  exec(db, "insert into depto (dep_cent, dep_cod, dep_nome) values ('54', '5401', 'DEPTO 5401')");
  exec(db, "insert into curso (cur_cod, cur_nome, cur_cent, cur_depto, cur_nivel, cur_garea, cur_area) "
           "values ('54100001', 'ESPECIALIZACAO EM FINANCAS', '54', '5401', '1', '1', '000000000')");
  exec(db, "insert into curso (cur_cod, cur_nome, cur_cent, cur_depto, cur_nivel, cur_garea, cur_area) "
           "values ('54100002', 'ESPECIALIZACAO EM GESTAO', '54', '5401', '1', '1', '000000000')");
  db::Query(db, "insert into turma_curso (tur_curso, tur_ano, tur_sem, tur_qtdeparcela, tur_vrparcela, tur_juro, "
                "tur_formula, tur_dtinipag, tur_pago) values ('54100001', 2024, 1, 12, 100.00, 2.00, :f, "
                "'2024-03-10', 'S')")
      .bind("f", formula).exec();
  struct S { const char* rga; const char* nome; const char* curso; const char* esp; };
  // Every student is in class 2024/1 with type MAT and situation 01. The fourth belongs to
  // 54100002, which gets no class row here, so it stays outside kClass.
  for (const S& s : {S{"2024100001", "ANA PAGADORA", "54100001", "R"}, S{"2024100002", "BRUNO ATRASADO", "54100001", "R"},
                     S{"2024100003", "CARLA ESPECIAL", "54100001", "E"}, S{"2024200001", "DIEGO OUTRO CURSO", "54100002", "R"}})
    db::Query(db, "insert into academic (acd_rga, acd_nome, acd_cent, acd_nivel, acd_curso, acd_anoturma, "
                  "acd_semturma, acd_especial, acd_turma, acd_tipocor, acd_ocor) values (:r, :n, '54', '1', :c, 2024, 1, :e, 1, 'MAT', '01')")
        .bind("r", s.rga).bind("n", s.nome).bind("c", s.curso).bind("e", s.esp).exec();
  exec(db, "insert into docente (doc_cpf, doc_nome) values ('11111111111', 'PROFESSORA TESTE')");
  exec(db, "insert into disciplina (disc_cod, disc_nome) values ('54000000001', 'CONTABILIDADE')");
  // There is one element of each type, D and R, so a browse filtered by type sees exactly one of
  // them.
  exec(db, "insert into elemdesp (elem_cod, elem_desc, elem_tipo) values ('000001', 'MATERIAL DE CONSUMO', 'D')");
  exec(db, "insert into elemdesp (elem_cod, elem_desc, elem_tipo) values ('000002', 'TAXAS', 'R')");
}

// Builds a level 1 session with course level "0" and session date 20/06/2024, without touching any
// database.
inline data::Session clerk() {
  data::Session s;
  s.loginUsuario = "FIN";
  s.nivelUsuario = 1;
  s.nivCursoUsuario = "0";
  s.dataSessao = QDate(2024, 6, 20);
  return s;
}

}  // namespace finance_test

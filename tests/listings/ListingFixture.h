/*
 * Builds, for each test, a scratch database with two small courses, their offers, professors,
 * students and history rows. The constructor runs in a fixed order: reference rows from a literal
 * list, then offers and professors, then students with their occurrences, then history rows. Every
 * helper goes through exec, which binds named values and runs one statement against db(). The
 * codes and RGAs are shared constants, so the test files refer to the same keys the rows were
 * built with.
 */
#pragma once
// Two small courses for the listings: a master's course 57200001 (centre 57, department 5701) and
// a doctorate 57300001 (centre 58, department 5801), both with the intake class 2024/1 and
// offers in the term 2024/2, and four students:
//   ANA (regular, enrolled): D1 grade 8,00 with 6 absences of 60 h, D2 grade 9,50 of 30 h, D3 waived
//     (no grade, 45 h);
//   BRUNO (special, enrolled): D1 still enrolled, no grade;
//   CARLA (regular, admitted): D2 failed with 6,00 on a row of 0 h;
//   DIEGO (doctorate, a situation code with no row of its own): D1 still enrolled.
// D1 section A has two professors, D2 three.
#include "db/Query.h"
#include "support/GuiHelpers.h"

#include <ostream>

// gtest shows values in failure messages through a PrintTo overload; without this one a QString
// mismatch would print as a dump of bytes rather than as quoted text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace listings_testing {

inline const QString kMaster = "57200001";
inline const QString kDoctorate = "57300001";
// Discipline codes shared by the offers, professors and history rows below, and by the filters the
// tests type.
inline const QString kD1 = "57000000001", kD2 = "57000000002", kD3 = "57000000003";
// Student RGAs. The listings print ANA's as 2024.1.57200001.001, and student derives each CPF from
// the last ten characters.
inline const QString kAna = "2024157200001001", kBruno = "2024157200001002", kCarla = "2024157200001003",
                     kDiego = "2024157300001001";

// Each test builds its own Courses, so every test sees exactly these rows. db(), session and
// scratch come from ClientOnScratch.
struct Courses : testing_support::ClientOnScratch {
  Courses() {
    // Reference rows. Centre 58 has no city, and only the master's course has a curso_areac row,
    // which kind 7 prints as its area. Discipline hours are 60, 30 and 45; ANA's 135 hours in the
    // attendance figures are their sum.
    for (const char* sql : {
             "insert into cidade (cid_cod, cid_desc, cid_bd) values ('571', 'Ruvena', 'N')",
             "insert into centro (cent_cod, cent_nome, cent_cidade) values ('57', 'Centro de Ciências', '571')",
             "insert into centro (cent_cod, cent_nome) values ('58', 'Centro de Física')",
             "insert into depto (dep_cent, dep_cod, dep_nome) values ('57', '5701', 'Departamento de Química')",
             "insert into depto (dep_cent, dep_cod, dep_nome) values ('58', '5801', 'Departamento de Física')",
             "insert into curso (cur_cod, cur_nome, cur_cent, cur_depto, cur_nivel, cur_garea, cur_area) "
             "values ('57200001', 'Mestrado em Química', '57', '5701', '2', '01', '000000000')",
             "insert into curso (cur_cod, cur_nome, cur_cent, cur_depto, cur_nivel, cur_garea, cur_area) "
             "values ('57300001', 'Doutorado em Física', '58', '5801', '3', '01', '000000000')",
             "insert into turma_curso (tur_curso, tur_ano, tur_sem, tur_sit) values ('57200001', 2024, 1, '01')",
             "insert into turma_curso (tur_curso, tur_ano, tur_sem, tur_sit) values ('57300001', 2024, 1, '01')",
             "insert into curso_areac (cra_curso, cra_areac, cra_nome, cra_ano, cra_semestre) "
             "values ('57200001', '01', 'Química Orgânica', 2024, 1)",
             "insert into disciplina (disc_cod, disc_nome, disc_ch) values ('57000000001', 'Síntese Orgânica', 60)",
             "insert into disciplina (disc_cod, disc_nome, disc_ch) values ('57000000002', 'Espectroscopia', 30)",
             "insert into disciplina (disc_cod, disc_nome, disc_ch) values ('57000000003', 'Seminários', 45)",
             "insert into docente (doc_cpf, doc_nome) values ('57000000011', 'Beatriz Alves')",
             "insert into docente (doc_cpf, doc_nome) values ('57000000012', 'Caio Borges')",
             "insert into docente (doc_cpf, doc_nome) values ('57000000013', 'Denise Costa')",
         })
      exec(sql);
    // Only the master's D1 gets a syllabus. The empty ones are bound as null by offer, so kinds 7,
    // 16 and 18 find text only for D1.
    offer(kMaster, kD1, "Reações de síntese e purificação.");
    offer(kMaster, kD2, "");
    offer(kMaster, kD3, "");
    offer(kDoctorate, kD1, "");
    // D1 of the master's course gets two professors and D2 gets three; D3 and the doctorate's D1
    // get none. Kind 5 prints its professor labels differently when there are three.
    professor(kMaster, kD1, "57000000011");
    professor(kMaster, kD1, "57000000012");
    for (const char* cpf : {"57000000011", "57000000012", "57000000013"}) professor(kMaster, kD2, cpf);
    // especial is "R" or "E". Only a tipo of "MAT" produces the second, enrolment occurrence;
    // CARLA keeps only her admission.
    student(kAna, "ANA LIMA", kMaster, "R", "MAT", "CRD");
    student(kBruno, "BRUNO MOTA", kMaster, "E", "MAT", "CRD");
    student(kCarla, "CARLA NUNES", kMaster, "R", "ING", "ISE");
    student(kDiego, "DIEGO PRADO", kDoctorate, "R", "MAT", "ZZZ");
    // A nullopt grade is stored as null and an empty concept as a single blank. CARLA's D2 row has
    // 0 hours, so it adds nothing to attendance.
    enrol(kAna, kMaster, kD1, 60, 6, 8.0, "B", "APR");
    enrol(kAna, kMaster, kD2, 30, 0, 9.5, "A", "APR");
    enrol(kAna, kMaster, kD3, 45, 0, std::nullopt, "", "APC");
    enrol(kBruno, kMaster, kD1, 60, 0, std::nullopt, "", "MAT");
    enrol(kCarla, kMaster, kD2, 0, 0, 6.0, "D", "REP");
    enrol(kDiego, kDoctorate, kD1, 60, 0, std::nullopt, "", "MAT");
  }
  // Binds each named value in order, then runs the statement once. The default empty list suits
  // statements with no parameters.
  void exec(const QString& sql, std::initializer_list<std::pair<QString, db::Value>> values = {}) {
    db::Query q(db(), sql);
    for (const auto& [k, v] : values) q.bind(k, v);
    q.exec();
  }
  // Every offer is for intake class 2024/1, term 2024/2, section A and marked offered. An empty
  // syllabus goes in as a null value, not as an empty string.
  void offer(const QString& curso, const QString& disc, const QString& syllabus) {
    exec("insert into lista_oferta (lsto_curso, lsto_turano, lsto_tursem, lsto_ano, lsto_semestre, lsto_disc, "
         "lsto_turma, lsto_ofertada, lsto_contprog) values (:c, 2024, 1, 2024, 2, :d, 'A', 'S', :p)",
         {{"c", curso}, {"d", disc}, {"p", syllabus.isEmpty() ? db::Value() : db::Value(syllabus)}});
  }
  // Uses the same course, intake, term, discipline and section key as offer, so a professor row
  // pairs with exactly one offer.
  void professor(const QString& curso, const QString& disc, const QString& cpf) {
    exec("insert into prof_disc (pdsc_curso, pdsc_turano, pdsc_tursem, pdsc_ano, pdsc_semestre, pdsc_disc, "
         "pdsc_turma, pdsc_prof) values (:c, 2024, 1, 2024, 2, :d, 'A', :p)",
         {{"c", curso}, {"d", disc}, {"p", cpf}});
  }
  // Admitted in 2024/1 (occurrence 1); enrolled in 2024/2 (occurrence 2) when the situation is "MAT".
  void student(const QString& rga, const QString& nome, const QString& curso, const QString& especial,
               const QString& tipo, const QString& sit) {
    // The enrolled flag sets acd_seqocor to 2 or 1 and decides whether the second occurrence row
    // is written.
    const bool enrolled = tipo == "MAT";
    // The centre follows the course: master's → 57, otherwise 58. The department is the centre
    // plus "01" and the level is "2" or "3". For example, kAna gives CPF "0" + "7200001001" =
    // "07200001001", as the enrolment sheet test expects.
    const QString cent = curso == kMaster ? "57" : "58";
    exec("insert into academic (acd_rga, acd_nome, acd_cent, acd_nivel, acd_ano, acd_sem, acd_curso, acd_depto, "
         "acd_anoturma, acd_semturma, acd_turma, acd_especial, acd_tipocor, acd_ocor, acd_seqocor, acd_areac, acd_cpf, "
         "acd_dtnasc, acd_dtingresso) values (:r, :n, :cent, :niv, 2024, 1, :c, :dep, 2024, 1, 1, :e, :t, :s, :q, '01', "
         ":cpf, '1990-05-17', '2024-03-01')",
         {{"r", rga}, {"n", nome}, {"cent", cent}, {"niv", curso == kMaster ? "2" : "3"}, {"c", curso},
          {"dep", cent + "01"}, {"e", especial}, {"t", tipo}, {"s", sit}, {"q", enrolled ? 2 : 1},
          {"cpf", "0" + rga.right(10)}});
    // Occurrence 1 is always an admission (ING/ISE) on 2024-03-01 in 2024/1, whatever sit was
    // passed.
    exec("insert into ocorrenc (ocor_rga, ocor_seq, ocor_tipsit, ocor_sit, ocor_data, ocor_ano, ocor_sem) "
         "values (:r, 1, 'ING', 'ISE', '2024-03-01', 2024, 1)", {{"r", rga}});
    // The MAT occurrence dated 2024-08-05 in 2024/2 is what the enrolment sheet lists for the
    // term; ANA's sheet row shows that date and CRD.
    if (enrolled)
      exec("insert into ocorrenc (ocor_rga, ocor_seq, ocor_tipsit, ocor_sit, ocor_data, ocor_ano, ocor_sem) "
           "values (:r, 2, 'MAT', :s, '2024-08-05', 2024, 2)", {{"r", rga}, {"s", sit}});
  }
  // Every history row is in term 2024/2, intake 2024/1, section A.
  void enrol(const QString& rga, const QString& curso, const QString& disc, int ch, int faltas,
             std::optional<double> nota, const QString& conceito, const QString& sit) {
    exec("insert into hist (hst_rga, hst_disc, hst_ano, hst_sem, hst_curso, hst_anocur, hst_semcur, hst_ch, "
         "hst_faltas, hst_tiposit, hst_conceito, hst_nota, hst_turma) values (:r, :d, 2024, 2, :c, 2024, 1, :ch, :f, "
         ":s, :k, :n, 'A')",
         {{"r", rga}, {"d", disc}, {"c", curso}, {"ch", ch}, {"f", faltas}, {"s", sit},
          {"k", conceito.isEmpty() ? db::Value(" ") : db::Value(conceito)},
          {"n", nota ? db::Value(*nota) : db::Value()}});
  }
};

}  // namespace listings_testing

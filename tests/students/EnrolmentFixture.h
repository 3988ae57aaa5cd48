/*
 * Builds the data that the enrolment tests share on a scratch database. The constructor lays down
 * the centre, department, course, class, area and the offered disciplines. student() adds one
 * student at a time with a chosen list of occurrences and points the student's academic row at the
 * last of them. exec, text and count run bound SQL through the base's db(). mirror reads a
 * student's current situation, and run assembles a course-wide Generation for given students and
 * (discipline, section) offers.
 */
#pragma once
// A small replicated course for the enrolment tests: course 56200001 (centre 56, so enrolments,
// occurrences and student changes go to the campus queue), intake class 2020/1, ten disciplines
// offered in section "A" for the term 2021/1 (the first also in section "B"), and students added
// one by one in the situation a case needs.
#include "db/Query.h"
#include "students/enrolment/EnrolmentStore.h"
#include "support/GuiHelpers.h"

#include <ostream>

// Lets gtest print QString values inside quotes when an expectation fails.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace enrolment_testing {

inline const QString kCurso = "56200001";

struct Course : testing_support::ClientOnScratch {
  Course() {
    for (const char* sql : {
             "insert into centro (cent_cod, cent_nome) values ('56', 'Centro 56')",
             "insert into depto (dep_cent, dep_cod, dep_nome) values ('56', '5601', 'Departamento 5601')",
             "insert into curso (cur_cod, cur_nome, cur_cent, cur_depto, cur_nivel, cur_garea, cur_area) "
             "values ('56200001', 'Mestrado em Enfermagem', '56', '5601', '2', '01', '000000000')",
             "insert into turma_curso (tur_curso, tur_ano, tur_sem, tur_sit) values ('56200001', 2020, 1, '01')",
             "insert into curso_areac (cra_curso, cra_areac, cra_nome, cra_ano, cra_semestre) "
             "values ('56200001', '00', 'Área Básica', 2020, 1)"})
      exec(sql);
    for (int i = 1; i <= 10; ++i) {
      const QString d = disc(i);
      // Hours are 15×(1+i%4): discipline 1 gets 30, 2 gets 45, 3 gets 60, 4 gets 15, and 5 starts
      // again at 30. The tests expect 30 and 45 on the enrolments of disciplines 1 and 2.
      exec("insert into disciplina (disc_cod, disc_nome, disc_ch) values (:d, :n, :ch)",
           {{"d", d}, {"n", discName(i)}, {"ch", 15 * (1 + i % 4)}});
      // Every discipline belongs to area "00" of the course, the area the screen arguments and
      // run() use.
      exec("insert into est_disc (est_curso, est_areac, est_disc) values ('56200001', '00', :d)", {{"d", d}});
      offer(i, "A");
    }
    // Discipline 1 is offered in section "B" as well, which gives eleven offers in all.
    offer(1, "B");
  }
  // disc(7) is "56200001007" and discName(7) is "DISCIPLINA 07". The two-digit name keeps text
  // order equal to number order up to 99.
  static QString disc(int i) { return kCurso + QString::number(i).rightJustified(3, '0'); }
  static QString discName(int i) { return "DISCIPLINA " + QString::number(i).rightJustified(2, '0'); }
  // Offers the discipline as offered ('S') to class 2020/1 for term 2021/1 in the given section.
  void offer(int i, const QString& turma) {
    exec("insert into lista_oferta (lsto_curso, lsto_turano, lsto_tursem, lsto_ano, lsto_semestre, lsto_disc, "
         "lsto_turma, lsto_ofertada) values ('56200001', 2020, 1, 2021, 1, :d, :t, 'S')",
         {{"d", disc(i)}, {"t", turma}});
  }
  // Binds each named value and returns whatever db::Query::exec returns.
  int exec(const QString& sql, std::initializer_list<std::pair<QString, db::Value>> values = {}) {
    db::Query q(db(), sql);
    for (const auto& [k, v] : values) q.bind(k, v);
    return q.exec();
  }
  QString text(const QString& sql, std::initializer_list<std::pair<QString, db::Value>> values = {}) {
    db::Query q(db(), sql);
    for (const auto& [k, v] : values) q.bind(k, v);
    QStringList out;
    // Each row's columns are trimmed and joined with "/", and rows are joined with " | ". A query
    // with no rows gives an empty string; mirror, for example, gives "ING/ISE/1".
    for (const db::Row& r : q) {
      QStringList cols;
      for (int c = 0; c < r.size(); ++c) cols << r[c].trimmed();
      out << cols.join("/");
    }
    return out.join(" | ");
  }
  int count(const QString& sql, std::initializer_list<std::pair<QString, db::Value>> values = {}) {
    db::Query q(db(), sql);
    for (const auto& [k, v] : values) q.bind(k, v);
    // The first column of the query's result as an int.
    return q.scalar().toInt();
  }

  // A student of the class whose last occurrence is `tipo`/`sit` (occurrences 1..n as listed).
  QString student(int seq, const QString& nome, const QString& especial = "R",
                  std::vector<std::tuple<QString, QString, int, int>> occurrences = {{"ING", "ISE", 2020, 1}},
                  int anoIngresso = 2020) {
    // The registration number is "20201", the course code and a three-digit sequence; seq 2 gives
    // "2020156200001002".
    const QString rga = "20201" + kCurso + QString::number(seq).rightJustified(3, '0');
    // The callers pass at least one occurrence. The last one fills the student's situation fields,
    // and the list's length becomes the current occurrence number.
    const auto& last = occurrences.back();
    exec("insert into academic (acd_rga, acd_nome, acd_cent, acd_nivel, acd_ano, acd_sem, acd_curso, acd_anoturma, "
         "acd_semturma, acd_turma, acd_especial, acd_tipocor, acd_ocor, acd_seqocor) values (:rga, :nome, '56', '2', "
         ":ano, 1, '56200001', 2020, 1, 1, :esp, :tipo, :sit, :seq)",
         {{"rga", rga}, {"nome", nome}, {"ano", anoIngresso}, {"esp", especial}, {"tipo", std::get<0>(last)},
          {"sit", std::get<1>(last)}, {"seq", int(occurrences.size())}});
    int n = 0;
    // Occurrences are numbered 1..n in list order, all with the same date and with their own year
    // and semester.
    for (const auto& [tipo, sit, ano, sem] : occurrences)
      exec("insert into ocorrenc (ocor_rga, ocor_seq, ocor_tipsit, ocor_sit, ocor_data, ocor_ano, ocor_sem) "
           "values (:rga, :seq, :tipo, :sit, '2020-03-01', :ano, :sem)",
           {{"rga", rga}, {"seq", ++n}, {"tipo", tipo}, {"sit", sit}, {"ano", ano}, {"sem", sem}});
    return rga;
  }
  QString mirror(const QString& rga) {
    // The situation type, situation and occurrence number held on the student's academic row;
    // these change when enrolments add or remove the term's occurrence.
    return text("select acd_tipocor, acd_ocor, acd_seqocor from academic where acd_rga = :r", {{"r", rga}});
  }

  // The run of the course, class and term over these students and offers (disc index, section).
  students::enrolment::Generation run(const QStringList& rgas, const std::vector<std::pair<int, QString>>& offers) {
    // Course, area, class 2020/1 and term 2021/1 match the offers built above. Each student's name
    // is read back from academic.
    students::enrolment::Generation g;
    g.curso = kCurso;
    g.area = "00";
    g.turAno = 2020;
    g.turSem = 1;
    g.ano = 2021;
    g.sem = 1;
    for (const QString& r : rgas)
      g.students.push_back({r, text("select acd_nome from academic where acd_rga = :r", {{"r", r}})});
    // Each offer carries its code, section, name and the same hour formula as the constructor.
    for (const auto& [i, t] : offers) g.offers.push_back({disc(i), t, discName(i), 15 * (1 + i % 4)});
    return g;
  }
};

}  // namespace enrolment_testing

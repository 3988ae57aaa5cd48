/*
 * Builds the SQL for each kind of student listing, runs it and adds the derived columns the
 * printed pages need. listingRows gives each kind its select, course scope, condition fragments
 * and order, and boundValues turns the typed form values into the codes those fragments bind.
 * listingQuery wraps one kind into the shared listing declaration, lets ui::ReportRun assemble the
 * query, then rebinds the situation filters as lists. readListing runs that query and, for kinds
 * 5, 6, 7, 18, 21 and 22, enriches the rows in place; its helpers cache per offered class so each
 * class is queried once. The last functions are small lookups of departments, students and
 * situation codes.
 */
#include "listings/StudentListingQueries.h"

#include "data/ops/ClassLookups.h"
#include "db/Query.h"
#include "listings/StudentListing.h"
#include "listings/StudentListingRules.h"

#include <QHash>
#include <QLocale>
#include <variant>

namespace listings {

namespace {

using Conditions = std::vector<std::pair<QString, QString>>;

// Ends in " where 1 = 1" so that every condition fragment can start with " and"; kinds 13 and 24
// replace that ending to splice extra joins in before it.
const char* const kStudentJoins =
    " from academic"
    " join curso on cur_cod = acd_curso"
    " join nivel_curso on nivc_cod = cur_nivel"
    " left join tiposit on ts_tipo = acd_tipocor and ts_sigla = acd_ocor"
    " where 1 = 1";

// Starts from the enrolment rows; sitdisc is a left join, so an enrolment without a matching
// situation still appears, with its situation columns null.
const char* const kEnrolmentJoins =
    " from hist"
    " join academic on acd_rga = hst_rga"
    " join curso on cur_cod = hst_curso"
    " join disciplina on disc_cod = hst_disc"
    " join nivel_curso on nivc_cod = cur_nivel"
    " left join sitdisc on sdsc_cod = hst_tiposit"
    " where 1 = 1";

// The student's latest occurrence date.
const char* const kLatestOccurrence =
    "(select first 1 ocor_data from ocorrenc where ocor_rga = acd_rga order by ocor_seq desc) as data_ocor";

// The filters on a student, in the order the listings of students append them.
Conditions studentFilters() {
  // Each pair is a value key and the fragment carrying the ":key" placeholder of the same name;
  // the list order is the order the fragments end up in the SQL.
  return {{"centro", " and cur_cent = :centro"},
          {"depto", " and cur_depto = :depto"},
          {"curso", " and acd_curso = :curso"},
          {"anoturma", " and acd_anoturma = :anoturma"},
          {"semturma", " and acd_semturma = :semturma"},
          {"rga", " and acd_rga = :rga"},
          {"tipos", " and acd_tipocor in (:tipos)"},
          {"situacoes", " and acd_ocor in (:situacoes)"},
          {"especial", " and acd_especial = :especial"},
          {"subturma", " and acd_turma = :subturma"}};
}

// Takes the list by value and returns the copy with the level filter in front, so the level
// condition always comes first in the where clause.
Conditions withLevel(Conditions c) {
  c.insert(c.begin(), {"nivel", " and cur_nivel = :nivel"});
  return c;
}

// The filters of the situation listings (11 to 14, 24): course, department, centre, situation
// lists, kind of student, intake class, semester and student class.
Conditions situationFilters() {
  // Same keys as studentFilters minus "rga", plus "sem" on the student's semester, wrapped with
  // the level filter.
  return withLevel({{"curso", " and acd_curso = :curso"},
                    {"depto", " and cur_depto = :depto"},
                    {"centro", " and cur_cent = :centro"},
                    {"tipos", " and acd_tipocor in (:tipos)"},
                    {"situacoes", " and acd_ocor in (:situacoes)"},
                    {"especial", " and acd_especial = :especial"},
                    {"anoturma", " and acd_anoturma = :anoturma"},
                    {"semturma", " and acd_semturma = :semturma"},
                    {"sem", " and acd_sem = :sem"},
                    {"subturma", " and acd_turma = :subturma"}});
}

// The filters of the enrolment listings (3 to 6).
Conditions enrolmentFilters(bool gradeOrder) {
  // Both branches end up with the same twelve keys, only in a different order: 5 and 6
  // (gradeOrder) put course, year, semester, RGA and discipline first; 3 and 4 put department,
  // course and centre first and year, semester, discipline and RGA last.
  Conditions c = gradeOrder ? Conditions{{"curso", " and hst_curso = :curso"},
                                         {"ano", " and hst_ano = :ano"},
                                         {"sem", " and hst_sem = :sem"},
                                         {"rga", " and hst_rga = :rga"},
                                         {"disc", " and hst_disc = :disc"},
                                         {"centro", " and cur_cent = :centro"},
                                         {"depto", " and cur_depto = :depto"}}
                            : Conditions{{"depto", " and cur_depto = :depto"},
                                         {"curso", " and hst_curso = :curso"},
                                         {"centro", " and cur_cent = :centro"}};
  // The student-side filters shared by both orders, placed between the two enrolment groups.
  const Conditions rest = {{"tipos", " and acd_tipocor in (:tipos)"},
                           {"situacoes", " and acd_ocor in (:situacoes)"},
                           {"especial", " and acd_especial = :especial"},
                           {"anoturma", " and acd_anoturma = :anoturma"},
                           {"semturma", " and acd_semturma = :semturma"}};
  c.insert(c.end(), rest.begin(), rest.end());
  if (!gradeOrder)
    c.insert(c.end(), {{"ano", " and hst_ano = :ano"},
                       {"sem", " and hst_sem = :sem"},
                       {"disc", " and hst_disc = :disc"},
                       {"rga", " and hst_rga = :rga"}});
  return withLevel(c);
}

// The value keys whose typed text holds several situation codes, moved to list binds by
// listingQuery.
const QStringList kListKeys = {"tipos", "situacoes"};

QString text(const report::Row& r, const char* column) { return r.value(QString::fromLatin1(column)).toString(); }

// Reads the offered class of an enrolment row from the HST_* and DISC_* columns; kind 18 aliases
// its lista_oferta columns to these names so it can use this too.
data::ops::GrupoOferta offeredClass(const report::Row& r) {
  return {text(r, "HST_CURSO"), r.value("HST_ANOCUR").toInt(), r.value("HST_SEMCUR").toInt(),
          r.value("HST_ANO").toInt(),  r.value("HST_SEM").toInt(),    text(r, "DISC_COD"),
          text(r, "HST_TURMA")};
}

// One text key per offered class, e.g. course "C1", class 2020/1, offered 2021/2, discipline "D1",
// class "A" gives "C1|2020|1|2021|2|D1|A".
QString classKey(const report::Row& r) {
  const auto g = offeredClass(r);
  return QStringList{g.curso, QString::number(g.turAno), QString::number(g.turSem), QString::number(g.ano),
                     QString::number(g.semestre), g.disciplina, g.turma}
      .join(QLatin1Char('|'));
}

// Each offered class's professors, read once per class: the names joined by " / " and, for the
// signature area, the first six one by one.
void addProfessors(db::Database& db, std::vector<report::Row>& rows) {
  // Names already read, by class key; rows of the same class reuse the first lookup.
  QHash<QString, QStringList> read;
  for (report::Row& r : rows) {
    const QString key = classKey(r);
    auto it = read.find(key);
    if (it == read.end()) {
      QStringList names;
      // Trims each DOC_NOME so the joined text and the signature slots carry no padding.
      for (const db::Row& p : data::ops::ProfessoresDaOferta(db, offeredClass(r))) names << p["DOC_NOME"].trimmed();
      it = read.insert(key, names);
    }
    r["PROFESSORES"] = it->join(QStringLiteral(" / "));
    r["NPROF"] = int(it->size());
    // PROF1 to PROF6 are always set; QStringList::value gives an empty string past the end, so
    // with two professors PROF3 to PROF6 are empty, and any seventh name appears only in
    // PROFESSORES.
    for (int i = 0; i < 6; ++i) r[QStringLiteral("PROF%1").arg(i + 1)] = it->value(i);
  }
}

// The syllabus of each offered class, read once per class.
void addSyllabus(db::Database& db, std::vector<report::Row>& rows) {
  // Caches the syllabus per class key; the query is prepared once and only rebound for each class
  // not yet seen.
  QHash<QString, QString> read;
  db::Query q(db, "select lsto_contprog from lista_oferta where lsto_curso = :curso and lsto_turano = :anotur"
                  " and lsto_tursem = :tursemestre and lsto_ano = :ano and lsto_semestre = :semestre"
                  " and lsto_disc = :disciplina and lsto_turma = :turma");
  for (report::Row& r : rows) {
    const QString key = classKey(r);
    auto it = read.find(key);
    if (it == read.end()) {
      const auto g = offeredClass(r);
      q.bind("curso", g.curso).bind("anotur", g.turAno).bind("tursemestre", g.turSem).bind("ano", g.ano);
      q.bind("semestre", g.semestre).bind("disciplina", g.disciplina).bind("turma", g.turma);
      const auto row = q.first();
      // A class with no lista_oferta row caches an empty text, so it is not queried again either.
      it = read.insert(key, row ? (*row)[0].text().trimmed() : QString());
    }
    r["CONTPROG"] = *it;
  }
}

// The "Obs" line of each class and situation type: the situations in the order first met.
void addLegends(std::vector<report::Row>& rows, bool finalMinutes) {
  // Situation codes per class and situation type, kept in the order first met; a first full pass
  // is needed so that every row of a group gets the whole legend, including codes that only appear
  // on later rows.
  QHash<QString, QStringList> seen;
  const auto groupKey = [](const report::Row& r) { return classKey(r) + '|' + text(r, "SDSC_TIPO"); };
  for (const report::Row& r : rows) {
    QStringList& codes = seen[groupKey(r)];
    const QString code = text(r, "HST_TIPOSIT");
    if (!codes.contains(code)) codes << code;
  }
  for (report::Row& r : rows) {
    // Kind 6 (finalMinutes) prints the fixed kFinalMinutesLegend instead of the codes met.
    r["OBS"] = finalMinutes ? kFinalMinutesLegend : situationLegend(seen.value(groupKey(r)));
    r["RGA"] = text(r, "ACD_RGA");
  }
}

// "8,5", "10,0", "7,25".
QString gradeText(double grade) {
  // Two decimals in the Brazilian locale, then one trailing zero dropped: 8.5 gives "8,50" then
  // "8,5", 10 gives "10,00" then "10,0", 7.25 stays "7,25". Only one zero is ever removed.
  QString t = QLocale(QLocale::Portuguese, QLocale::Brazil).toString(grade, 'f', 2);
  if (t.endsWith(QLatin1Char('0'))) t.chop(1);
  return t;
}

// A grade prints when it is filled and not zero, and also when it is zero and there is no concept.
void addGradeTexts(std::vector<report::Row>& rows, bool finalMinutes) {
  for (report::Row& r : rows) {
    const QVariant grade = r.value("HST_NOTA");
    // A null grade never prints; a grade of 0 prints as "0,0" only when HST_CONCEITO is empty, and
    // is left blank when a concept is given.
    const bool printed = !grade.isNull() && (grade.toDouble() != 0.0 || text(r, "HST_CONCEITO").isEmpty());
    // For kind 6 the grade, absences, concept and situation texts are all left blank; zero
    // absences also print blank.
    r["NOTA_TXT"] = finalMinutes || !printed ? QString() : gradeText(grade.toDouble());
    const int absences = r.value("HST_FALTAS").toInt();
    r["FALTAS_TXT"] = finalMinutes || absences == 0 ? QString() : QString::number(absences);
    r["CONCEITO_TXT"] = finalMinutes ? QString() : text(r, "HST_CONCEITO");
    r["SIT_TXT"] = finalMinutes ? QString() : text(r, "HST_TIPOSIT");
    // Only "E" counts as special; any other value, empty included, gives " (Regular)".
    r["ESPECIAL_TXT"] = text(r, "ACD_ESPECIAL") == QLatin1String("E") ? QStringLiteral(" (Especial)") : QStringLiteral(" (Regular)");
  }
}

// Per student: the average of the graded disciplines, its concept and the attendance.
void addAverages(std::vector<report::Row>& rows) {
  for (report::Row& r : rows) {
    // SOMA_NOTAS and NOTAS come from sum(hst_nota) and count(hst_nota) in kind 22, which both skip
    // null grades; when averageOf gives no value the average prints "---" and its concept is
    // empty.
    const auto avg = averageOf(r.value("SOMA_NOTAS").toDouble(), r.value("NOTAS").toLongLong());
    r["MEDIA_TXT"] = avg ? oneDecimal(*avg) : QStringLiteral("---");
    r["CONCEITO_MEDIA"] = avg ? conceptOf(*avg) : QString();
    r["FREQ_TXT"] = attendanceText(r.value("HORAS").toLongLong(), r.value("FALTAS").toLongLong());
  }
}

}  // namespace

// Kinds with no case here (10, 25 and any other number) get an empty ReportRows, whose empty
// select makes readListing return no rows.
ui::ReportRows listingRows(int kind) {
  const data::ScopeColumns courses;
  switch (kind) {
    case 1:
      return {.select = QStringLiteral(
                  "select acd_rga, acd_nome, acd_especial, acd_tipocor, acd_ocor, ts_nome, acd_curso, acd_anoturma,"
                  " acd_semturma, cra_nome, cur_cod, cur_nome, nivc_nome, cur_cent, cur_depto, dep_nome, cent_nome"
                  " from academic"
                  " join curso on cur_cod = acd_curso"
                  " join nivel_curso on nivc_cod = cur_nivel"
                  " join depto on dep_cod = cur_depto"
                  " join centro on cent_cod = cur_cent"
                  " left join curso_areac on cra_curso = acd_curso and cra_areac = acd_areac"
                  " left join tiposit on ts_tipo = acd_tipocor and ts_sigla = acd_ocor"
                  " where 1 = 1"),
              .scope = courses,
              .conditions = withLevel(studentFilters()),
              .tail = "order by cur_cent, cur_depto, acd_curso, acd_anoturma, acd_semturma, acd_nome, acd_rga"};
    // Counts enrolled students per course, year, semester, discipline and situation; the group by
    // repeats every plain column of the select.
    case 2:
      return {.select = QStringLiteral(
                  "select hst_curso, cur_nome, nivc_nome, hst_ano, hst_sem, hst_disc, disc_nome, hst_tiposit,"
                  " sdsc_descricao, count(hst_rga) as totacd"
                  " from hist join curso on cur_cod = hst_curso join disciplina on disc_cod = hst_disc"
                  " join nivel_curso on nivc_cod = cur_nivel left join sitdisc on sdsc_cod = hst_tiposit"
                  " where 1 = 1"),
              .scope = courses,
              .conditions = withLevel({{"centro", " and cur_cent = :centro"},
                                       {"depto", " and cur_depto = :depto"},
                                       {"curso", " and hst_curso = :curso"},
                                       {"ano", " and hst_ano = :ano"},
                                       {"sem", " and hst_sem = :sem"},
                                       {"disc", " and hst_disc = :disc"}}),
              .tail = "group by hst_curso, cur_nome, nivc_nome, hst_ano, hst_sem, hst_disc, disc_nome, hst_tiposit,"
                      " sdsc_descricao order by hst_curso, hst_ano, hst_sem, hst_disc, hst_tiposit"};
    // Same columns and filters for both; 3 orders each discipline's students by name, 4 orders
    // each student's disciplines by RGA.
    case 3:
    case 4:
      return {.select = QStringLiteral("select hst_curso, cur_nome, nivc_nome, hst_ano, hst_sem, hst_disc, disc_nome,"
                                       " acd_rga, acd_nome, acd_especial") +
                        kEnrolmentJoins,
              .scope = courses,
              .conditions = enrolmentFilters(false),
              .tail = kind == 3 ? "order by hst_curso, hst_ano, hst_sem, hst_disc, acd_nome"
                                : "order by hst_curso, hst_ano, hst_sem, acd_rga, hst_disc"};
    // Ordered by offered class, then situation type, then name; addLegends groups on class plus
    // type, and readListing's SEQ numbers follow this order.
    case 5:
    case 6:
      return {.select = QStringLiteral(
                            "select hst_ano, hst_sem, disc_cod, disc_nome, hst_turma, sdsc_tipo, hst_curso, hst_anocur,"
                            " hst_semcur, cur_nome, nivc_nome, acd_rga, acd_nome, acd_especial, hst_faltas,"
                            " hst_conceito, hst_nota, hst_tiposit, sdsc_descricao") +
                        kEnrolmentJoins,
              .scope = courses,
              .conditions = enrolmentFilters(true),
              .tail = "order by hst_ano, hst_sem, disc_cod, hst_turma, sdsc_tipo, acd_nome, acd_rga"};
    // The inner join on sitdisc with sdsc_tipo = 'MAT' keeps only enrolments whose situation is of
    // that type; the fragments still start with " and" after that where.
    case 7:
    case 21: {
      Conditions c = withLevel({{"disc", " and disc_cod = :disc"},
                                {"curso", " and hst_curso = :curso"},
                                {"ano", " and hst_ano = :ano"},
                                {"sem", " and hst_sem = :sem"},
                                {"centro", " and cur_cent = :centro"},
                                {"depto", " and cur_depto = :depto"},
                                {"tipos", " and acd_tipocor in (:tipos)"},
                                {"situacoes", " and acd_ocor in (:situacoes)"},
                                {"especial", " and acd_especial = :especial"},
                                {"anoturma", " and acd_anoturma = :anoturma"},
                                {"semturma", " and acd_semturma = :semturma"},
                                {"turma", " and hst_turma = :turma"}});
      // An account with a course list sees one course of it at a time: the one typed.
      c.insert(c.begin(), {"curso_user", " and cur_cod = :curso_user"});
      return {.select = QStringLiteral(
                  "select hst_ano, hst_sem, disc_cod, disc_nome, disc_ch, hst_turma, hst_curso, hst_anocur, hst_semcur,"
                  " cur_nome, nivc_nome, cra_nome, dep_nome, acd_rga, acd_nome, acd_especial, hst_conceito, hst_nota"
                  " from hist"
                  " join academic on acd_rga = hst_rga"
                  " join curso on cur_cod = hst_curso"
                  " join disciplina on disc_cod = hst_disc"
                  " join nivel_curso on nivc_cod = cur_nivel"
                  " join depto on dep_cod = cur_depto"
                  " join sitdisc on sdsc_cod = hst_tiposit"
                  " left join curso_areac on cra_curso = acd_curso and cra_areac = acd_areac"
                  " where sdsc_tipo = 'MAT'"),
              .scope = courses,
              .conditions = c,
              .tail = "order by hst_ano, hst_sem, disc_cod, hst_turma, acd_nome, acd_rga"};
    }
    // Counts students per course, intake year and semester, and situation.
    case 8:
      return {.select = QStringLiteral("select cur_cod, cur_nome, acd_ano, acd_sem, nivc_nome, ts_tipo, ts_sigla, ts_nome,"
                                       " count(acd_rga) as totacd") +
                        kStudentJoins,
              .scope = courses,
              .conditions = withLevel({{"depto", " and cur_depto = :depto"},
                                       {"curso", " and acd_curso = :curso"},
                                       {"ano", " and acd_ano = :ano"}}),
              .tail = "group by cur_cod, cur_nome, acd_ano, acd_sem, nivc_nome, ts_tipo, ts_sigla, ts_nome"
                      " order by cur_cod, acd_ano, acd_sem, ts_tipo, ts_sigla"};
    // Selects the whole academic row; its department filter is on acd_depto, not on the course's
    // department as in the other kinds.
    case 9:
      return {.select = QStringLiteral("select academic.*, cur_nome, nivc_nome") + kStudentJoins,
              .scope = courses,
              .conditions = withLevel({{"depto", " and acd_depto = :depto"},
                                       {"curso", " and acd_curso = :curso"},
                                       {"centro", " and cur_cent = :centro"},
                                       {"tipos", " and acd_tipocor in (:tipos)"},
                                       {"situacoes", " and acd_ocor in (:situacoes)"},
                                       {"especial", " and acd_especial = :especial"},
                                       {"anoturma", " and acd_anoturma = :anoturma"},
                                       {"semturma", " and acd_semturma = :semturma"},
                                       {"rga", " and acd_rga = :rga"}}),
              .tail = "order by acd_nome, acd_rga"};
    // 11 and 14 share columns and filters; 11 groups by class and situation, 14 lists each
    // course's students by name.
    case 11:
    case 14:
      return {.select = QStringLiteral("select acd_rga, acd_nome, cur_cod, cur_nome, nivc_nome, acd_anoturma, acd_semturma,"
                                       " acd_ocor, ts_nome, ") +
                        kLatestOccurrence + kStudentJoins,
              .scope = courses,
              .conditions = situationFilters(),
              .tail = kind == 11 ? "order by cur_cod, acd_anoturma, acd_semturma, acd_ocor, acd_nome"
                                 : "order by cur_cod, acd_nome"};
    // Counts students per course, class and situation, under the same filters as 11 and 14.
    case 12:
      return {.select = QStringLiteral("select cur_cod, cur_nome, acd_anoturma, acd_semturma, acd_ocor, ts_nome,"
                                       " count(acd_rga) as total") +
                        kStudentJoins,
              .scope = courses,
              .conditions = situationFilters(),
              .tail = "group by cur_cod, cur_nome, acd_anoturma, acd_semturma, acd_ocor, ts_nome"
                      " order by cur_cod, acd_anoturma, acd_semturma, acd_ocor"};
    // 13 dates students by their work's defence date, 24 by their diploma date; the chosen column
    // is both filtered and selected as data_ref.
    case 13:
    case 24: {
      Conditions c = situationFilters();
      const char* dateColumn = kind == 13 ? "trab_dtdefesa" : "acd_dtdiploma";
      c.push_back({"defde", QStringLiteral(" and %1 >= :defde").arg(dateColumn)});
      // The end date is cast to a date and one day added with a strict "<", so a value at any time
      // of the typed last day still matches.
      c.push_back({"defate", QStringLiteral(" and %1 < dateadd(1 day to cast(:defate as date))").arg(dateColumn)});
      // Only kind 13 joins the works; a student with several works appears once per work.
      const QString joins = kind == 13 ? QStringLiteral(" join trab_aluno on tra_rga = acd_rga"
                                                        " join trabalho on trab_curso = tra_curso and trab_anocur = tra_anocur"
                                                        " and trab_semcur = tra_semcur and trab_codtrab = tra_codtrab")
                                       : QString();
      QString joined = QString::fromLatin1(kStudentJoins);
      // Splices the extra joins in front of " where 1 = 1"; for kind 24 joins is empty and the
      // text is unchanged.
      joined.replace(QLatin1String(" where 1 = 1"), joins + QStringLiteral(" where 1 = 1"));
      // Appended after " where 1 = 1", so it becomes the first condition; students without a
      // diploma date never appear in kind 24.
      if (kind == 24) joined += QStringLiteral(" and acd_dtdiploma is not null");
      return {.select = QStringLiteral("select acd_rga, acd_nome, cur_cod, cur_nome, nivc_nome, acd_anoturma, acd_semturma,"
                                       " acd_ocor, ts_nome, %1 as data_ref, ")
                            .arg(dateColumn) +
                        kLatestOccurrence + joined,
              .scope = courses,
              .conditions = c,
              .tail = "order by cur_cod, acd_anoturma, acd_semturma, acd_ocor, acd_nome"};
    }
    // Both list occurrences rather than the student's current situation: 15 takes every occurrence
    // of type 'MAT', 20 only the occurrence whose sequence is the student's acd_seqocor. The year
    // and semester filters apply to the occurrence.
    case 15:
    case 20: {
      Conditions c = withLevel({{"curso", " and acd_curso = :curso"},
                                {"ano", " and ocor_ano = :ano"},
                                {"sem", " and ocor_sem = :sem"},
                                {"especial", " and acd_especial = :especial"},
                                {"anoturma", " and acd_anoturma = :anoturma"},
                                {"semturma", " and acd_semturma = :semturma"},
                                {"subturma", " and acd_turma = :subturma"}});
      // Only kind 20 filters by occurrence type, situation and RGA.
      if (kind == 20)
        c.insert(c.end(), {{"tipos", " and ocor_tipsit in (:tipos)"},
                           {"situacoes", " and ocor_sit in (:situacoes)"},
                           {"rga", " and acd_rga = :rga"}});
      return {.select = QStringLiteral("select acd_rga, acd_nome, cur_cod, cur_nome, nivc_nome, ocor_ano, ocor_sem,"
                                       " ocor_data, ocor_sit, ts_nome"
                                       " from academic"
                                       " join curso on cur_cod = acd_curso"
                                       " join nivel_curso on nivc_cod = cur_nivel"
                                       " join ocorrenc on ocor_rga = acd_rga"
                                       " left join tiposit on ts_tipo = ocor_tipsit and ts_sigla = ocor_sit"
                                       " where ") +
                        (kind == 15 ? "ocor_tipsit = 'MAT'" : "ocor_seq = acd_seqocor"),
              .scope = courses,
              .conditions = c,
              .tail = "order by ocor_ano, ocor_sem, acd_nome, acd_rga"};
    }
    // One row per enrolment that has a matching offered class, carrying that offering's syllabus.
    case 16:
      return {.select = QStringLiteral(
                  "select acd_rga, acd_nome, cur_nome, lsto_disc, disc_nome, lsto_ano, lsto_semestre, lsto_contprog"
                  " from hist"
                  " join academic on acd_rga = hst_rga"
                  " join curso on cur_cod = hst_curso"
                  " join nivel_curso on nivc_cod = cur_nivel"
                  " join lista_oferta on lsto_curso = hst_curso and lsto_turano = hst_anocur and lsto_tursem = hst_semcur"
                  " and lsto_disc = hst_disc and lsto_turma = hst_turma and lsto_ano = hst_ano"
                  " and lsto_semestre = hst_sem"
                  " join disciplina on disc_cod = lsto_disc"
                  " where 1 = 1"),
              .scope = courses,
              .conditions = {{"curso", " and hst_curso = :curso"},
                             {"anoturma", " and hst_anocur = :anoturma"},
                             {"semturma", " and hst_semcur = :semturma"},
                             {"rga", " and acd_rga = :rga"}},
              .tail = "order by acd_rga, lsto_disc"};
    // The syllabus is cut to its first 8000 characters as varchar; distinct then merges offerings
    // of the same discipline, year, semester and course that carry the same text.
    case 17:
      return {.select = QStringLiteral(
                  "select distinct lsto_ano, lsto_semestre, lsto_disc, disc_nome, cur_nome,"
                  " cast(substring(lsto_contprog from 1 for 8000) as varchar(8000)) as lsto_contprog"
                  " from lista_oferta"
                  " join curso on cur_cod = lsto_curso"
                  " join disciplina on disc_cod = lsto_disc"
                  " where 1 = 1"),
              .scope = courses,
              .conditions = {{"curso", " and lsto_curso = :curso"},
                             {"anoturma", " and lsto_turano = :anoturma"},
                             {"semturma", " and lsto_tursem = :semturma"},
                             {"disc", " and lsto_disc = :disc"}},
              .tail = "order by disc_nome, lsto_disc, lsto_ano, lsto_semestre"};
    // The lista_oferta columns are renamed to the HST_* names that offeredClass reads, so
    // addProfessors can fill in the professors of each plan.
    case 18:
      return {.select = QStringLiteral(
                  "select lsto_curso as hst_curso, lsto_turano as hst_anocur, lsto_tursem as hst_semcur,"
                  " lsto_ano as hst_ano, lsto_semestre as hst_sem, disc_cod, lsto_turma as hst_turma, disc_nome, disc_ch,"
                  " cur_nome, cent_nome, lsto_objetivo, lsto_ementa, lsto_contprog, lsto_proced, lsto_bibliografia,"
                  " lsto_avaliacao"
                  " from lista_oferta"
                  " join curso on cur_cod = lsto_curso"
                  " join centro on cent_cod = cur_cent"
                  " join disciplina on disc_cod = lsto_disc"
                  " where 1 = 1"),
              .scope = courses,
              .conditions = {{"curso", " and lsto_curso = :curso"},
                             {"ano", " and lsto_ano = :ano"},
                             {"disc", " and lsto_disc = :disc"},
                             {"turma", " and lsto_turma = :turma"}},
              .tail = "order by disc_nome, disc_cod, lsto_turma"};
    // Each student's enrolments by discipline, under course, RGA, year and semester filters.
    case 19:
      return {.select = QStringLiteral("select acd_rga, acd_nome, nivc_nome, cur_nome, hst_ano, hst_sem, hst_disc, disc_nome")
                  + kEnrolmentJoins,
              .scope = courses,
              .conditions = {{"curso", " and hst_curso = :curso"},
                             {"rga", " and hst_rga = :rga"},
                             {"ano", " and hst_ano = :ano"},
                             {"sem", " and hst_sem = :sem"}},
              .tail = "order by acd_nome, acd_rga, hst_disc"};
    // One row per student: sum and count skip null grades, while absences count null as zero, so
    // FALTAS is a plain total over all enrolments.
    case 22:
      return {.select = QStringLiteral(
                  "select hst_rga, acd_nome, cur_nome, nivc_nome, cid_desc, sum(hst_nota) as soma_notas,"
                  " count(hst_nota) as notas, sum(hst_ch) as horas, sum(coalesce(hst_faltas, 0)) as faltas"
                  " from hist"
                  " join academic on acd_rga = hst_rga"
                  " join curso on cur_cod = hst_curso"
                  " join nivel_curso on nivc_cod = cur_nivel"
                  " join centro on cent_cod = cur_cent"
                  " left join cidade on cid_cod = cent_cidade"
                  " where 1 = 1"),
              .scope = courses,
              .conditions = {{"curso", " and hst_curso = :curso"},
                             {"anoturma", " and acd_anoturma = :anoturma"},
                             {"semturma", " and acd_semturma = :semturma"}},
              .tail = "group by hst_rga, acd_nome, cur_nome, nivc_nome, cid_desc order by acd_nome, hst_rga"};
    // Orders by the 13th select column, the cut trab_desc text, after course, class year and
    // semester.
    case 23:
      return {.select = QStringLiteral(
                  "select trab_curso, cur_nome, nivc_nome, trab_anocur, trab_semcur, trab_codtrab, trab_dtdefesa,"
                  " ttrab_nome, doc_nome, tit_tratamento, acd_rga, acd_nome,"
                  " cast(substring(trab_desc from 1 for 2000) as varchar(2000)) as trab_desc"
                  " from trabalho"
                  " join curso on cur_cod = trab_curso"
                  " join nivel_curso on nivc_cod = cur_nivel"
                  " join trab_aluno on tra_curso = trab_curso and tra_anocur = trab_anocur"
                  " and tra_semcur = trab_semcur and tra_codtrab = trab_codtrab"
                  " join academic on acd_rga = tra_rga"
                  " left join tiptrab on ttrab_sigla = trab_tipo"
                  " left join docente on doc_cpf = trab_orientador"
                  " left join titulacao on tit_cod = doc_titulo"
                  " where 1 = 1"),
              .scope = courses,
              .conditions = {{"curso", " and trab_curso = :curso"},
                             {"anoturma", " and trab_anocur = :anoturma"},
                             {"semturma", " and trab_semcur = :semturma"}},
              .tail = "order by trab_curso, trab_anocur, trab_semcur, 13, acd_nome"};
    default:
      return {};
  }
}

// Starts from a copy of the typed values and replaces the form's wording with the codes the
// fragments compare against: "Regular" gives "R", "Especial" gives "E", the three course levels
// give "1" to "3", and anything else gives an empty value.
ui::ReportValues boundValues(int kind, const ui::ReportValues& typed, const data::Session& session) {
  ui::ReportValues v = typed;
  const QString aluno = typed.value("aluno").trimmed();
  v["especial"] = aluno == QLatin1String("Regular") ? "R" : aluno == QLatin1String("Especial") ? "E" : "";
  const QString nivel = typed.value("nivel").trimmed();
  v["nivel"] = nivel == QLatin1String("Especialização") ? "1"
               : nivel == QLatin1String("Mestrado")     ? "2"
               : nivel == QLatin1String("Doutorado")    ? "3"
                                                        : "";
  // A typed "curso_user" is always dropped; only the rule below sets it, from the session's course
  // list.
  v.remove("curso_user");
  if ((kind == 7 || kind == 21) && !session.cursosUsuario.isEmpty()) {
    // Without a typed course nothing of the list is shown: "?" is no course's code.
    const QString typedCourse = typed.value("curso").trimmed();
    v["curso_user"] = typedCourse.isEmpty() ? QStringLiteral("?") : typedCourse;
  }
  return v;
}

// Runs the shared listing declaration with this kind's rows as its only kind, hence index 0 in
// query.
ui::ReportQuery listingQuery(int kind, const ui::ReportValues& typed, const data::Session& session) {
  ui::ReportSpec decl = studentListingDeclaration();
  ui::ReportKind k;
  k.rows = listingRows(kind);
  decl.kinds = {k};
  const ui::ReportValues v = boundValues(kind, typed, session);
  ui::ReportQuery q = ui::ReportRun(decl, session).query(0, v);
  // The situation lists are bound as lists, one parameter per code.
  for (const QString& key : kListKeys) {
    // Only the first scalar bind with the key is moved; when the key was not bound there is
    // nothing to move and the list is skipped.
    const auto it = std::find_if(q.binds.begin(), q.binds.end(), [&](const auto& b) { return b.first == key; });
    if (it == q.binds.end()) continue;
    q.binds.erase(it);
    // The text of the value is split into its codes by situationCodes and bound as a list for the
    // "in (:key)" fragment.
    q.lists.emplace_back(key, situationCodes(v.value(key)));
  }
  return q;
}

std::vector<report::Row> readListing(db::Database& db, int kind, const ui::ReportValues& typed,
                                     const data::Session& session) {
  // Kinds without SQL return before any query reaches the database.
  if (listingRows(kind).select.isEmpty()) return {};
  std::vector<report::Row> out = listingQuery(kind, typed, session).read(db);
  // An empty result skips every enrichment below, including the per-class lookups.
  if (out.empty()) return out;
  switch (kind) {
    case 5:
    case 6:
      addProfessors(db, out);
      addLegends(out, kind == 6);
      addGradeTexts(out, kind == 6);
      // SEQ numbers the rows 1, 2, 3 in query order; NOME_TIPO needs ESPECIAL_TXT, so this loop
      // must stay after addGradeTexts.
      for (size_t i = 0; i < out.size(); ++i) {
        out[i]["SEQ"] = int(i + 1);
        out[i]["NOME_TIPO"] = text(out[i], "ACD_NOME") + text(out[i], "ESPECIAL_TXT");
      }
      break;
    case 7:
    case 21:
      addProfessors(db, out);
      // The syllabus is read only when the option is set to something other than blank or "Não".
      if (!typed.value("contprog").trimmed().isEmpty() && typed.value("contprog") != QLatin1String("Não"))
        addSyllabus(db, out);
      break;
    case 18: {
      addProfessors(db, out);
      // One row per section of each plan, so that each section's text grows on its own.
      const std::pair<const char*, const char*> sections[] = {
          {"1. Objetivos:", "LSTO_OBJETIVO"},       {"2. Ementa:", "LSTO_EMENTA"},
          {"3. Conteúdo Programático:", "LSTO_CONTPROG"}, {"4. Procedimentos de Ensino:", "LSTO_PROCED"},
          {"5. Bibliografia Básica:", "LSTO_BIBLIOGRAFIA"}, {"6. Avaliação:", "LSTO_AVALIACAO"}};
      // Each plan row is copied six times, one per section with SECAO and TEXTO set, so three
      // plans give eighteen rows; the professors added above are carried into every copy.
      std::vector<report::Row> plans;
      for (const report::Row& r : out)
        for (const auto& [title, column] : sections) {
          report::Row s = r;
          s["SECAO"] = QString::fromUtf8(title);
          s["TEXTO"] = text(r, column);
          plans.push_back(std::move(s));
        }
      out = std::move(plans);
      break;
    }
    case 22:
      addAverages(out);
      break;
    default:
      break;
  }
  return out;
}

// Trims the code and counts matching departments; any count above zero means it exists.
bool departmentExists(db::Database& db, const QString& code) {
  db::Query q(db, "select count(*) from depto where dep_cod = :c");
  q.bind("c", code.trimmed());
  return q.scalar().toInt() > 0;
}

// Same check for a student, on the trimmed RGA.
bool studentExists(db::Database& db, const QString& rga) {
  db::Query q(db, "select count(*) from academic where acd_rga = :r");
  q.bind("r", rga.trimmed());
  return q.scalar().toInt() > 0;
}

// The distinct situation types, sorted and trimmed.
QStringList situationTypes(db::Database& db) {
  QStringList out;
  db::Query q(db, "select distinct ts_tipo from tiposit order by ts_tipo");
  for (const db::Row& r : q) out << r[0].trimmed();
  return out;
}

// An empty type list returns at once without a query; each entry reads "code - name", trimmed on
// both sides.
QStringList situationsOfTypes(db::Database& db, const QStringList& types) {
  QStringList out;
  if (types.isEmpty()) return out;
  db::Query q(db, "select ts_sigla, ts_nome from tiposit where ts_tipo in (:tipos) order by ts_sigla");
  q.bindList("tipos", types);
  for (const db::Row& r : q) out << r[0].trimmed() + QStringLiteral(" - ") + r[1].trimmed();
  return out;
}

}  // namespace listings

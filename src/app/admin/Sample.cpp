/*
 * Fills an empty database with a sample graduate institution whose size follows a scale factor.
 * Every random choice comes from one generator with a fixed seed and every date from a fixed
 * present, so runs repeat exactly. buildSample checks the password, the scale and that the
 * database is empty. Builder::run then calls plan, which decides centres, departments, courses,
 * disciplines, professors and intake classes in memory. The write methods insert them in one
 * transaction, each later step using codes kept by earlier ones, and the sample::*Extras parts
 * follow before the commit.
 */
#include "app/admin/Sample.h"

#include "app/admin/SampleParts.h"
#include "app/admin/SampleText.h"
#include "data/Accounts.h"
#include "data/Password.h"
#include "db/Query.h"
#include "db/Transaction.h"

#include <QDate>
#include <QElapsedTimer>
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <vector>

namespace admin {

namespace {

using namespace sample;

// The sample lives in a fixed present so that two runs give the same rows: the current term is
// 2025/1 and "today" is its first week.
constexpr int kCurrentTerm = 2025 * 2;  // term index: year * 2 + (semester - 1)
// The fixed "today" against which conclusion and diploma dates are judged. It falls in the first
// week of kCurrentTerm (2025/1), which starts on 10 March.
const QDate kToday(2025, 3, 17);
// Intake classes per course, one per year and all in the course's semester, so the oldest class
// starts seven years before the newest.
constexpr int kClassesPerCourse = 8;
// Seed of rng_; any added, removed or reordered draw from rng_ changes every row drawn after it.
constexpr std::uint64_t kSeed = 20250317;

// Term index to year and semester: 4050 is 2025/1 and 4049 is 2024/2.
int termYear(int t) { return t / 2; }
int termSem(int t) { return t % 2 + 1; }
// Semester 1 runs from 10 March to 10 July and semester 2 from 10 August to 10 December of the
// term's year.
QDate termStart(int t) { return termSem(t) == 1 ? QDate(termYear(t), 3, 10) : QDate(termYear(t), 8, 10); }
QDate termEnd(int t) { return termSem(t) == 1 ? QDate(termYear(t), 7, 10) : QDate(termYear(t), 12, 10); }
QDateTime at(const QDate& d) { return QDateTime(d, QTime(0, 0)); }
// Zero-padded decimal: pad(7, 3) gives "007". A number wider than `width` is kept whole, so
// pad(1234, 3) gives "1234".
QString pad(int v, int width) { return QString::number(v).rightJustified(width, '0'); }

// One course level; the weights of the table add up to 100, so each weight is the percentage of
// drawn courses at that level.
struct Level {
  QString code;
  QString prefix;  // course name prefix
  int terms;       // terms of disciplines
  QString work;    // final work kind (TIPTRAB), empty when the level has none
  int weight;      // share of the courses after the first of each level
};

// The first nine courses take these levels in order and later ones draw them by weight. The codes
// "1" to "9" are also used as numbers to index seqPerCentreLevel (centre * 10 + level) and in
// tests such as level 5 having no recognition row.
const std::vector<Level>& levels() {
  static const std::vector<Level> l = {
      {"1", "Especialização em", 2, "M", 30},
      {"2", "Mestrado em", 4, "D", 30},
      {"3", "Doutorado em", 8, "T", 18},
      {"4", "Pós-Doutorado em", 2, "", 1},
      {"5", "Aperfeiçoamento em", 1, "", 4},
      {"6", "Mestrado Profissional em", 4, "D", 10},
      {"7", "Residência Médica em", 4, "", 3},
      {"8", "Residência Multiprofissional em", 4, "", 3},
      {"9", "Estágio de Pós-Doutorado em", 2, "", 1},
  };
  return l;
}

// A discipline of a course's plan. ch is its hours (30, 45 or 60 for common ones, 45 for area
// ones). areac is "00" for the common plan or the area of concentration it belongs to.
struct Disc {
  QString code;
  QString areac;
  int term;  // term of the plan (0-based) in which it is offered
  int ch;
  int prof;  // index into the course's professors
};

// An intake class; regular plus special is its student count, groups is 1 or 2 (T1, T2) for the
// common disciplines, and coordinator indexes the course's professors.
struct Klass {
  int start;  // term index of the intake class
  int regular = 0;
  int special = 0;
  int groups = 1;
  int coordinator = 0;
};

// A planned course. Its code is centre (2 digits) + level (1) + sequence (5), e.g. "01200001", and
// its disciplines, professors and classes are all decided by plan before anything is written.
struct Course {
  QString code, centre, dept, name, area, garea;
  const Level* level = nullptr;
  int areaIndex = 0;
  int perTerm = 0;  // common disciplines per term
  QStringList areacNames;  // "00" first
  std::vector<Disc> discs;
  std::vector<int> profs;  // indexes into the professors
  std::vector<Klass> classes;
  int estStart = 0;  // term of the curriculum version every class follows
};

struct Prof {
  QString cpf, name, sex, dept;
};

struct Dept {
  QString code, centre, name, sigla;
};

// Prepared inserts, all inside the one transaction of the whole sample.
class Writer {
public:
  // Runs one prepared insert per call with the given named values and counts it. Rows written by
  // direct exec calls (accounts) and by the extras parts are not in rows().
  explicit Writer(db::Database& db) : db_(db) {}
  void put(db::Query& q, std::initializer_list<std::pair<const char*, db::Value>> values) {
    for (const auto& [name, value] : values) q.bind(QString::fromLatin1(name), value);
    q.exec();
    ++rows_;
  }
  db::Database& db() { return db_; }
  long rows() const { return rows_; }

private:
  db::Database& db_;
  long rows_ = 0;
};

class Builder {
public:
  Builder(db::Database& db, double scale, const std::function<void(const QString&)>& progress)
      : db_(db), scale_(scale), progress_(progress), rng_(kSeed) {}

  QString run(const QString& password);

private:
  void say(const QString& s) {
    if (progress_) progress_(s);
  }
  QString personName(bool female);
  // Professors and students draw from this one sequence, so their base numbers differ. The first
  // two are 123456789 and 510877278, each then passed through withCpfDigits.
  QString nextCpf() {
    // an odd multiplier coprime with 10^9 walks every 9-digit number once
    const std::uint64_t base = (123456789ull + std::uint64_t(cpfSeq_++) * 387420489ull) % 1000000000ull;
    return withCpfDigits(pad(int(base), 9));
  }

  void plan();
  void writeReference(Writer& w);
  void writeAreas(Writer& w);
  void writeInstitution(Writer& w);
  void writeProfessors(Writer& w);
  void writeCourses(Writer& w);
  void writeClassesAndOffers(Writer& w);
  void writeStudents(Writer& w);
  QStringList writeAccounts(const QString& password);

  db::Database& db_;
  double scale_;
  std::function<void(const QString&)> progress_;
  Rng rng_;
  int cpfSeq_ = 0;

  std::vector<QString> centreCodes_;
  std::vector<Dept> depts_;
  std::vector<Prof> profs_;
  std::vector<Course> courses_;
  std::vector<std::vector<QString>> areaCodes_;  // [great area][area] -> area-level code
  std::vector<QString> cityCodes_;

  long areas_ = 0, offers_ = 0, students_ = 0, occurrences_ = 0, hist_ = 0, waivers_ = 0,
       works_ = 0, boards_ = 0, classes_ = 0, discs_ = 0, timetable_ = 0;
};

// Draws one or two given names (a repeat of the first is dropped) and two surnames. An equal
// second surname is replaced by the one seven places further on, wrapping round, and 15% of names
// join the surnames with "de". Each call uses four to six draws of rng_.
QString Builder::personName(bool female) {
  QString n = female ? rng_.pick(femaleNames()) : rng_.pick(maleNames());
  if (rng_.chance(0.3)) {
    const QString second = female ? rng_.pick(femaleNames()) : rng_.pick(maleNames());
    if (second != n) n += ' ' + second;
  }
  const QString s1 = rng_.pick(surnames());
  QString s2 = rng_.pick(surnames());
  if (s2 == s1) s2 = surnames()[(surnames().indexOf(s1) + 7) % surnames().size()];
  if (rng_.chance(0.15)) return n + " de " + s1 + ' ' + s2;
  return n + ' ' + s1 + ' ' + s2;
}

// The shape of the institution, decided before anything is written.
void Builder::plan() {
  // Centres grow with the square root of the scale. Scale 1 gives ceil(10) = 10 and scale 0.01
  // gives 1, raised to 2. The minimum of two is what lets writeAccounts use centreCodes_[1].
  const int nCentres = std::clamp(int(std::ceil(10 * std::sqrt(scale_))), 2, int(centres().size()));
  // At least nine courses, so every level occurs through the first-nine rule; scale 1 gives 150.
  const int nCourses = std::max(int(levels().size()), int(std::lround(150 * scale_)));
  // At least eight students per course, one per intake class; scale 1 gives 20000.
  const int nStudents = std::max(nCourses * 8, int(std::lround(20000 * scale_)));
  // Scale 1 gives 1000 / 150 = 6.67, rounded to 7 professors per course. The floor of five lets a
  // board of five and a class committee of three take distinct professors of the course.
  const int profsPerCourse = std::max(5, int(std::lround(1000.0 * scale_ / nCourses)));

  for (int c = 0; c < nCentres; ++c) {
    centreCodes_.push_back(pad(c + 1, 2));
    const auto& ga = greatAreas()[centres()[c].greatArea];
    // Three departments per centre, named after the great area's areas in turn (d % size). Their
    // codes are centre + sequence, e.g. "0102".
    for (int d = 0; d < 3; ++d) {
      const QString area = ga.areas[d % ga.areas.size()];
      depts_.push_back({pad(c + 1, 2) + pad(d + 1, 2), pad(c + 1, 2), "Departamento de " + area,
                        "D" + asciiLetters(area).left(5).toUpper()});
    }
  }

  int totalWeight = 0;
  for (const Level& l : levels()) totalWeight += l.weight;
  std::vector<int> seqPerCentreLevel(nCentres * 10, 0);
  for (int i = 0; i < nCourses; ++i) {
    Course c;
    // Courses go round the centres in turn. inCentre is the course's ordinal within its centre and
    // rotates its department and area.
    const int centre = i % nCentres;
    if (i < int(levels().size())) {
      c.level = &levels()[i];
    } else {
      // Weighted draw over 0..99: r = 65 passes level 1 (left 35) and level 2 (left 5), then 5 <
      // 18 picks level 3.
      int r = rng_.below(totalWeight);
      for (const Level& l : levels()) {
        if (r < l.weight) { c.level = &l; break; }
        r -= l.weight;
      }
    }
    const int levelNo = c.level->code.toInt();
    c.centre = centreCodes_[centre];
    c.code = c.centre + c.level->code + pad(++seqPerCentreLevel[centre * 10 + levelNo], 5);
    const int inCentre = i / nCentres;
    c.dept = depts_[centre * 3 + inCentre % 3].code;
    const int ga = centres()[centre].greatArea;
    c.areaIndex = inCentre % int(greatAreas()[ga].areas.size());
    c.garea = pad(ga + 1, 2);
    c.name = c.level->prefix + ' ' + greatAreas()[ga].areas[c.areaIndex];
    const bool research = levelNo == 2 || levelNo == 3 || levelNo == 6;
    // Levels 2, 3 and 6 get one to three areas of concentration besides "00", cycling with i;
    // levels 7 and 8 get one; the rest have only the basic area.
    const int extraAreas = research ? 1 + i % 3 : (levelNo == 7 || levelNo == 8) ? 1 : 0;
    c.perTerm = 6;
    c.areacNames << QStringLiteral("Área Básica");
    static const QStringList kinds = {"Fundamentos de", "Métodos e Técnicas em", "Tópicos Avançados em"};
    for (int a = 0; a < extraAreas; ++a) c.areacNames << kinds[a] + ' ' + greatAreas()[ga].areas[c.areaIndex];

    // Each course gets its own professors; c.profs holds their indexes in profs_, which are
    // consecutive for one course.
    for (int p = 0; p < profsPerCourse; ++p) {
      c.profs.push_back(int(profs_.size()));
      const bool female = rng_.chance(0.45);
      profs_.push_back({nextCpf(), personName(female), female ? "F" : "M", c.dept});
    }
    // disciplines: the common plan first, then one per term for each area of concentration
    int seq = 0;
    const int terms = c.level->terms;
    // Six common disciplines per plan term, numbered from 001 after the course code, with the
    // professor rotating by sequence. A Doutorado (8 terms, up to 3 areas) reaches at most 48 + 24
    // = 72 codes, within three digits.
    for (int t = 0; t < terms; ++t)
      for (int k = 0; k < c.perTerm; ++k)
        c.discs.push_back({c.code + pad(++seq, 3), "00", t, 30 + 15 * rng_.below(3), seq % profsPerCourse});
    // Then one 45-hour discipline per plan term for each area of concentration, areac "01" upward.
    for (int a = 1; a <= extraAreas; ++a)
      for (int t = 0; t < terms; ++t)
        c.discs.push_back({c.code + pad(++seq, 3), pad(a, 2), t, 45, seq % profsPerCourse});

    const int sem = i % 2 + 1;
    // The curriculum starts two terms before the oldest class. For a semester-1 course the oldest
    // class starts at 4050 - 14 = 4036 (2018/1), so estStart is 4034 (2017/1).
    c.estStart = kCurrentTerm - 2 * (kClassesPerCourse - 1) - (sem - 1) - 2;
    courses_.push_back(std::move(c));
  }

  // students spread over the courses and their intake classes, newer classes a little larger
  for (int i = 0; i < nCourses; ++i) {
    Course& c = courses_[i];
    // The remainder goes one each to the first courses: 20000 students over 150 courses give 133
    // with remainder 50, so courses 0 to 49 get 134.
    const int perCourse = nStudents / nCourses + (i < nStudents % nCourses ? 1 : 0);
    const int sem = i % 2 + 1;
    int left = perCourse;
    for (int k = 0; k < kClassesPerCourse; ++k) {
      Klass kl;
      // k = 7 is the newest class: term 4050 (2025/1) for a semester-1 course and 4049 (2024/2)
      // for a semester-2 course. Each earlier class is one year (two terms) older.
      kl.start = kCurrentTerm - 2 * (kClassesPerCourse - 1 - k) - (sem - 1);
      // The first seven classes take perCourse / 8 each and the last takes what is left: 134 gives
      // 16 seven times and 22 for the newest.
      const int size = k + 1 == kClassesPerCourse ? left : std::min(left, perCourse / kClassesPerCourse);
      left -= size;
      // Classes of ten or more get size / 20 + 1 special students. 16 gives 1 special and 15
      // regular, 22 gives 2 and 20, and only more than 20 regulars are split into two groups.
      kl.special = size >= 10 ? size / 20 + 1 : 0;
      kl.regular = size - kl.special;
      kl.groups = kl.regular > 20 ? 2 : 1;
      kl.coordinator = k % int(c.profs.size());
      c.classes.push_back(kl);
    }
  }
}

// Reference tables the other rows point to: states, countries, cities, document kinds, titles,
// institutions, funding bodies, modalities, work kinds, situations.
void Builder::writeReference(Writer& w) {
  // "update or insert" keeps rows that the schema's own data steps already wrote
  db::Query uf(db_, "update or insert into uf (uf_sigla, uf_nome, uf_prep) values (:s, :n, :p)");
  for (const State& s : states()) w.put(uf, {{"s", s.sigla}, {"n", s.name.toUpper()}, {"p", "de"}});

  db::Query pais(db_, "update or insert into pais (pais_sigla, pais_nome, pais_nac) values (:s, :n, :a)");
  const std::vector<std::array<const char*, 3>> countries = {
      {"ARG", "ARGENTINA", "ARGENTINA"}, {"BOL", "BOLÍVIA", "BOLIVIANA"}, {"PRY", "PARAGUAI", "PARAGUAIA"},
      {"PRT", "PORTUGAL", "PORTUGUESA"}, {"COL", "COLÔMBIA", "COLOMBIANA"}, {"PER", "PERU", "PERUANA"},
      {"ESP", "ESPANHA", "ESPANHOLA"}, {"FRA", "FRANÇA", "FRANCESA"}, {"AGO", "ANGOLA", "ANGOLANA"},
      {"MOZ", "MOÇAMBIQUE", "MOÇAMBICANA"}};
  for (const auto& c : countries) w.put(pais, {{"s", c[0]}, {"n", c[1]}, {"a", c[2]}});

  db::Query cid(db_, "update or insert into cidade (cid_cod, cid_desc, cid_bd) values (:c, :d, 'N')");
  for (int i = 0; i < int(cities().size()); ++i) {
    // City codes follow the order of cities() from "001", the code writeInstitution gives every
    // centre.
    cityCodes_.push_back(pad(i + 1, 3));
    w.put(cid, {{"c", cityCodes_.back()}, {"d", cities()[i].name.toUpper()}});
  }

  // Writes key/value pairs through one statement bound as :k and :v; orgdoc's statement uses :k
  // for two columns.
  auto simple = [&](const char* sql, const std::vector<std::pair<QString, QString>>& rows) {
    db::Query q(db_, sql);
    for (const auto& [k, v] : rows) w.put(q, {{"k", k}, {"v", v}});
  };
  simple("update or insert into espdoc (ed_sigla, ed_nome) values (:k, :v)",
         {{"RG", "REGISTRO GERAL"}, {"CNH", "CARTEIRA NACIONAL DE HABILITAÇÃO"}, {"RNE", "REGISTRO NACIONAL DE ESTRANGEIRO"},
          {"CRE", "CERTIFICADO DE RESERVISTA"}, {"CDI", "CERTIFICADO DE DISPENSA DE INCORPORAÇÃO"}});
  simple("update or insert into orgdoc (od_sigla, od_nome, od_sigla2) values (:k, :v, :k)",
         {{"SSP", "SECRETARIA DE SEGURANÇA PÚBLICA"}, {"DETRA", "DEPARTAMENTO DE TRÂNSITO"},
          {"PF", "POLÍCIA FEDERAL"}, {"EB", "EXÉRCITO BRASILEIRO"}, {"TRE", "TRIBUNAL REGIONAL ELEITORAL"}});
  db::Query tit(db_, "update or insert into titulacao (tit_cod, tit_nome, tit_tratamento) values (:k, :v, :t)");
  for (const auto& [k, v, t] : std::vector<std::array<const char*, 3>>{
           {"01", "Doutor", "Dr."}, {"02", "Mestre", "Me."}, {"03", "Especialista", "Esp."},
           {"04", "Graduado", "Sr."}, {"05", "Pós-Doutor", "Dr."}})
    w.put(tit, {{"k", k}, {"v", v}, {"t", t}});
  simple("update or insert into instituicao (inst_cod, inst_nome) values (:k, :v)",
         {{"01", "Universidade Federal de Mato Grosso"}, {"02", "Universidade de São Paulo"},
          {"03", "Universidade Federal de Goiás"}, {"04", "Universidade de Brasília"},
          {"05", "Empresa Brasileira de Pesquisa Agropecuária"}});
  db::Query org(db_, "update or insert into orgao (org_cod, org_sigla) values (:k, :v)");
  for (const auto& [k, v] : std::vector<std::pair<int, const char*>>{{1, "CAPES"}, {2, "CNPq"}, {3, "FAPEMAT"}, {4, "UFMT"}})
    w.put(org, {{"k", k}, {"v", v}});
  simple("update or insert into modalidade (mod_sigla, mod_nome) values (:k, :v)",
         {{"OBR", "Obrigatória"}, {"OPT", "Optativa"}, {"ELE", "Eletiva"}});
  simple("update or insert into tipoprod (tprod_cod, tprod_desc) values (:k, :v)",
         {{"01", "Artigo em periódico"}, {"02", "Trabalho em anais"}, {"03", "Livro"}, {"04", "Capítulo de livro"}});
  simple("update or insert into colaboracao (col_cod, col_descricao) values (:k, :v)",
         {{"01", "Autor"}, {"02", "Coautor"}, {"03", "Orientador"}});
  simple("update or insert into tiptrab (ttrab_sigla, ttrab_nome) values (:k, :v)",
         {{"M", "Monografia"}, {"D", "Dissertação"}, {"T", "Tese"}, {"R", "Relatório de Estágio"}});
  simple("update or insert into curso_situacao (crs_cod, crs_nome) values (:k, :v)",
         {{"S", "Ativo"}, {"N", "Inativo"}, {"E", "Em extinção"}});
  simple("update or insert into vinculo (vinc_cod, vinc_desc, vinc_tutor) values (:k, :v, 'N')",
         {{"01", "Efetivo"}, {"02", "Substituto"}, {"03", "Visitante"}, {"04", "Colaborador externo"}});
  db::Query sit(db_, "update or insert into tiposit (ts_tipo, ts_sigla, ts_nome) values (:t, :s, :n)");
  for (const auto& [t, s, n] : std::vector<std::array<const char*, 3>>{
           {"AFA", "TRA", "TRANCAMENTO DE MATRÍCULA"}, {"EXC", "DES", "DESLIGADO DO CURSO"},
           {"EXC", "ABA", "ABANDONO DO CURSO"}, {"OUT", "PRO", "PRORROGAÇÃO DE PRAZO"}})
    w.put(sit, {{"t", t}, {"s", s}, {"n", n}});
  say(QStringLiteral("Tabelas de referência: %1 estados, %2 cidades").arg(states().size()).arg(cities().size()));
}

// Knowledge areas: great area, area and three sub-areas each, codes with their check digit.
void Builder::writeAreas(Writer& w) {
  db::Query q(db_,
              "insert into area (area_cod, area_desc, area_garea, area_area, area_sarea, area_lpesq, area_cnpq) "
              "values (:cod, :descr, :g, :a, :s, '00', :cod)");
  static const QStringList subs = {"Fundamentos de", "Métodos e Técnicas em", "Tópicos Avançados em"};
  for (int g = 0; g < int(greatAreas().size()); ++g) {
    const GreatArea& ga = greatAreas()[g];
    const QString gg = pad(g + 1, 2);
    w.put(q, {{"cod", withAreaDigit(gg + "000000")}, {"descr", ga.name}, {"g", gg}, {"a", "00"}, {"s", "00"}});
    ++areas_;
    areaCodes_.emplace_back();
    for (int a = 0; a < int(ga.areas.size()); ++a) {
      const QString aa = pad(a + 1, 2);
      const QString code = withAreaDigit(gg + aa + "0000");
      areaCodes_.back().push_back(code);
      w.put(q, {{"cod", code}, {"descr", ga.areas[a]}, {"g", gg}, {"a", aa}, {"s", "00"}});
      ++areas_;
      for (int s = 0; s < subs.size(); ++s) {
        const QString ss = pad(s + 1, 2);
        w.put(q, {{"cod", withAreaDigit(gg + aa + ss + "00")}, {"descr", subs[s] + ' ' + ga.areas[a]},
                  {"g", gg}, {"a", aa}, {"s", ss}});
        ++areas_;
      }
    }
  }
  say(QStringLiteral("Áreas do conhecimento: %1").arg(areas_));
}

void Builder::writeInstitution(Writer& w) {
  db::Query cent(db_, "insert into centro (cent_cod, cent_sigla, cent_nome, cent_local, cent_cidade) "
                      "values (:c, :s, :n, 'Campus Cuiabá', '001')");
  // Each centre is tied to its great area and to every area of it.
  db::Query garea(db_, "insert into centro_garea (cga_centro, cga_garea) values (:c, :g)");
  db::Query carea(db_, "insert into centro_area (cga_centro, cga_area, cga_garea) values (:c, :a, :g)");
  for (int c = 0; c < int(centreCodes_.size()); ++c) {
    const CentreInfo& info = centres()[c];
    w.put(cent, {{"c", centreCodes_[c]}, {"s", info.sigla}, {"n", info.name}});
    const QString gg = pad(info.greatArea + 1, 2);
    w.put(garea, {{"c", centreCodes_[c]}, {"g", gg}});
    for (const QString& a : areaCodes_[info.greatArea]) w.put(carea, {{"c", centreCodes_[c]}, {"a", a}, {"g", gg}});
  }
  db::Query dep(db_, "insert into depto (dep_cent, dep_cod, dep_sigla, dep_nome, dep_diretor, faculdade) "
                     "values (:c, :d, :s, :n, :dir, '06')");
  for (const Dept& d : depts_)
    w.put(dep, {{"c", d.centre}, {"d", d.code}, {"s", d.sigla}, {"n", d.name}, {"dir", personName(rng_.chance(0.5))}});
  db::Query lot(db_, "update or insert into lotacao (lot_cod, lot_sigla, lot_desc) values (:c, :s, :n)");
  // Workplace codes are "L" + department code, the value professors carry in doc_lotfunc and
  // doc_lotorig.
  for (const Dept& d : depts_) w.put(lot, {{"c", "L" + d.code}, {"s", d.sigla}, {"n", d.name}});
  say(QStringLiteral("Centros: %1, departamentos: %2").arg(centreCodes_.size()).arg(depts_.size()));
}

void Builder::writeProfessors(Writer& w) {
  db::Query q(db_,
              "insert into docente (doc_cpf, doc_siape, doc_nome, doc_sexo, doc_ies, doc_sit, doc_origem, "
              "doc_fone, doc_titulo, doc_lotfunc, doc_email, doc_depto, doc_vinculo, doc_lotorig, doc_catfunc, "
              "doc_regtrab, doc_dtadmis, doc_estrangeiro) values (:cpf, :siape, :nome, :sexo, "
              "'Universidade Federal de Mato Grosso', '01', '01', :fone, :tit, :lot, :email, :dep, :vinc, :lot, "
              ":cat, 'DE', :adm, 'N')");
  static const QStringList cats = {"ADJ", "ASS", "ASC", "TIT"};
  for (int i = 0; i < int(profs_.size()); ++i) {
    const Prof& p = profs_[i];
    const QStringList parts = p.name.split(' ');
    // SIAPE is 1000000 + (i * 37 % 8999999), e.g. 1000074 for i = 2. The e-mail ends with the
    // index i, so two professors with the same first and last name still differ.
    w.put(q, {{"cpf", p.cpf},
              {"siape", pad(1000000 + i * 37 % 8999999, 7)},
              {"nome", p.name.toUpper()},
              {"sexo", p.sex},
              {"fone", QStringLiteral("(65) 3615-%1").arg(pad(1000 + i % 9000, 4))},
              {"tit", rng_.chance(0.85) ? "01" : "02"},
              {"lot", "L" + p.dept},
              {"email", asciiLetters(parts.first()) + '.' + asciiLetters(parts.last()) + QString::number(i) + "@ufmt.br"},
              {"dep", p.dept},
              {"vinc", rng_.chance(0.9) ? "01" : "02"},
              {"cat", rng_.pick(cats)},
              {"adm", at(QDate(1990 + rng_.below(32), 1 + rng_.below(12), 1 + rng_.below(28)))}});
  }
  say(QStringLiteral("Docentes: %1").arg(profs_.size()));
}

void Builder::writeCourses(Writer& w) {
  db::Query cur(db_,
                "insert into curso (cur_nome, cur_cod, cur_cent, cur_depto, cur_nivel, cur_garea, cur_area, "
                "cur_ativo, cur_capes, cur_email, cur_fone, cur_pago, cur_end, cur_nomedip, cur_coordenador, "
                "cur_ini_func) values (:nome, :cod, :cent, :dep, :niv, :garea, :area, 'S', :capes, :email, "
                ":fone, 'N', 'Avenida Fernando Corrêa da Costa, 2367 - Boa Esperança', :nomedip, :coord, :ini)");
  db::Query areac(db_, "insert into curso_areac (cra_curso, cra_areac, cra_nome, cra_data, cra_sit, cra_ano, "
                       "cra_semestre) values (:c, :a, :n, :d, 'A', :ano, :sem)");
  db::Query linha(db_, "insert into curso_pesquisa (crp_curso, crp_areac, crp_pesquisa, crp_nome) "
                       "values (:c, :a, :l, :n)");
  db::Query est(db_,
                "insert into est_curso (ecr_curso, ecr_depto, ecr_anoini, ecr_semini, ecr_anofim, ecr_semfim, "
                "ecr_mec, ecr_chcfe, ecr_chruva, ecr_chopt, ecr_chobr, ecr_credito, ecr_freqmin, ecr_sit, "
                "ecr_concmin, ecr_duracao, ecr_sitcur, ecr_tipomec, ecr_vagas, ecr_dtini, ecr_coordenador) "
                "values (:c, :dep, :ano, :sem, 9999, 9, :mec, 0, 0, 0, :chobr, :cred, '75', 'I', 'C', :dur, "
                "'01', '1', :vagas, :ini, :coord)");
  db::Query rec(db_, "insert into reconhecimento_curso (rec_ano, rec_ch_cne, rec_creditos, rec_curso, "
                     "rec_reconhecimento, rec_portaria, rec_conceito) values (:ano, :ch, :cred, :c, :r, :p, :conc)");
  db::Query disc(db_,
                 "insert into disciplina (disc_cod, disc_ativo, disc_centro, disc_depto, disc_ch, disc_curso, "
                 "disc_nome, disc_internet, disc_chteorica, disc_chpratica) "
                 "values (:cod, 'A', :cent, :dep, :ch, :c, :nome, 'S', :ch, 0)");
  db::Query estd(db_,
                 "insert into est_disc (est_curso, est_areac, est_disc, est_notobr, est_frqobr, est_sit, est_centro, "
                 "est_modalidade, est_dtini, est_ano, est_semestre) values (:c, :a, :d, 'S', 'S', 'A', :cent, :mod, "
                 ":ini, :ano, :sem)");
  db::Query docc(db_, "insert into doccurso (docc_curso, docc_cpf, docc_seq, docc_rescoleg, docc_dtini, docc_ativo) "
                      "values (:c, :cpf, 1, :res, :ini, 'S')");
  db::Query ass(db_, "insert into assinatura_certificado (ass_curso, ass_titulo1, ass_01, ass_titulo2, ass_02) "
                     "values (:c, 'Coordenador do Curso', :coord, 'Pró-Reitor de Pós-Graduação', :pro)");
  const QString proReitor = personName(false).toUpper();
  for (const Course& c : courses_) {
    const int y = termYear(c.estStart), s = termSem(c.estStart);
    // The course's coordinator is the coordinator of its newest class, while est_curso names the
    // course's first professor.
    const QString coord = profs_[c.profs[c.classes.back().coordinator]].name.toUpper();
    w.put(cur, {{"nome", c.name}, {"cod", c.code}, {"cent", c.centre}, {"dep", c.dept}, {"niv", c.level->code},
                {"garea", c.garea}, {"area", areaCodes_[c.garea.toInt() - 1][c.areaIndex]},
                {"capes", QStringLiteral("5100100%1").arg(c.code.right(5))},
                {"email", "pg" + asciiLetters(c.name).right(10) + c.code.right(3) + "@ufmt.br"},
                {"fone", "(65) 3615-8000"}, {"nomedip", c.name.toUpper()}, {"coord", coord},
                {"ini", at(termStart(c.estStart))}});
    // Areas of concentration "00" upward, all dated from the curriculum start; every area but "00"
    // also gets two research lines, "01" and "02".
    for (int a = 0; a < c.areacNames.size(); ++a) {
      w.put(areac, {{"c", c.code}, {"a", pad(a, 2)}, {"n", c.areacNames[a]}, {"d", at(termStart(c.estStart))},
                    {"ano", y}, {"sem", s}});
      if (a == 0) continue;
      for (int l = 1; l <= 2; ++l)
        w.put(linha, {{"c", c.code}, {"a", pad(a, 2)}, {"l", pad(l, 2)},
                      {"n", (l == 1 ? "Teoria e Aplicações em " : "Práticas e Políticas em ") + c.areacNames[a]}});
    }
    int chobr = 0;
    // Required hours are the common disciplines' hours; credits are hours / 15, e.g. 1080 hours
    // give 72. Duration is six per plan term.
    for (const Disc& d : c.discs) chobr += d.areac == "00" ? d.ch : 0;
    w.put(est, {{"c", c.code}, {"dep", c.dept}, {"ano", y}, {"sem", s},
                {"mec", QStringLiteral("Resolução CONSEPE nº %1/%2").arg(10 + c.code.right(2).toInt()).arg(y - 1)},
                {"chobr", chobr}, {"cred", chobr / 15}, {"dur", c.level->terms * 6},
                {"vagas", 25}, {"ini", at(termStart(c.estStart))}, {"coord", profs_[c.profs[0]].cpf}});
    // Level 5 (Aperfeiçoamento) courses get no recognition row; the concept is 3 + the code's last
    // digit % 4, so 3 to 6.
    if (c.level->code != "5")
      w.put(rec, {{"ano", y - 1}, {"ch", chobr}, {"cred", chobr / 15}, {"c", c.code},
                  {"r", QStringLiteral("Parecer CNE/CES nº %1/%2").arg(100 + c.code.right(3).toInt()).arg(y - 1)},
                  {"p", QStringLiteral("Portaria MEC nº %1 de %2").arg(600 + c.code.right(3).toInt()).arg(y - 1)},
                  {"conc", QString::number(3 + c.code.right(1).toInt() % 4)}});
    const QStringList& names = disciplineNames();
    int j = 0;
    for (const Disc& d : c.discs) {
      QString nome;
      // Common disciplines take disciplineNames() in order. The count j restarts for each course,
      // and past the end of the list the names repeat with " 2", " 3", and so on.
      if (d.areac == "00") {
        nome = names[j % names.size()];
        if (j >= names.size()) nome += QStringLiteral(" %1").arg(j / names.size() + 1);
        ++j;
      } else {
        nome = QStringLiteral("Seminário %1 - %2").arg(d.term + 1).arg(c.areacNames[d.areac.toInt()]);
      }
      // Every discipline enters the course's curriculum, common ones as OBR and area ones as OPT,
      // all from the curriculum start.
      w.put(disc, {{"cod", d.code}, {"cent", c.centre}, {"dep", c.dept}, {"ch", d.ch}, {"c", c.code}, {"nome", nome.left(150)}});
      w.put(estd, {{"c", c.code}, {"a", d.areac}, {"d", d.code}, {"cent", c.centre},
                   {"mod", d.areac == "00" ? "OBR" : "OPT"}, {"ini", at(termStart(c.estStart))}, {"ano", y}, {"sem", s}});
      ++discs_;
    }
    for (int p : c.profs)
      w.put(docc, {{"c", c.code}, {"cpf", profs_[p].cpf},
                   {"res", QStringLiteral("Resolução do Colegiado nº %1/%2").arg(p % 90 + 1).arg(y)},
                   {"ini", at(termStart(c.estStart))}});
    w.put(ass, {{"c", c.code}, {"coord", coord}, {"pro", proReitor}});
  }
  say(QStringLiteral("Cursos: %1, disciplinas: %2").arg(courses_.size()).arg(discs_));
}

void Builder::writeClassesAndOffers(Writer& w) {
  db::Query tur(db_,
                "insert into turma_curso (tur_ano, tur_sem, tur_curso, tur_estanocur, tur_estsemcur, tur_obs, "
                "tur_dtini, tur_dtfin, tur_processo, tur_sit, tur_vagas, tur_coordenador, tur_distancia, tur_pago, "
                "tur_sitcod, tur_cordcod, tur_dtinscini, tur_dtinscfim, tur_bloqueio) values (:ano, :sem, :c, "
                ":eano, :esem, :obs, :ini, :fim, :proc, :sit, :vagas, :coord, 'N', 'N', :sitcod, 1, :insc1, :insc2, 'N')");
  db::Query ace(db_, "insert into areacest (ace_curso, ace_ano, ace_sem, ace_areac, ace_qtdevagas) "
                     "values (:c, :ano, :sem, :a, :v)");
  db::Query stur(db_, "insert into sitturma (stur_curso, stur_turano, stur_tursem, stur_cod, stur_sit, "
                      "stur_resolucao, stur_dtini, stur_dtfim) values (:c, :ano, :sem, :cod, :sit, :res, :ini, :fim)");
  db::Query cord(db_, "insert into coordenador (cord_curso, cord_cod, cord_cpf, cord_data, cord_turano, cord_tursem, "
                      "cord_resolucao, cord_tipo) values (:c, 1, :cpf, :d, :ano, :sem, :res, 'Coordenador')");
  db::Query memb(db_, "insert into turmembro (turm_curso, turm_ano, turm_sem, turm_presidente, turm_membro1, "
                      "turm_membro2) values (:c, :ano, :sem, :p, :m1, :m2)");
  db::Query lsto(db_,
                 "insert into lista_oferta (lsto_curso, lsto_turano, lsto_tursem, lsto_ano, lsto_semestre, lsto_disc, "
                 "lsto_turma, lsto_seq, lsto_instituicao, lsto_prateorica, lsto_cntinternet, lsto_qtde, lsto_modulo, "
                 "lsto_ofertada) values (:c, :tano, :tsem, :ano, :sem, :d, :t, :seq, '01', 'T', 'N', :q, :mod, :of)");
  db::Query pd(db_, "insert into prof_disc (pdsc_curso, pdsc_turano, pdsc_tursem, pdsc_ano, pdsc_semestre, pdsc_disc, "
                    "pdsc_turma, pdsc_prof, pdsc_ch) values (:c, :tano, :tsem, :ano, :sem, :d, :t, :p, :ch)");
  db::Query hor(db_, "insert into horario (hor_curso, hor_turano, hor_tursem, hor_ano, hor_sem, hor_turma, hor_disc, "
                     "hor_prof, hor_diasem, hor_horaini, hor_horafin, hor_dtini, hor_dtfin, hor_ch, hor_local) values "
                     "(:c, :tano, :tsem, :ano, :sem, :t, :d, :p, :dia, :hi, :hf, :ini, :fim, :ch, :local)");
  db::Query info(db_, "insert into info_oferta (info_curso, info_turano, info_tursem, info_ano, info_sem, "
                      "info_resolucao, info_dtresolucao, info_dtaprcoleg) values (:c, :tano, :tsem, :ano, :sem, :res, :d, :d)");
  static const QStringList days = {"SEG", "TER", "QUA", "QUI", "SEX"};
  static const QStringList hours = {"08:00", "10:00", "14:00", "16:00", "19:00"};
  for (const Course& c : courses_) {
    const int terms = c.level->terms;
    const int nAreac = int(c.areacNames.size());
    for (const Klass& k : c.classes) {
      const int ty = termYear(k.start), ts = termSem(k.start);
      const int last = k.start + terms - 1;
      // A class counts as concluded when its last plan term is more than two terms back. A 4-term
      // class starting at 4040 ends at 4043 < 4048, and its class end date is the end of last + 2,
      // a year after its last term.
      const bool concluded = last < kCurrentTerm - 2;
      const QString coordCpf = profs_[c.profs[k.coordinator]].cpf;
      w.put(tur, {{"ano", ty}, {"sem", ts}, {"c", c.code}, {"eano", termYear(c.estStart)}, {"esem", termSem(c.estStart)},
                  {"obs", QStringLiteral("Turma %1/%2").arg(ty).arg(ts)}, {"ini", at(termStart(k.start))},
                  {"fim", at(termEnd(last + 2))}, {"proc", QStringLiteral("23108.%1/%2").arg(pad(k.start % 1000, 3)).arg(pad(ty % 100, 2))},
                  {"sit", concluded ? "03" : "01"}, {"vagas", k.regular + 5}, {"coord", coordCpf},
                  {"sitcod", concluded ? 2 : 1}, {"insc1", at(termStart(k.start).addDays(-90))},
                  {"insc2", at(termStart(k.start).addDays(-60))}});
      ++classes_;
      for (int a = 0; a < nAreac; ++a)
        w.put(ace, {{"c", c.code}, {"ano", ty}, {"sem", ts}, {"a", pad(a, 2)}, {"v", (k.regular + 5) / nAreac + 1}});
      // Every class gets situation 1 ("01") from its start. A concluded class has that closed at
      // its end date and gets situation 2 ("03") from then on, with no end.
      w.put(stur, {{"c", c.code}, {"ano", ty}, {"sem", ts}, {"cod", 1}, {"sit", "01"},
                   {"res", QStringLiteral("Resolução nº %1/%2").arg(k.start % 97).arg(ty)},
                   {"ini", at(termStart(k.start))}, {"fim", concluded ? db::Value(at(termEnd(last + 2))) : db::Value()}});
      if (concluded)
        w.put(stur, {{"c", c.code}, {"ano", ty}, {"sem", ts}, {"cod", 2}, {"sit", "03"},
                     {"res", QStringLiteral("Resolução nº %1/%2").arg(k.start % 89).arg(termYear(last + 2))},
                     {"ini", at(termEnd(last + 2))}, {"fim", db::Value()}});
      w.put(cord, {{"c", c.code}, {"cpf", coordCpf}, {"d", at(termStart(k.start).addDays(-30))}, {"ano", ty},
                   {"sem", ts}, {"res", QStringLiteral("Portaria nº %1/%2").arg(k.start % 300).arg(ty)}});
      const int np = int(c.profs.size());
      // The committee is the class coordinator and the next two professors of the course, wrapping
      // round.
      w.put(memb, {{"c", c.code}, {"ano", ty}, {"sem", ts}, {"p", profs_[c.profs[k.coordinator]].name.toUpper()},
                   {"m1", profs_[c.profs[(k.coordinator + 1) % np]].name.toUpper()},
                   {"m2", profs_[c.profs[(k.coordinator + 2) % np]].name.toUpper()}});

      // Offers stop at the current term, so a class starting at 4050 has only its first plan term
      // offered.
      for (int t = 0; t < terms && k.start + t <= kCurrentTerm; ++t) {
        const int a = k.start + t;
        const int y = termYear(a), s = termSem(a);
        for (const Disc& d : c.discs) {
          if (d.term != t) continue;
          // Common disciplines are offered once per group (T1, T2) with the professor moved one
          // place per group; area disciplines are offered only as T1.
          const int groups = d.areac == "00" ? k.groups : 1;
          for (int g = 1; g <= groups; ++g) {
            const QString turma = QStringLiteral("T%1").arg(g);
            const QString prof = profs_[c.profs[(d.prof + g - 1) % np]].cpf;
            w.put(lsto, {{"c", c.code}, {"tano", ty}, {"tsem", ts}, {"ano", y}, {"sem", s}, {"d", d.code}, {"t", turma},
                         {"seq", g}, {"q", k.regular + 5}, {"mod", t + 1}, {"of", "S"}});
            w.put(pd, {{"c", c.code}, {"tano", ty}, {"tsem", ts}, {"ano", y}, {"sem", s}, {"d", d.code}, {"t", turma},
                       {"p", prof}, {"ch", db::Decimal(d.ch * 100, 2)}});
            // Disciplines of 60 hours meet in two 2-hour weekly sessions, others in one. slot =
            // (sequence + group + 2 * session) % 25 picks day slot % 5 and start hour slot / 5.
            // Sequence 7, group 1 gives slot 8, Thursday 10:00 to 12:00 in Sala 18, and its second
            // session slot 10, Monday 14:00 to 16:00.
            const int sessions = d.ch >= 60 ? 2 : 1;
            for (int h = 0; h < sessions; ++h) {
              const int slot = (d.code.right(3).toInt() + g + h * 2) % 25;
              w.put(hor, {{"c", c.code}, {"tano", ty}, {"tsem", ts}, {"ano", y}, {"sem", s}, {"t", turma}, {"d", d.code},
                          {"p", prof}, {"dia", days[slot % 5]}, {"hi", hours[slot / 5]},
                          {"hf", pad(hours[slot / 5].left(2).toInt() + 2, 2) + ":00"},
                          {"ini", at(termStart(a))}, {"fim", at(termEnd(a))}, {"ch", d.ch / sessions},
                          {"local", QStringLiteral("Sala %1 - Bloco %2").arg(10 + slot).arg(QChar('A' + c.centre.toInt() % 6))}});
              ++timetable_;
            }
            ++offers_;
          }
        }
        // One offer resolution per class and offered term, approved twenty days before the term
        // starts.
        w.put(info, {{"c", c.code}, {"tano", ty}, {"tsem", ts}, {"ano", y}, {"sem", s},
                     {"res", QStringLiteral("Resolução nº %1/%2").arg(a % 97 + 1).arg(y)},
                     {"d", at(termStart(a).addDays(-20))}});
      }
      // the list of disciplines a student may have waived, on the class's first term
      if (terms > 1)
        for (const Disc& d : c.discs)
          if (d.term == terms - 1 && d.areac == "00") {
            w.put(lsto, {{"c", c.code}, {"tano", ty}, {"tsem", ts}, {"ano", ty}, {"sem", ts}, {"d", d.code}, {"t", "T1"},
                         {"seq", 1}, {"q", k.regular + 5}, {"mod", terms}, {"of", "N"}});
            ++offers_;
          }
    }
  }
  say(QStringLiteral("Turmas de ingresso: %1, ofertas: %2, horários: %3").arg(classes_).arg(offers_).arg(timetable_));
}

void Builder::writeStudents(Writer& w) {
  db::Query acd(db_,
                "insert into academic (acd_rga, acd_nome, acd_cent, acd_nivel, acd_ano, acd_sem, acd_ocor, acd_sit, "
                "acd_pai, acd_mae, acd_estciv, acd_sexo, acd_dtnasc, acd_natcid, acd_natuf, acd_nac, acd_end, acd_cep, "
                "acd_bairro, acd_cidade, acd_uf, acd_rgnum, acd_rgesp, acd_rgexp, acd_rguf, acd_rgdt, acd_rgpais, "
                "acd_milesp, acd_milexp, acd_miluf, acd_tituf, acd_cpf, acd_ies, acd_iescrs, acd_iesano, acd_iescid, "
                "acd_iesuf, acd_iespais, acd_dtingresso, acd_dtconc, acd_dtdiploma, acd_tipocor, acd_dtcad, "
                "acd_especial, acd_depto, acd_curso, acd_seqocor, acd_areac, acd_instituicao, acd_email, acd_celular, "
                "acd_anoconc, acd_semconc, acd_turma, acd_anoturma, acd_semturma, acd_libinternet, acd_internet, "
                "acd_bolsista, acd_linhapesq) values (:rga, :nome, :cent, :niv, :ano, :sem, :ocor, 'A', :pai, :mae, "
                ":estciv, :sexo, :nasc, :natcid, :natuf, 'BRA', :ender, :cep, :bairro, :cidade, :uf, :rgnum, 'RG', "
                "'SSP', :rguf, :rgdt, 'BRA', '000', '0000', '00', '00', :cpf, :ies, :iescrs, :iesano, :iescid, :iesuf, "
                "'BRA', :ingr, :conc, :dipl, :tipocor, :dtcad, :esp, :dep, :curso, :seqocor, :areac, '01', :email, "
                ":cel, :anoconc, :semconc, 1, :ano, :sem, 'N', 'N', :bols, :linha)");
  db::Query ocor(db_, "insert into ocorrenc (ocor_rga, ocor_seq, ocor_tipsit, ocor_sit, ocor_data, ocor_sem, ocor_ano) "
                      "values (:rga, :seq, :tipo, :sit, :d, :sem, :ano)");
  db::Query hist(db_,
                 "insert into hist (hst_rga, hst_disc, hst_ano, hst_sem, hst_curso, hst_anocur, hst_semcur, hst_ch, "
                 "hst_faltas, hst_obs, hst_dtcad, hst_tiposit, hst_conceito, hst_nota, hst_areac, hst_turma, "
                 "hst_internet, hst_instituicao, hst_inst_curso) values (:rga, :d, :ano, :sem, :c, :tano, :tsem, :ch, "
                 ":faltas, :obs, :dtcad, :sit, :conc, :nota, :areac, :t, 'N', :inst, :instc)");
  db::Query trab(db_,
                 "insert into trabalho (trab_curso, trab_anocur, trab_semcur, trab_codtrab, trab_tipo, trab_dtdefesa, "
                 "trab_desc, trab_orientador, trab_area, trab_hora, trab_local, trab_pchave, trab_comissao) values "
                 "(:c, :tano, :tsem, :cod, :tipo, :d, :descr, :orient, :area, '14:00', :local, :chave, 'N')");
  db::Query banca(db_, "insert into banca (bnc_curso, bnc_anocur, bnc_semcur, bnc_codtrab, bnc_prof, bnc_seq) "
                       "values (:c, :tano, :tsem, :cod, :p, :seq)");
  db::Query tra(db_, "insert into trab_aluno (tra_rga, tra_curso, tra_anocur, tra_semcur, tra_codtrab, tra_conceito) "
                     "values (:rga, :c, :tano, :tsem, :cod, :conc)");
  db::Query bol(db_, "insert into bolsista (bol_curso, bol_ano, bol_sem, bol_rga, bol_seq, bol_dtini, bol_dtfim, "
                     "bol_orgao, bol_obs) values (:c, :ano, :sem, :rga, 1, :ini, :fim, :org, :obs)");

  static const QStringList estciv = {"Solteiro", "Solteiro", "Solteiro", "Casado", "Casado", "Divorciado"};
  static const QStringList themes = {"Um estudo de caso", "Uma análise comparativa", "Contribuições metodológicas",
                                     "Perspectivas e desafios", "Avaliação experimental", "Uma abordagem integrada"};
  static const QStringList otherIes = {"Universidade Federal de Goiás", "Universidade de São Paulo",
                                       "Universidade Estadual Paulista", "Universidade Federal do Paraná"};
  for (const Course& c : courses_) {
    const int terms = c.level->terms;
    const int np = int(c.profs.size());
    const int nExtra = int(c.areacNames.size()) - 1;
    // Only levels 2, 3 and 6 count as research here: level 1 has a work kind but is excluded.
    const bool research = !c.level->work.isEmpty() && c.level->code != "1";
    for (const Klass& k : c.classes) {
      const int ty = termYear(k.start), ts = termSem(k.start);
      const int last = k.start + terms - 1;
      int works = 0;
      for (int i = 0; i < k.regular + k.special; ++i) {
        const bool special = i >= k.regular;
        // RGA is year (4) + semester (1) + course code (8) + number in class (3), e.g.
        // "2025101200001001".
        const QString rga = pad(ty, 4) + QString::number(ts) + c.code + pad(i + 1, 3);
        const bool female = rng_.chance(0.55);
        const QString name = personName(female);
        // Regular students of a course with areas of concentration are spread over them in turn;
        // specials and courses without them stay in "00".
        const QString areac = special || nExtra == 0 ? "00" : pad(1 + i % nExtra, 2);
        const int group = k.groups == 2 ? 1 + i % 2 : 1;
        // The home city is drawn from the first eight entries of cities() and the birthplace from
        // all of them.
        const City& city = cities()[rng_.below(8)];
        const City& birth = cities()[rng_.below(int(cities().size()))];

        // the student's path: dropout term, leave term, waived discipline
        int dropAt = -1, leaveAt = -1;
        QString waived;
        // 4% of regulars in plans longer than one term drop out at plan term 1 or later. Only
        // those who do not drop out may take one leave (3%, plans of four or more terms, at terms
        // 1 to terms - 2).
        if (!special && terms > 1 && rng_.chance(0.04)) dropAt = 1 + rng_.below(terms - 1);
        if (!special && terms >= 4 && dropAt < 0 && rng_.chance(0.03)) leaveAt = 1 + rng_.below(terms - 2);
        // 6% of regulars waive one common discipline of the final plan term; it is left out of
        // their enrolments and recorded at the end as credit or waiver.
        if (!special && terms > 1 && rng_.chance(0.06)) {
          std::vector<const Disc*> finals;
          for (const Disc& d : c.discs)
            if (d.term == terms - 1 && d.areac == "00") finals.push_back(&d);
          waived = finals[rng_.below(int(finals.size()))]->code;
        }

        struct Occ {
          QString tipo, sit;
          QDate date;
          int term;
        };
        struct Enrol {
          QString disc, sit, turma, areac, obs, inst, instc;
          int term, ch, faltas;
          db::Value conc, nota;
          QDate registered;
        };
        std::vector<Occ> occs;
        std::vector<Enrol> enrols;
        // Every student enters 10 days before the class starts (IAE special, ISE regular);
        // regulars also get the first enrolment occurrence on the start date.
        occs.push_back({"ING", special ? "IAE" : "ISE", termStart(k.start).addDays(-10), k.start});
        if (!special) occs.push_back({"MAT", "CRD", termStart(k.start), k.start});

        // enrolments, term by term
        for (int t = 0; t < terms; ++t) {
          const int a = k.start + t;
          // Terms after the current one are not enrolled, and specials take only the first plan
          // term.
          if (a > kCurrentTerm || (special && t > 0)) break;
          // Dropping out 15 days into the term ends the path with no enrolment in that term or
          // after.
          if (t == dropAt) {
            occs.push_back({"EXC", "DES", termStart(a).addDays(15), a});
            break;
          }
          // The leave term's disciplines are never taken and the next term gets a re-enrolment
          // occurrence; the later plan terms keep their own dates.
          if (t == leaveAt) {
            occs.push_back({"AFA", "TRA", termStart(a), a});
            if (a + 1 <= kCurrentTerm) occs.push_back({"MAT", "CRD", termStart(a + 1), a + 1});
            continue;
          }
          // Research students get an extra enrolment occurrence (ELD) in their final plan term.
          if (research && t == terms - 1) occs.push_back({"MAT", "ELD", termStart(a), a});
          int taken = 0;
          for (const Disc& d : c.discs) {
            // The term's common disciplines plus those of the student's own area, without the
            // waived one; specials stop after two.
            if (d.term != t || (d.areac != "00" && d.areac != areac) || d.code == waived) continue;
            if (special && taken == 2) break;
            ++taken;
            Enrol e{d.code, "MAT", d.areac == "00" ? QStringLiteral("T%1").arg(group) : QStringLiteral("T1"),
                    d.areac, {}, {}, {}, a, d.ch, 0, {}, {}, termStart(a)};
            e.conc = " ";  // no grade yet: the single blank enrolment and grade entry write
            // Past terms are graded in tenths: 6% of them 30 to 69 (REP, concept D), the rest 70
            // to 100. 85 gives concept B and APR, and absences go from 0 to ch / 10, so up to 6
            // for 60 hours.
            if (a < kCurrentTerm) {
              const int tenths = rng_.chance(0.06) ? 30 + rng_.below(40) : 70 + rng_.below(31);
              e.nota = db::Decimal(tenths * 10, 2);
              e.conc = tenths >= 90 ? "A" : tenths >= 80 ? "B" : tenths >= 70 ? "C" : "D";
              e.sit = tenths >= 70 ? "APR" : "REP";
              e.faltas = rng_.below(d.ch / 10 + 1);
            }
            enrols.push_back(std::move(e));
          }
        }
        // Half the waivers are credits from another institution (APC, concept A) and half waivers
        // by the board (DSP, concept B). Both are set in the class's first term and registered
        // twenty days after it starts.
        if (!waived.isEmpty()) {
          const bool credit = rng_.chance(0.5);
          int ch = 30;
          for (const Disc& d : c.discs)
            if (d.code == waived) ch = d.ch;
          enrols.push_back({waived, credit ? "APC" : "DSP", "T1", "00",
                            credit ? "Créditos obtidos em outro programa" : "Dispensa aprovada pelo colegiado",
                            credit ? otherIes[i % otherIes.size()] : QStringLiteral("Universidade Federal de Mato Grosso"),
                            c.name.left(80), k.start, ch, 0, credit ? "A" : "B", {},
                            termStart(k.start).addDays(20)});
          ++waivers_;
        }

        // conclusion: a final work defended some weeks after the last term, or the end of the course
        QDate concluded, diploma;
        // Regulars still on course whose last term has passed finish 30 to 89 days after its end,
        // counted only when that date is not after kToday. Those who finished at least a year
        // before kToday get a diploma 120 days later: an end of 2023-08-24 gives 2023-12-22 (EDI).
        if (!special && dropAt < 0 && last < kCurrentTerm) {
          const QDate done = termEnd(last).addDays(30 + rng_.below(60));
          if (done <= kToday) {
            concluded = done;
            if (done.addDays(365) <= kToday) {
              diploma = done.addDays(120);
              occs.push_back({"EXC", "EDI", diploma, last + 2});
            } else {
              occs.push_back({"EXC", "EXD", done, last + 1});
            }
          }
        }

        // the student first (the other rows refer to it), mirroring the last occurrence
        const Occ& lastOcc = occs.back();
        const QString father = personName(false), mother = personName(true);
        // Born 23 to 42 years before the class starts, less up to 364 days.
        const QDate birthDate = termStart(k.start).addYears(-(23 + rng_.below(20))).addDays(-rng_.below(365));
        // 30% of regular research students hold a grant, which also writes a bolsista row.
        const bool scholar = research && !special && rng_.chance(0.3);
        const QStringList parts = name.split(' ');
        w.put(acd, {{"rga", rga}, {"nome", name.toUpper()}, {"cent", c.centre}, {"niv", c.level->code},
                    {"ano", ty}, {"sem", ts}, {"ocor", lastOcc.sit}, {"pai", father.toUpper().left(60)},
                    {"mae", mother.toUpper().left(60)}, {"estciv", rng_.pick(estciv)}, {"sexo", female ? "F" : "M"},
                    {"nasc", at(birthDate)}, {"natcid", birth.name.toUpper()}, {"natuf", birth.uf},
                    {"ender", QStringLiteral("%1, %2").arg(rng_.pick(streets())).arg(10 + rng_.below(2000)).left(40)},
                    {"cep", QStringLiteral("780%1").arg(pad(rng_.below(100000), 5))}, {"bairro", rng_.pick(districts())},
                    {"cidade", city.name.toUpper()}, {"uf", city.uf}, {"rgnum", QString::number(1000000 + rng_.below(8999999))},
                    {"rguf", birth.uf}, {"rgdt", at(birthDate.addYears(18))}, {"cpf", nextCpf()},
                    {"ies", "Universidade Federal de Mato Grosso"},
                    {"iescrs", "Graduação em " + greatAreas()[c.garea.toInt() - 1].areas[c.areaIndex]},
                    {"iesano", ty - 1 - rng_.below(5)}, {"iescid", "CUIABÁ"}, {"iesuf", "MT"},
                    {"ingr", at(termStart(k.start))}, {"conc", at(concluded)}, {"dipl", at(diploma)},
                    {"tipocor", lastOcc.tipo}, {"dtcad", at(termStart(k.start).addDays(-10))},
                    {"esp", special ? "E" : "R"}, {"dep", c.dept}, {"curso", c.code}, {"seqocor", int(occs.size())},
                    {"areac", areac},
                    {"email", asciiLetters(parts.first()) + '.' + asciiLetters(parts.last()) + rga.right(5) + "@aluno.ufmt.br"},
                    {"cel", QStringLiteral("(65) 9%1-%2").arg(pad(8000 + rng_.below(2000), 4)).arg(pad(rng_.below(10000), 4))},
                    {"anoconc", termYear(c.estStart)}, {"semconc", termSem(c.estStart)},
                    {"bols", scholar ? "S" : "N"}, {"linha", areac == "00" || !research ? db::Value() : db::Value(pad(1 + i % 2, 2))}});
        ++students_;
        for (int o = 0; o < int(occs.size()); ++o) {
          const Occ& oc = occs[o];
          w.put(ocor, {{"rga", rga}, {"seq", o + 1}, {"tipo", oc.tipo}, {"sit", oc.sit}, {"d", at(oc.date)},
                       {"sem", termSem(oc.term)}, {"ano", termYear(oc.term)}});
          ++occurrences_;
        }
        for (const Enrol& e : enrols) {
          w.put(hist, {{"rga", rga}, {"d", e.disc}, {"ano", termYear(e.term)}, {"sem", termSem(e.term)}, {"c", c.code},
                       {"tano", ty}, {"tsem", ts}, {"ch", e.ch}, {"faltas", e.faltas},
                       {"obs", e.obs.isEmpty() ? db::Value() : db::Value(e.obs)}, {"dtcad", at(e.registered)},
                       {"sit", e.sit}, {"conc", e.conc}, {"nota", e.nota}, {"areac", e.areac}, {"t", e.turma},
                       {"inst", e.inst.isEmpty() ? db::Value() : db::Value(e.inst)},
                       {"instc", e.instc.isEmpty() ? db::Value() : db::Value(e.instc)}});
          ++hist_;
        }
        // Only concluded students of levels with a work kind get one. Works are numbered from 1
        // within each class, the advisor rotates with i, and the board has five professors for a
        // thesis and three otherwise.
        if (concluded.isValid() && !c.level->work.isEmpty()) {
          ++works;
          const int orient = i % np;
          w.put(trab, {{"c", c.code}, {"tano", ty}, {"tsem", ts}, {"cod", works}, {"tipo", c.level->work},
                       {"d", at(concluded)},
                       {"descr", c.areacNames[areac.toInt()] + ": " + themes[rng_.below(int(themes.size()))]},
                       {"orient", profs_[c.profs[orient]].cpf}, {"area", areaCodes_[c.garea.toInt() - 1][c.areaIndex]},
                       {"local", "Auditório do " + centres()[c.centre.toInt() - 1].sigla},
                       {"chave", c.areacNames[areac.toInt()].left(100)}});
          const int members = c.level->work == "T" ? 5 : 3;
          for (int m = 0; m < members; ++m) {
            w.put(banca, {{"c", c.code}, {"tano", ty}, {"tsem", ts}, {"cod", works},
                          {"p", profs_[c.profs[(orient + m) % np]].cpf}, {"seq", m + 1}});
            ++boards_;
          }
          w.put(tra, {{"rga", rga}, {"c", c.code}, {"tano", ty}, {"tsem", ts}, {"cod", works},
                      {"conc", rng_.chance(0.8) ? "Aprovado" : "A"}});
          ++works_;
        }
        if (scholar)
          w.put(bol, {{"c", c.code}, {"ano", ty}, {"sem", ts}, {"rga", rga}, {"ini", at(termStart(k.start))},
                      {"fim", at(termEnd(last))}, {"org", 1 + i % 3}, {"obs", "Bolsa de " + c.level->prefix.section(' ', 0, 0)}});
      }
    }
  }
  say(QStringLiteral("Alunos: %1, ocorrências: %2, matrículas: %3 (dispensas: %4), trabalhos: %5, membros de banca: %6")
          .arg(students_).arg(occurrences_).arg(hist_).arg(waivers_).arg(works_).arg(boards_));
}

// Creates five accounts with the given password: level 1 with no grants, level 2 with all
// operations, levels 3 and 4 with operations of types 1, 3 and 4. Levels 3 and 4 are also tied to
// the courses their predicate selects, and the summary lists each login with its level.
QStringList Builder::writeAccounts(const QString& password) {
  struct Acc {
    QString login;
    int level;
    QString name;
    QString centre, dept;
    std::function<bool(const Course&)> courses;  // the course list of levels 3 and 4
  };
  const QString centre1 = centreCodes_[0], centre2 = centreCodes_[1];
  const QString dept1 = courses_[0].dept;
  const std::vector<Acc> accounts = {
      {"ADMGERAL", 1, "Administrador Geral do Exemplo", {}, {}, {}},
      {"DAVEN", 2, "Secretaria de Pós-Graduação", {}, {}, {}},
      {"SECRET01", 3, "Secretaria do " + centres()[0].sigla, centre1, {}, [&](const Course& c) { return c.centre == centre1; }},
      {"SECRET02", 3, "Secretaria do " + centres()[1].sigla + " (Stricto Sensu)", centre2, {},
       [&](const Course& c) { return c.centre == centre2 && (c.level->code == "2" || c.level->code == "3"); }},
      {"DEPTO01", 4, "Secretaria do " + depts_[0].name, centre1, dept1, [&](const Course& c) { return c.dept == dept1; }},
  };
  db::Query unit(db_, "update usuario set user_centro = :c, user_depto = :d, user_unid = '06' where user_login = :l");
  db::Query uc(db_, "insert into user_curso (usrc_usuario, usrc_curso) values (:l, :c)");
  db::Query grantAll(db_, "insert into rotina (rot_cod, rot_usuario) select oper_cod, :l from operacao");
  db::Query grantSome(db_, "insert into rotina (rot_cod, rot_usuario) select oper_cod, :l from operacao "
                           "where oper_tipo in ('1', '3', '4')");
  QStringList summary;
  for (const Acc& a : accounts) {
    data::addAccount(db_, {a.login, a.level, a.name}, password);
    // The account row is created by addAccount first and then given its centre and department
    // here, null when the account has none.
    unit.bind("c", a.centre.isEmpty() ? db::Value() : db::Value(a.centre))
        .bind("d", a.dept.isEmpty() ? db::Value() : db::Value(a.dept))
        .bind("l", a.login)
        .exec();
    if (a.level == 2) grantAll.bind("l", a.login).exec();
    if (a.level >= 3) grantSome.bind("l", a.login).exec();
    int n = 0;
    if (a.courses)
      for (const Course& c : courses_)
        if (a.courses(c)) {
          uc.bind("l", a.login).bind("c", c.code).exec();
          ++n;
        }
    summary << (a.level >= 3 ? QStringLiteral("%1 (nível %2, cursos: %3)").arg(a.login).arg(a.level).arg(n)
                             : QStringLiteral("%1 (nível %2)").arg(a.login).arg(a.level));
  }
  say("Usuários: " + summary.join(", "));
  return summary;
}

// The numbers of hist and trabalho are counted after the commit because the extras parts also add
// such rows. w.rows() counts only the rows written through the Writer.
QString Builder::run(const QString& password) {
  QElapsedTimer timer;
  timer.start();
  // Planning only fills the builder's vectors, so it runs before the transaction is opened.
  plan();
  // One transaction: a run that fails or is killed at any moment leaves no sample at all.
  db::Transaction all(db_);
  Writer w(db_);
  writeReference(w);
  writeAreas(w);
  writeInstitution(w);
  writeProfessors(w);
  writeCourses(w);
  writeClassesAndOffers(w);
  writeStudents(w);
  const QStringList accounts = writeAccounts(password);
  for (const auto part : {&sample::writeDisciplineExtras, &sample::writeOfferExtras, &sample::writeStudentExtras,
                          &sample::writeFinanceExtras,
                          &sample::writeEnrolmentExtras, &sample::writeWaiverExtras, &sample::writeThesisExtras,
                          &sample::writeDocumentExtras}) {
    // Each extras part writes through db_ in the same transaction and returns a summary line,
    // which is reported when not empty.
    const QString summary = part(db_);
    if (!summary.isEmpty()) say(summary);
  }
  say(sample::writeProductionExtras(db_));
  // Whatever numbers the parts wrote, the generators and counters go on after them.
  db::Query(db_, "execute procedure ajusta_numeradores").exec();
  // Records the scale of the sample in the database within the same transaction.
  db::Query(db_, "insert into zepo_amostra (amo_escala) values (:e)").bind("e", QString::number(scale_)).exec();
  all.commit();
  // Enrolments and works as the whole sample left them (each subsystem's part may add some).
  auto count = [this](const char* table) { return db::Query(db_, QString("select count(*) from ") + table).scalar().toInt(); };
  return QStringLiteral("Instituição de exemplo (escala %1): %2 centros, %3 cursos, %4 docentes, %5 disciplinas, "
                        "%6 turmas, %7 ofertas, %8 alunos, %9 matrículas, %10 trabalhos, %11 linhas em %12 s; "
                        "usuários: %13")
      .arg(scale_).arg(centreCodes_.size()).arg(courses_.size()).arg(profs_.size()).arg(discs_).arg(classes_)
      .arg(offers_).arg(students_).arg(count("hist")).arg(count("trabalho")).arg(w.rows())
      .arg(double(timer.elapsed()) / 1000.0, 0, 'f', 1)
      .arg(accounts.join(", "));
}

}  // namespace

QString buildSample(db::Database& db, double scale, const std::function<void(const QString&)>& progress) {
  // The sample accounts' password comes from ZEPO_SAMPLE_PASSWORD and must be 1 to 8 letters or
  // digits.
  const QString password = qEnvironmentVariable("ZEPO_SAMPLE_PASSWORD");
  if (password.isEmpty())
    throw std::runtime_error("Defina a variável de ambiente ZEPO_SAMPLE_PASSWORD com a senha dos usuários "
                             "de exemplo (de 1 a 8 letras ou números).");
  if (!data::isValidPasswordText(password))
    throw std::runtime_error("A senha de ZEPO_SAMPLE_PASSWORD deve ter de 1 a 8 letras ou números.");
  // !(scale > 0) also rejects NaN; scale 20 means 3000 courses and 400000 students.
  if (!(scale > 0) || scale > 20) throw std::runtime_error("A escala deve ser maior que 0 e no máximo 20.");
  // Adds the row counts of centres, courses, professors and students on the engine's one-row
  // system table; any of them above zero stops the run before anything is written.
  const int existing = db::Query(db, "select (select count(*) from centro) + (select count(*) from curso) + "
                                     "(select count(*) from docente) + (select count(*) from academic) "
                                     "from rdb$database").scalar().toInt();
  if (existing > 0)
    throw std::runtime_error("O banco de dados já tem centros, cursos, docentes ou alunos; a instituição de "
                             "exemplo só é criada num banco vazio.");
  return Builder(db, scale, progress).run(password);
}

}  // namespace admin

// The sample institution, built once at a small scale, checked for consistency with SQL.
#include "app/admin/Sample.h"
#include "data/Password.h"
#include "data/Schema.h"
#include "data/Utilities.h"
#include "db/Database.h"
#include "db/Query.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// The password every sample account gets through ZEPO_SAMPLE_PASSWORD. The accounts test checks
// each stored hash against it.
const char* kPassword = "t3ste";
// The scale handed to buildSample. The lower bounds below, such as more than 3000 hist rows and
// more than 300 students, are checked at this scale.
constexpr double kScale = 0.02;

// First column of the first row of sql, read as an int. Every count check below goes through it.
int count(db::Database& db, const QString& sql) { return db::Query(db, sql).scalar().toInt(); }

// The knowledge-area check digit, written from the rule itself: weights 9..2 over the eight
// digits, r = sum mod 11, digit 11 - r when r > 1, else 0.
QString areaDigit(const QString& eight) {
  // Worked through for 01000000: only the second digit counts, 1 × 8 = 8, r = 8, digit 3. For
  // 10101010 the sum is 9 + 7 + 5 + 3 = 24, r = 2, digit 9.
  static const int weights[] = {9, 8, 7, 6, 5, 4, 3, 2};
  int sum = 0;
  // Each character is read on its own, and QString::toInt gives 0 for a non-digit.
  for (int i = 0; i < 8; ++i) sum += eight.mid(i, 1).toInt() * weights[i];
  const int r = sum % 11;
  // An r of 0 or 1 would give 11 or 10, two characters, so both map to 0.
  return r > 1 ? QString::number(11 - r) : QStringLiteral("0");
}

// Everything one sample build owns. tmp is declared before db, so db is destroyed first, before
// tmp's destructor runs.
struct Built {
  testing_support::TempDir tmp;
  db::Database db;
  // summary is buildSample's return value; progress gets one entry per progress callback.
  QString summary;
  QStringList progress;
};

// Creates a main-schema database in a fresh temporary directory, sets the password variable, then
// builds the sample at scale. It is heap-allocated so the suite can keep it and a test can build a
// second one.
std::unique_ptr<Built> build(double scale) {
  auto b = std::make_unique<Built>();
  db::ConnectionParams p;
  p.database = b->tmp.path("sample.fdb");
  data::createDatabase(b->db, p, data::SchemaKind::Main);
  qputenv("ZEPO_SAMPLE_PASSWORD", kPassword);
  // The lambda captures b by reference and is called only during buildSample, while b is alive.
  b->summary = admin::buildSample(b->db, scale, [&](const QString& s) { b->progress << s; });
  return b;
}

// One built sample is shared by every TEST_F of this suite. A test that writes to it must leave
// the counts that the others check unchanged.
class Sample : public ::testing::Test {
protected:
  // release hands ownership to the static pointer, which TearDownTestSuite deletes.
  static void SetUpTestSuite() { built = build(kScale).release(); }
  static void TearDownTestSuite() {
    delete built;
    built = nullptr;
  }
  db::Database& db() { return built->db; }
  // Set once per suite and read by every test through db() or directly.
  static Built* built;
};
Built* Sample::built = nullptr;

TEST_F(Sample, EveryEnrolmentIsAnOfferedGroupOfItsIntakeClass) {
  EXPECT_GT(count(db(), "select count(*) from hist"), 3000);
  // Every hist row must match an offer row on course, intake year and semester, term, discipline
  // and group.
  EXPECT_EQ(count(db(), "select count(*) from hist h where not exists (select 1 from lista_oferta o "
                        "where o.lsto_curso = h.hst_curso and o.lsto_turano = h.hst_anocur and "
                        "o.lsto_tursem = h.hst_semcur and o.lsto_ano = h.hst_ano and o.lsto_semestre = h.hst_sem "
                        "and o.lsto_disc = h.hst_disc and o.lsto_turma = h.hst_turma)"), 0);
  // The same rule also exists in the schema, as the foreign key FK_HISTOFERTA on HIST, looked up
  // in the system table.
  EXPECT_EQ(count(db(), "select count(*) from rdb$relation_constraints where rdb$constraint_name = 'FK_HISTOFERTA' "
                        "and rdb$relation_name = 'HIST' and rdb$constraint_type = 'FOREIGN KEY'"), 1);
  // waivers come from the waiver list, enrolments from the offer list
  EXPECT_GT(count(db(), "select count(*) from hist where hst_tiposit in ('DSP', 'APC')"), 0);
  // Compares two booleans: a row is DSP or APC exactly when its offer row is marked not offered
  // ('N'), and any mismatch is counted.
  EXPECT_EQ(count(db(), "select count(*) from hist h join lista_oferta o on o.lsto_curso = h.hst_curso and "
                        "o.lsto_turano = h.hst_anocur and o.lsto_tursem = h.hst_semcur and o.lsto_ano = h.hst_ano and "
                        "o.lsto_semestre = h.hst_sem and o.lsto_disc = h.hst_disc and o.lsto_turma = h.hst_turma "
                        "where (h.hst_tiposit in ('DSP', 'APC')) <> (o.lsto_ofertada = 'N')"), 0);
  // every offered group has a professor with a timetable; the discipline is in the course's structure
  EXPECT_EQ(count(db(), "select count(*) from lista_oferta o where o.lsto_ofertada = 'S' and not exists "
                        "(select 1 from horario h where h.hor_curso = o.lsto_curso and h.hor_turano = o.lsto_turano "
                        "and h.hor_tursem = o.lsto_tursem and h.hor_ano = o.lsto_ano and h.hor_sem = o.lsto_semestre "
                        "and h.hor_disc = o.lsto_disc and h.hor_turma = o.lsto_turma)"), 0);
  // Offer rows exist only for disciplines present in the course structure est_disc.
  EXPECT_EQ(count(db(), "select count(*) from lista_oferta o where not exists (select 1 from est_disc e "
                        "where e.est_curso = o.lsto_curso and e.est_disc = o.lsto_disc)"), 0);
}

TEST_F(Sample, GradesAgreeWithSituations) {
  // a result only in past terms; the current term holds enrolments without grades
  EXPECT_GT(count(db(), "select count(*) from hist where hst_tiposit = 'MAT'"), 0);
  EXPECT_GT(count(db(), "select count(*) from hist where hst_tiposit = 'REP'"), 0);
  // MAT rows carry no numeric grade and no concept other than the blank.
  EXPECT_EQ(count(db(), "select count(*) from hist where hst_tiposit = 'MAT' and "
                        "(hst_nota is not null or hst_conceito <> ' ')"), 0);
  // no grade is the single blank, as grade entry and enrolment write it
  EXPECT_EQ(count(db(), "select count(*) from hist where hst_tiposit = 'MAT' and hst_conceito is null"), 0);
  // Terms are ordered by year * 2 + semester. With semesters 1 and 2, 2020/1 gives 4041, 2020/2
  // gives 4042 and 2021/1 gives 4043, so every MAT row must sit in the greatest value, the latest
  // term.
  EXPECT_EQ(count(db(), "select count(*) from hist where hst_tiposit = 'MAT' and "
                        "hst_ano * 2 + hst_sem <> (select max(hst_ano * 2 + hst_sem) from hist)"), 0);
  // A pass needs a grade of 7 or more and a concept other than D; the next line asks the reverse
  // of REP rows.
  EXPECT_EQ(count(db(), "select count(*) from hist where hst_tiposit = 'APR' and (hst_nota < 7 or hst_conceito = 'D')"), 0);
  EXPECT_EQ(count(db(), "select count(*) from hist where hst_tiposit = 'REP' and (hst_nota >= 7 or hst_conceito <> 'D')"), 0);
  // For a pass the concept follows the grade: 9.5 gives A, 8 gives B, 7.5 falls through to C.
  EXPECT_EQ(count(db(), "select count(*) from hist where hst_tiposit = 'APR' and hst_conceito <> "
                        "case when hst_nota >= 9 then 'A' when hst_nota >= 8 then 'B' else 'C' end"), 0);
  // Every situation code used in hist exists in sitdisc.
  EXPECT_EQ(count(db(), "select count(*) from hist h where not exists (select 1 from sitdisc s "
                        "where s.sdsc_cod = h.hst_tiposit)"), 0);
}

TEST_F(Sample, RgaIsIntakeClassPlusCourseOfItsStudent) {
  EXPECT_GT(count(db(), "select count(*) from academic"), 300);
  // The RGA is 16 characters. Positions 1-4 hold the intake year, 5 the intake semester, 6-13 the
  // course code and 14-16 the sequence number. The course code begins with the two-character
  // centre and the one-character level, which academic also stores and must agree with.
  EXPECT_EQ(count(db(), "select count(*) from academic where char_length(acd_rga) <> 16 "
                        "or substring(acd_rga from 1 for 4) <> cast(acd_anoturma as varchar(4)) "
                        "or substring(acd_rga from 5 for 1) <> cast(acd_semturma as varchar(1)) "
                        "or substring(acd_rga from 6 for 8) <> acd_curso "
                        "or acd_cent <> substring(acd_curso from 1 for 2) "
                        "or acd_nivel <> substring(acd_curso from 3 for 1)"), 0);
  // The student's intake class exists in turma_curso with the same structure year and semester
  // (acd_anoconc, acd_semconc).
  EXPECT_EQ(count(db(), "select count(*) from academic a where not exists (select 1 from turma_curso t "
                        "where t.tur_curso = a.acd_curso and t.tur_ano = a.acd_anoturma and t.tur_sem = a.acd_semturma "
                        "and t.tur_estanocur = a.acd_anoconc and t.tur_estsemcur = a.acd_semconc)"), 0);
  // The student's area of concentration is one recorded for the student's course.
  EXPECT_EQ(count(db(), "select count(*) from academic a where not exists (select 1 from curso_areac c "
                        "where c.cra_curso = a.acd_curso and c.cra_areac = a.acd_areac)"), 0);
  // enrolments and final works belong to the student's own course and intake class
  EXPECT_EQ(count(db(), "select count(*) from hist h join academic a on a.acd_rga = h.hst_rga "
                        "where h.hst_curso <> a.acd_curso or h.hst_anocur <> a.acd_anoturma "
                        "or h.hst_semcur <> a.acd_semturma"), 0);
  // Final works in trab_aluno follow the same rule as the hist rows above.
  EXPECT_EQ(count(db(), "select count(*) from trab_aluno t join academic a on a.acd_rga = t.tra_rga "
                        "where t.tra_curso <> a.acd_curso or t.tra_anocur <> a.acd_anoturma "
                        "or t.tra_semcur <> a.acd_semturma"), 0);
  // the sequence numbers each intake class from 001 without gaps
  EXPECT_EQ(count(db(), "select count(*) from (select acd_curso, acd_anoturma, acd_semturma, count(*) n, "
                        "max(cast(substring(acd_rga from 14 for 3) as integer)) m from academic "
                        "group by 1, 2, 3) where n <> m"), 0);
}

TEST_F(Sample, LatestOccurrenceIsMirroredOnTheStudent) {
  // The occurrence with the highest ocor_seq must equal the three copies kept on academic:
  // acd_seqocor, acd_tipocor and acd_ocor.
  EXPECT_EQ(count(db(), "select count(*) from academic a join ocorrenc o on o.ocor_rga = a.acd_rga "
                        "and o.ocor_seq = (select max(ocor_seq) from ocorrenc x where x.ocor_rga = a.acd_rga) "
                        "where o.ocor_seq <> a.acd_seqocor or o.ocor_tipsit <> a.acd_tipocor or o.ocor_sit <> a.acd_ocor"), 0);
  // Each student's occurrence with sequence 1 is an ING entry: IAE when acd_especial is 'E', ISE
  // otherwise.
  EXPECT_EQ(count(db(), "select count(*) from academic a where not exists (select 1 from ocorrenc o "
                        "where o.ocor_rga = a.acd_rga and o.ocor_seq = 1 and o.ocor_tipsit = 'ING' "
                        "and o.ocor_sit = case a.acd_especial when 'E' then 'IAE' else 'ISE' end)"), 0);
  // Every occurrence's type and code pair exists in tiposit.
  EXPECT_EQ(count(db(), "select count(*) from ocorrenc o where not exists (select 1 from tiposit t "
                        "where t.ts_tipo = o.ocor_tipsit and t.ts_sigla = o.ocor_sit)"), 0);
  // some of every kind of path: concluded, diploma generated, dropped out, special
  for (const char* sit : {"EXD", "EDI", "DES", "IAE", "CRD"})
    EXPECT_GT(count(db(), QStringLiteral("select count(*) from academic where acd_ocor = '%1'").arg(sit)), 0) << sit;
}

TEST_F(Sample, CodesFollowTheirLayoutsAndCheckDigits) {
  // the rule's own examples
  EXPECT_EQ(areaDigit("01000000"), "3");
  EXPECT_EQ(areaDigit("10101010"), "9");
  // Code 000000000 is left out of the layout check. Every other code is eight digits plus a check
  // digit, and the eight digits are garea, area, sarea and lpesq joined in that order.
  db::Query areas(db(), "select area_cod, area_garea, area_area, area_sarea, area_lpesq from area where area_cod <> '000000000'");
  int n = 0;
  for (const db::Row& r : areas) {
    const QString code = r["AREA_COD"].text();
    // ASSERT stops here on a wrong length, since left(8) and right(1) would otherwise compare the
    // wrong characters.
    ASSERT_EQ(code.size(), 9) << code.toStdString();
    EXPECT_EQ(code.right(1), areaDigit(code.left(8))) << code.toStdString();
    EXPECT_EQ(code.left(8), r["AREA_GAREA"].text() + r["AREA_AREA"].text() + r["AREA_SAREA"].text() + r["AREA_LPESQ"].text());
    ++n;
  }
  // At least 31 area codes must have passed through the loop.
  EXPECT_GT(n, 30);
  // Courses and final works only reference area codes that exist.
  EXPECT_EQ(count(db(), "select count(*) from curso c where not exists (select 1 from area a where a.area_cod = c.cur_area)"), 0);
  EXPECT_EQ(count(db(), "select count(*) from trabalho t where not exists (select 1 from area a where a.area_cod = t.trab_area)"), 0);

  // The course code is 8 characters, starts with its centre and level, and its department belongs
  // to the same centre.
  EXPECT_EQ(count(db(), "select count(*) from curso where char_length(cur_cod) <> 8 "
                        "or substring(cur_cod from 1 for 2) <> cur_cent or substring(cur_cod from 3 for 1) <> cur_nivel "
                        "or not exists (select 1 from depto where dep_cod = cur_depto and dep_cent = cur_cent)"), 0);
  // The courses span nine distinct levels.
  EXPECT_EQ(count(db(), "select count(distinct cur_nivel) from curso"), 9);  // every level that takes courses
  // A discipline code is 11 characters and starts with its course's 8-character code.
  EXPECT_EQ(count(db(), "select count(*) from disciplina where char_length(disc_cod) <> 11 "
                        "or substring(disc_cod from 1 for 8) <> disc_curso"), 0);
  // Every course has area of concentration 00 with that exact name.
  EXPECT_EQ(count(db(), "select count(*) from curso c where not exists (select 1 from curso_areac a "
                        "where a.cra_curso = c.cur_cod and a.cra_areac = '00' and a.cra_nome = 'Área Básica')"), 0);
}

TEST_F(Sample, CpfsAreValidAndPeopleHaveAccentedNames) {
  QStringList cpfs;
  // union all keeps duplicates, so every row's CPF goes through the validity check.
  for (const db::Row& r : db::Query(db(), "select doc_cpf from docente union all select acd_cpf from academic"))
    cpfs << r[0].text();
  ASSERT_GT(cpfs.size(), 300);
  for (const QString& cpf : cpfs) {
    // ASSERT stops on a wrong length before the CPF check runs.
    ASSERT_EQ(cpf.size(), 11) << cpf.toStdString();
    EXPECT_TRUE(data::ValidaCPF(cpf)) << cpf.toStdString();
  }
  // After removing duplicates, the list's size equals teachers plus distinct student CPFs only if
  // no two teachers share a CPF and no teacher shares one with a student.
  cpfs.removeDuplicates();
  // one person per CPF, except the special student later admitted as a regular one (two rows)
  EXPECT_EQ(count(db(), "select count(*) from docente") + count(db(), "select count(distinct acd_cpf) from academic"),
            cpfs.size());
  // Exactly one CPF appears on more than one academic row.
  EXPECT_EQ(count(db(), "select count(*) from academic") - count(db(), "select count(distinct acd_cpf) from academic"), 1);
  // names keep their accents through the ISO 8859-1 database
  EXPECT_GT(count(db(), "select count(*) from academic where acd_nome similar to '%[ÁÉÍÓÚÂÊÔÃÕÇ]%'"), 0);
}

TEST_F(Sample, AccountsOfEveryLevelLogInWithTheGivenPassword) {
  // Each account's stored hash must accept kPassword and reject another password.
  for (const db::Row& r : db::Query(db(), "select user_login, user_senha from usuario")) {
    EXPECT_TRUE(data::verifyPassword(r["USER_SENHA"].text(), kPassword)) << r[0].text().toStdString();
    EXPECT_FALSE(data::verifyPassword(r["USER_SENHA"].text(), "outra1")) << r[0].text().toStdString();
    // The summary names every login.
    EXPECT_TRUE(built->summary.contains(r[0].text())) << r[0].text().toStdString();
  }
  // Active accounts cover all four levels from 1 to 4.
  EXPECT_EQ(count(db(), "select count(distinct user_nivel) from usuario where user_nivel between 1 and 4 "
                        "and user_ativo = 'S'"), 4);
  // levels 3 and 4 see a course list of their own centre or department; the others none
  EXPECT_EQ(count(db(), "select count(*) from usuario u where u.user_nivel >= 3 and not exists "
                        "(select 1 from user_curso where usrc_usuario = u.user_login)"), 0);
  // A level 3 course list stays inside its centre and a level 4 list inside its department. Any
  // entry for levels below 3 is counted as a violation.
  EXPECT_EQ(count(db(), "select count(*) from user_curso uc join usuario u on u.user_login = uc.usrc_usuario "
                        "join curso c on c.cur_cod = uc.usrc_curso where u.user_nivel < 3 "
                        "or (u.user_nivel = 3 and c.cur_cent <> u.user_centro) "
                        "or (u.user_nivel = 4 and c.cur_depto <> u.user_depto)"), 0);
  // At least one level 2 account has rows in rotina.
  EXPECT_GT(count(db(), "select count(*) from rotina r join usuario u on u.user_login = r.rot_usuario "
                        "where u.user_nivel = 2"), 0);
}

TEST_F(Sample, ReportsOneLineSummaryAndProgressPerTableGroup) {
  // The summary must fit on one line.
  EXPECT_FALSE(built->summary.contains('\n'));
  EXPECT_TRUE(built->summary.contains(QStringLiteral("%1 alunos").arg(count(db(), "select count(*) from academic"))))
      << built->summary.toStdString();
  EXPECT_TRUE(built->summary.contains(QStringLiteral("%1 matrículas").arg(count(db(), "select count(*) from hist"))));
  // buildSample reports at least seven progress messages.
  EXPECT_GE(built->progress.size(), 7);
}

TEST_F(Sample, SecondRunOnTheSameDatabaseIsRefusedAndChangesNothing) {
  // Counts taken before the second attempt, compared after it.
  const int students = count(db(), "select count(*) from academic");
  const int accounts = count(db(), "select count(*) from usuario");
  // A build on a database that already has data must throw. The message must contain 'banco
  // vazio'.
  try {
    admin::buildSample(db(), kScale, {});
    FAIL() << "a second sample was built";
  } catch (const std::runtime_error& e) {
    EXPECT_TRUE(QString::fromUtf8(e.what()).contains("banco vazio")) << e.what();
  }
  // The refused run wrote no students or accounts.
  EXPECT_EQ(count(db(), "select count(*) from academic"), students);
  EXPECT_EQ(count(db(), "select count(*) from usuario"), accounts);
}

TEST(SampleRefusals, NoPasswordInTheEnvironmentOrABadOneWritesNothing) {
  testing_support::TempDir tmp;
  db::Database db;
  db::ConnectionParams p;
  p.database = tmp.path("empty.fdb");
  data::createDatabase(db, p, data::SchemaKind::Main);
  // Each case pairs a value for the variable with text the error message must contain.
  const struct {
    const char* password;  // null: unset
    const char* says;
  } cases[] = {{nullptr, "ZEPO_SAMPLE_PASSWORD"}, {"", "ZEPO_SAMPLE_PASSWORD"}, {"com espaço", "letras ou números"},
               {"123456789", "letras ou números"}};
  for (const auto& c : cases) {
    // qputenv changes this process's environment, so each case replaces the previous case's value.
    if (c.password) qputenv("ZEPO_SAMPLE_PASSWORD", c.password);
    else qunsetenv("ZEPO_SAMPLE_PASSWORD");
    try {
      admin::buildSample(db, 0.01, {});
      // ADD_FAILURE instead of FAIL, so the remaining cases still run after one builds.
      ADD_FAILURE() << "built with password " << (c.password ? c.password : "(unset)");
    } catch (const std::runtime_error& e) {
      EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QString::fromUtf8(c.says))) << e.what();
    }
  }
  // After all four refusals, neither centro nor usuario has a row.
  EXPECT_EQ(count(db, "select count(*) from centro"), 0);
  EXPECT_EQ(count(db, "select count(*) from usuario"), 0);
}

TEST_F(Sample, SameScaleGivesTheSameInstitution) {
  // A second build at the same scale, in its own temporary directory.
  const auto again = build(kScale);
  // Each digest is the row count plus a sum of hashes of key columns mod 1000003. Equal strings in
  // both databases mean the same rows, up to hash collisions. coalesce keeps a null column from
  // making the whole concatenation, and that row's hash, null.
  const QStringList digests = {
      "select count(*) || '/' || sum(mod(hash(acd_rga || acd_nome || acd_cpf || acd_ocor || coalesce(acd_areac, '')), 1000003)) from academic",
      "select count(*) || '/' || sum(mod(hash(hst_rga || hst_disc || hst_tiposit || coalesce(hst_nota, -1) || hst_turma), 1000003)) from hist",
      "select count(*) || '/' || sum(mod(hash(doc_cpf || doc_nome), 1000003)) from docente",
      "select count(*) || '/' || sum(mod(hash(lsto_curso || lsto_disc || lsto_ano || lsto_semestre || lsto_turma), 1000003)) from lista_oferta",
  };
  for (const QString& sql : digests)
    EXPECT_EQ(db::Query(again->db, sql).scalar().text(), db::Query(db(), sql).scalar().text()) << sql.toStdString();
}

}  // namespace

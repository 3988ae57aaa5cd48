// Grade entry rules: the situation a grade gives, the refused situations and grades, who may
// receive grades, the change text and queue columns, and the saves on a sample institution
// (change log, campus queue, the exclusion after a failure in specialisation, a row changed
// by another workstation since it was read).
#include "GradeTestSupport.h"
#include "db/Error.h"
#include "students/StudentStore.h"
#include "students/grades/GradeRules.h"

#include <gtest/gtest.h>

using namespace grade_testing;
using namespace students;
using namespace students::grades;

namespace {
// The letter grades as the office ships them, with the bands their descriptions write.
GradeCodes shippedCodes() {
  GradeCodes c{{"APR", "MAT", "REP"}, {"A", "B", "C", "D"}, {}};
  for (const auto& [g, d] : {std::pair{"A", "Excelente (9,0 a 10,0)"}, {"B", "Bom (8,0 a 8,9)"},
                             {"C", "Regular (7,0 a 7,9)"}, {"D", "Insuficiente (0,0 a 6,9)"}})
    c.bands.push_back(*bandOf(g, d));
  return c;
}
const GradeCodes kCodes = shippedCodes();

// An enrolment still open ("MAT") of a student enrolled in a course of the given level
// ("2" master's, "1" specialisation), loaded as the grade screen reads it.
Values openRow(db::Database& db, const QString& level) {
  db::Query q(db, "select first 1 hst_rga, hst_disc, hst_ano, hst_sem from hist, academic, curso "
                  "where hst_rga = acd_rga and hst_curso = cur_cod and hst_tiposit = 'MAT' and acd_tipocor = 'MAT' "
                  "and cur_nivel = :n order by hst_rga, hst_disc");
  q.bind("n", level);
  auto r = q.first();
  if (!r) return {};
  return loadGradeRow(db, (*r)[0].trimmed(), (*r)[1].trimmed(), (*r)[2].toInt(), (*r)[3].toInt());
}

Values typed(const QString& grade, const QString& sit, db::Value faltas = {}, db::Value nota = {}) {
  return {{"HST_CONCEITO", grade}, {"HST_TIPOSIT", sit}, {"HST_FALTAS", faltas}, {"HST_NOTA", nota}};
}

QString keyOf(const Values& r) {
  return QStringList{r.value("HST_RGA").trimmed(), r.value("HST_DISC").trimmed(), r.value("HST_ANOCUR").trimmed(),
                     r.value("HST_SEMCUR").trimmed()}
      .join(" - ");
}
}  // namespace

TEST(GradeRules, SituationFollowsTheGrade) {
  struct Case {
    QString grade, before, after;
  } cases[] = {
      {"D", "MAT", "REP"}, {"D", "APR", "REP"}, {"B", "REP", "APR"}, {"B", "MAT", "APR"}, {"A", "APR", "APR"},
      {"D", "REP", "REP"},
      {"", "MAT", "MAT"},   // no grade keeps the enrolment open
      {" ", "APR", "APR"},  // removing the grade leaves the situation as it is
      {"", "REP", "REP"},
      {"B", "XYZ", "XYZ"},  // a situation chosen by hand is kept (and then checked)
  };
  for (const Case& c : cases) EXPECT_EQ(derivedSituation(c.grade, c.before), c.after) << c.grade.toStdString() << c.before.toStdString();
}

TEST(GradeRules, TypedRowIsNormalisedOrRefused) {
  struct Case {
    QString grade, sit;
    QString message;  // empty: accepted
    QString grade2, sit2;
  } cases[] = {
      {"d", "mat", {}, "D", "REP"},
      {"b", "rep", {}, "B", "APR"},
      {" ", "MAT", {}, {}, "MAT"},   // no grade: stored as the single blank the enrolment writes
      {"", "APR", {}, {}, "APR"},
      {"", "ATA", kInvalidSituation, {}, {}},  // inside "MATAPR...", but no code
      {"", "DSP", kInvalidSituation, {}, {}},  // waivers are recorded elsewhere
      {"", "AT", kInvalidSituation, {}, {}},
      {"", "", kInvalidSituation, {}, {}},
      {"X", "MAT", kInvalidGrade, {}, {}},     // refused and cleared
      {"AB", "MAT", kInvalidGrade, {}, {}},
  };
  for (const Case& c : cases) {
    Values row = typed(c.grade, c.sit);
    const std::string what = (c.grade + "/" + c.sit).toStdString();
    try {
      prepareGrade(row, kCodes);
      EXPECT_TRUE(c.message.isEmpty()) << what << " was accepted";
      EXPECT_EQ(row.value("HST_CONCEITO").text(), c.grade2.isEmpty() ? kNoGrade : c.grade2) << what;
      EXPECT_FALSE(row.value("HST_CONCEITO").isNull()) << what;
      EXPECT_EQ(row.value("HST_TIPOSIT").text(), c.sit2) << what;
    } catch (const GradeRefusal& r) {
      EXPECT_EQ(r.text, c.message) << what;
      if (c.message == kInvalidGrade) {
        EXPECT_TRUE(r.clearGrade);
        EXPECT_EQ(row.value("HST_CONCEITO").text(), kNoGrade) << what;
      }
    }
  }
}

// The bands the descriptions write, the scale they make, a mark outside it refused and a mark
// outside its grade's band asked about.
TEST(GradeRules, MarksWithinTheScaleAndTheGradesBand) {
  const struct {
    QString description;
    QString band;  // "low-high", empty: none
  } bands[] = {{"Excelente (9,0 a 10,0)", "9.0-10.0"}, {"Bom (8,0 à 8,9)", "8.0-8.9"}, {"Insuficiente", ""},
               {"Regular (7 a 7,9)", "7-7.9"},          {"(9,0 a 8,0)", ""}};
  for (const auto& b : bands) {
    const auto got = bandOf("X", b.description);
    EXPECT_EQ(got ? got->low.toString() + "-" + got->high.toString() : QString(), b.band) << b.description.toStdString();
  }
  const QString outside = "Nota inválida! A nota deve estar entre 0,0 e 10,0.";
  EXPECT_EQ(markOutOfScale(kCodes), outside);
  EXPECT_EQ(markOutOfScale(GradeCodes{{"MAT"}, {"A"}, {}}), outside);  // no band written: 0 to 10
  auto asks = [](const QString& mark, const QString& g, const QString& band) {
    return "A nota " + mark + " não corresponde ao conceito " + g + " (" + band + ").\rDeseja gravar assim mesmo?";
  };
  const struct {
    QString grade;
    db::Value nota;
    QString refusal, question;
  } cases[] = {
      {"A", db::Decimal(1200, 2), outside, {}},
      {"", db::Decimal(-50, 2), outside, {}},
      {"", db::Decimal(1001, 2), outside, {}},
      {"", db::Decimal(1000, 2), {}, {}},
      {"A", db::Decimal(1000, 2), {}, {}},
      {"B", db::Decimal(300, 2), {}, asks("3,00", "B", "8,0 a 8,9")},
      {"b", db::Decimal(895, 2), {}, {}},  // 8,9 written: up to 8,99
      {"B", db::Decimal(900, 2), {}, asks("9,00", "B", "8,0 a 8,9")},
      {"D", db::Decimal(699, 2), {}, {}},
      {"D", db::Decimal(700, 2), {}, asks("7,00", "D", "0,0 a 6,9")},
      {"C", db::Value(), {}, {}},               // no mark
      {" ", db::Decimal(300, 2), {}, {}},       // no grade
  };
  for (const auto& k : cases) {
    Values row = typed(k.grade, "MAT", {}, k.nota);
    const std::string what = k.grade.toStdString() + " " + k.nota.text().toStdString();
    try {
      prepareGrade(row, kCodes);
      EXPECT_TRUE(k.refusal.isEmpty()) << what;
      EXPECT_EQ(bandQuestion(row, kCodes), k.question) << what;
    } catch (const GradeRefusal& r) {
      EXPECT_EQ(r.text, k.refusal) << what;
      EXPECT_EQ(r.column, "HST_NOTA") << what;
    }
  }
}

TEST(GradeRules, OnlyEnrolledStudentsReceiveGrades) {
  struct Case {
    QString tipocor, ocor, refusal;
  } cases[] = {
      {"MAT", "CRD", {}},        {"MAT", "ELD", {}},          {"AFA", "MAT", {}},
      {"EXC", "EDI", kConcluded}, {"EXC", "EXD", kNotEnrolled}, {"AFA", "TRA", kNotEnrolled},
      {"ING", "ISE", kNotEnrolled}, {"EXC", "DES", kNotEnrolled},
  };
  for (const Case& c : cases) EXPECT_EQ(editRefusal(c.tipocor, c.ocor), c.refusal) << c.tipocor.toStdString() << c.ocor.toStdString();
}

TEST(GradeRules, ChangeTextAndColumnsInTheirOrder) {
  const Values before{{"HST_CONCEITO", "D"}, {"HST_FALTAS", 2}, {"HST_NOTA", db::Decimal(650, 2)}, {"HST_TIPOSIT", "REP"}};
  Values after = before;
  EXPECT_TRUE(gradeChange(before, after).empty());
  EXPECT_TRUE(gradeChange(Values{{"HST_CONCEITO", " "}}, Values{{"HST_CONCEITO", db::Value()}}).empty());
  after.insert("HST_CONCEITO", "B");
  after.insert("HST_NOTA", db::Decimal(825, 2));
  after.insert("HST_TIPOSIT", "APR");
  GradeChange c = gradeChange(before, after);
  EXPECT_EQ(c.description, "Conceito de: D para B.  Notas de: 6.50 para 8.25.  Situação de: REP para APR. ");
  EXPECT_EQ(c.columns, QStringList({"hst_conceito", "hst_nota", "hst_tiposit"}));
  EXPECT_EQ(c.types, "SNS");
  EXPECT_EQ(c.values, QStringList({"B", "8.25", "APR"}));
  after.insert("HST_FALTAS", 4);
  c = gradeChange(before, after);
  EXPECT_EQ(c.description,
            "Conceito de: D para B.  Faltas de: 2 para 4.  Notas de: 6.50 para 8.25.  Situação de: REP para APR. ");
  EXPECT_EQ(c.types, "SINS");
}

// "D" fails, "B" passes, "D" fails again; each save logs what changed; a save without a change
// logs nothing.
TEST(GradeRules, SavesFollowTheGradeWithTheirLogRows) {
  SampleClient c;
  db::Database& db = c.db();
  Values row = openRow(db, "2");
  ASSERT_FALSE(row.isEmpty());
  const int log0 = lastLog(db);
  const QString key = keyOf(row);
  struct Step {
    QString grade;
    db::Value nota;
    QString sit;
    QString text;
  } steps[] = {
      {"D", db::Decimal(500, 2), "REP", "-> Conceito de:  para D.  Notas de:  para 5.00.  Situação de: MAT para REP. "},
      {"B", db::Decimal(800, 2), "APR", "-> Conceito de: D para B.  Notas de: 5.00 para 8.00.  Situação de: REP para APR. "},
      {"D", db::Decimal(800, 2), "REP", "-> Conceito de: B para D.  Situação de: APR para REP. "},
  };
  for (const Step& s : steps) {
    // (the last "D" keeps the mark of 8,00, outside its band: the clerk confirmed it)
    saveGradeRow(db, c.session, row, typed(s.grade, row.value("HST_TIPOSIT").text(), 1, s.nota), true);
    row = loadGradeRow(db, row.value("HST_RGA").text(), row.value("HST_DISC").text(), row.value("HST_ANO").toInt(),
                       row.value("HST_SEM").toInt());
    EXPECT_EQ(row.value("HST_TIPOSIT").trimmed(), s.sit);
    EXPECT_EQ(row.value("HST_CONCEITO").trimmed(), s.grade);
  }
  // The first save also recorded the absences.
  const QStringList logs = logRows(db, "Hist", log0);
  ASSERT_EQ(logs.size(), 3);
  EXPECT_TRUE(logs[0].startsWith("A|-> Conceito de:  para D.  Faltas de: ")) << logs[0].toStdString();
  EXPECT_TRUE(logs[0].endsWith("Notas de:  para 5.00.  Situação de: MAT para REP. |" + key)) << logs[0].toStdString();
  EXPECT_EQ(logs[1], "A|" + steps[1].text + "|" + key);
  EXPECT_EQ(logs[2], "A|" + steps[2].text + "|" + key);
  // Nothing changed: nothing logged.
  saveGradeRow(db, c.session, row, typed("D", "REP", 1, db::Decimal(800, 2)), true);
  EXPECT_EQ(logRows(db, "Hist", log0).size(), 3);
  // A course outside the campus exchange queues nothing.
  EXPECT_TRUE(queueRows(db, "Hist").isEmpty());
}

TEST(GradeRules, RefusedSaveWritesNothing) {
  SampleClient c;
  db::Database& db = c.db();
  const Values row = openRow(db, "2");
  ASSERT_FALSE(row.isEmpty());
  const int log0 = lastLog(db);
  for (const Values& t : {typed("", "ATA"), typed("", "DSP"), typed("Z", "MAT")})
    EXPECT_THROW(saveGradeRow(db, c.session, row, t), GradeRefusal);
  // A student no longer enrolled.
  db::Query(db, "update academic set acd_tipocor = 'EXC', acd_ocor = 'EDI' where acd_rga = :r")
      .bind("r", row.value("HST_RGA")).exec();
  Values concluded = loadGradeRow(db, row.value("HST_RGA").text(), row.value("HST_DISC").text(),
                                  row.value("HST_ANO").toInt(), row.value("HST_SEM").toInt());
  try {
    saveGradeRow(db, c.session, concluded, typed("A", "MAT"));
    ADD_FAILURE() << "a concluded student received a grade";
  } catch (const GradeRefusal& r) {
    EXPECT_EQ(r.text, kConcluded);
  }
  EXPECT_EQ(one(db, "select hst_tiposit from hist where hst_rga = :r and hst_disc = :d and hst_ano = :a and hst_sem = :s",
                {{"r", row.value("HST_RGA")}, {"d", row.value("HST_DISC")}, {"a", row.value("HST_ANO")}, {"s", row.value("HST_SEM")}}),
            "MAT");
  EXPECT_TRUE(logRows(db, "Hist", log0).isEmpty());
}

// No grade is one blank: saving a row without a grade writes the blank the enrolment writes; a
// row stored without one (null) reads as the same, so saving it unchanged logs nothing. A mark
// outside the scale is refused; one outside its grade's band is saved only once confirmed.
TEST(GradeRules, NoGradeIsTheBlankAndMarksAreChecked) {
  SampleClient c;
  db::Database& db = c.db();
  Values row = openRow(db, "2");
  ASSERT_FALSE(row.isEmpty());
  db::Query(db, "update hist set hst_conceito = null where hst_rga = :r and hst_disc = :d and hst_ano = :a and hst_sem = :s")
      .bind("r", row.value("HST_RGA")).bind("d", row.value("HST_DISC")).bind("a", row.value("HST_ANO"))
      .bind("s", row.value("HST_SEM")).exec();
  const auto reload = [&] {
    return loadGradeRow(db, row.value("HST_RGA").text(), row.value("HST_DISC").text(), row.value("HST_ANO").toInt(),
                        row.value("HST_SEM").toInt());
  };
  const auto storedRow = [&] {
    return one(db, "select '[' || coalesce(hst_conceito, 'null') || ']' || coalesce(cast(hst_nota as varchar(10)), '') || hst_tiposit "
                   "from hist where hst_rga = :r and hst_disc = :d and hst_ano = :a and hst_sem = :s",
               {{"r", row.value("HST_RGA")}, {"d", row.value("HST_DISC")}, {"a", row.value("HST_ANO")}, {"s", row.value("HST_SEM")}});
  };
  row = reload();
  const int log0 = lastLog(db);
  saveGradeRow(db, c.session, row, typed("", "MAT", row.value("HST_FALTAS"), row.value("HST_NOTA")));
  EXPECT_EQ(storedRow(), "[ ]MAT");
  EXPECT_TRUE(logRows(db, "Hist", log0).isEmpty());

  row = reload();
  try {
    saveGradeRow(db, c.session, row, typed("A", "MAT", {}, db::Decimal(1200, 2)));
    ADD_FAILURE() << "a mark of 12 was saved";
  } catch (const GradeRefusal& r) {
    EXPECT_EQ(r.text, "Nota inválida! A nota deve estar entre 0,0 e 10,0.");
  }
  try {
    saveGradeRow(db, c.session, row, typed("B", "MAT", {}, db::Decimal(300, 2)));
    ADD_FAILURE() << "3,00 with B was saved without asking";
  } catch (const GradeRefusal& r) {
    EXPECT_TRUE(r.question);
    EXPECT_TRUE(r.text.startsWith("A nota 3,00 não corresponde ao conceito B")) << r.text.toStdString();
  }
  EXPECT_EQ(storedRow(), "[ ]MAT");
  saveGradeRow(db, c.session, row, typed("B", "MAT", {}, db::Decimal(300, 2)), true);
  EXPECT_EQ(storedRow(), "[B]3.00APR");
}

// A specialisation student failing while the last occurrence is "ERP" of another type is
// excluded ("EXC"/"ERP"); a master's student is not, nor one whose last occurrence is already
// of type "EXC".
TEST(GradeRules, FailureInSpecialisationExcludes) {
  struct Case {
    QString level, lastType;
    bool excluded;
  } cases[] = {{"1", "MAT", true}, {"1", "AFA", true}, {"2", "MAT", false}, {"1", "EXC", false}};
  for (const Case& k : cases) {
    SampleClient fresh;
    db::Database& d = fresh.db();
    const Values row = openRow(d, k.level);
    ASSERT_FALSE(row.isEmpty()) << "no open enrolment at level " << k.level.toStdString();
    const QString rga = row.value("HST_RGA").trimmed();
    const int seq = lastOccurrenceSeq(d, rga) + 1;
    db::Query(d, "insert into ocorrenc (ocor_rga, ocor_seq, ocor_tipsit, ocor_sit, ocor_data) values (:r, :s, :t, 'ERP', current_date)")
        .bind("r", rga).bind("s", seq).bind("t", k.lastType).exec();
    const int log0 = lastLog(d);
    {
      // The trigger is the last occurrence, whatever the student's mirror says.
      data::WriteBracket w(d, fresh.session);
      Values after = row;
      after.insert("HST_CONCEITO", "D");
      after.insert("HST_TIPOSIT", "REP");
      writeGradeEntries(w, fresh.session, row, after);
      w.commit();
    }
    const std::string what = k.level.toStdString() + " " + k.lastType.toStdString();
    const QString last = one(d, "select first 1 ocor_tipsit || '/' || ocor_sit || '/' || ocor_seq from ocorrenc "
                                "where ocor_rga = :r order by ocor_seq desc", {{"r", rga}});
    const QStringList logs = logRows(d, "Ocorrenc", log0);
    if (k.excluded) {
      EXPECT_EQ(last, "EXC/ERP/" + QString::number(seq + 1)) << what;
      EXPECT_EQ(one(d, "select acd_tipocor || '/' || acd_ocor || '/' || acd_seqocor from academic where acd_rga = :r", {{"r", rga}}),
                "EXC/ERP/" + QString::number(seq + 1)) << what;
      EXPECT_EQ(logs, QStringList({"I|EXC - ERP|" + rga + " - " + QString::number(seq + 1)})) << what;
      EXPECT_EQ(one(d, "select ocor_data from ocorrenc where ocor_rga = :r and ocor_seq = :s", {{"r", rga}, {"s", seq + 1}}).left(10),
                fresh.session.dataSessao.toString("dd/MM/yyyy")) << what;
    } else {
      EXPECT_EQ(last, k.lastType + "/ERP/" + QString::number(seq)) << what;
      EXPECT_TRUE(logs.isEmpty()) << what;
    }
  }
}

// A replicated course queues the changed columns of the row ("2" for Hist) and, on an
// exclusion, the new occurrence and the student's mirror.
TEST(GradeRules, ReplicatedCourseQueuesTheChangedColumns) {
  SampleClient c;
  db::Database& db = c.db();
  Values row = openRow(db, "2");
  ASSERT_FALSE(row.isEmpty());
  row.insert("HST_CURSO", "54200001");  // a course of a campus that receives the changes
  Values after = row;
  after.insert("HST_CONCEITO", "A");
  after.insert("HST_FALTAS", 3);
  after.insert("HST_TIPOSIT", "APR");
  const int q0 = lastQueue(db);
  {
    data::WriteBracket w(db, c.session);
    writeGradeEntries(w, c.session, row, after);
    w.commit();
  }
  const QString key = QStringList{row.value("HST_RGA").trimmed(), row.value("HST_DISC").trimmed(),
                                   row.value("HST_ANOCUR").trimmed(), row.value("HST_SEMCUR").trimmed()}.join(";");
  EXPECT_EQ(queueRows(db, "Hist", q0),
            QStringList({"2|hst_rga;hst_disc;hst_anocur;hst_semcur|" + key + "|hst_conceito;hst_faltas;hst_tiposit;|SIS|A;3;APR;"}));
  EXPECT_EQ(one(db, "select centro from atualiza where tabela = 'Hist' and seq > :s", {{"s", q0}}), "54");
}

// Two attachments save the same row: the second, read before the first saved, is told and
// writes nothing; the first one's grade stays.
TEST(GradeRules, ARowChangedSinceReadIsNeverOverwritten) {
  SampleClient c;
  db::Database& db = c.db();
  const Values row = openRow(db, "2");
  ASSERT_FALSE(row.isEmpty());
  data::Connections other(data::SiteConfig::load());
  other.openMain();
  saveGradeRow(db, c.session, row, typed("A", "MAT"));
  const int log0 = lastLog(db);
  try {
    saveGradeRow(other.main(), c.session, row, typed("D", "MAT"));
    ADD_FAILURE() << "the stale row was written";
  } catch (const db::Error& e) {
    EXPECT_EQ(e.condition(), db::Condition::Changed);
  }
  EXPECT_EQ(one(db, "select hst_conceito || hst_tiposit from hist where hst_rga = :r and hst_disc = :d and hst_ano = :a and hst_sem = :s",
                {{"r", row.value("HST_RGA")}, {"d", row.value("HST_DISC")}, {"a", row.value("HST_ANO")}, {"s", row.value("HST_SEM")}}),
            "AAPR");
  EXPECT_TRUE(logRows(db, "Hist", log0).isEmpty());
}

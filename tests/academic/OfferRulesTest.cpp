// Offer lists, timetables, resolutions, recognition acts and partial reports: the rules as tables
// of cases and the writes on a copy of the sample institution.
#include "academic/offers/ContentScreens.h"
#include "academic/offers/OfferRules.h"
#include "academic/offers/RecognitionScreen.h"
#include "db/Decimal.h"
#include "db/Query.h"
#include "OfferTestSupport.h"

#include <gtest/gtest.h>

using namespace academic::offers;
using namespace offer_testing;

namespace {
// The class code is built by classCode from the kind and sequence, so the stored code and sequence
// always agree; every class gets 10 vacancies and module 0.
void insertClass(db::Database& db, const OfferList& l, const QString& disc, const QString& kind, int seq,
                 const QString& ofertada) {
  db::Query q(db, "insert into lista_oferta (lsto_curso, lsto_turano, lsto_tursem, lsto_ano, lsto_semestre, lsto_disc, "
                  "lsto_turma, lsto_seq, lsto_prateorica, lsto_qtde, lsto_modulo, lsto_ofertada, lsto_instituicao) "
                  "values (:c, :ta, :ts, :a, :s, :d, :t, :seq, :k, 10, 0, :o, '01')");
  q.bind("c", l.curso).bind("ta", l.turano).bind("ts", l.tursem).bind("a", l.ano).bind("s", l.semestre)
      .bind("d", disc).bind("t", classCode(kind, seq)).bind("seq", seq).bind("k", kind).bind("o", ofertada);
  q.exec();
}
}  // namespace

// The steps trace the numbering: T gives T1 and P gives P1 because kinds are counted apart; a
// second T gives T2; a T in the waiver list gives T3 because both lists are counted; a P there
// gives P2.
TEST(OfferRules, ClassNumberingCountsBothListsPerKind) {
  SampleClient c;
  const FreeTerm t = freeTerm(c.db());
  ASSERT_FALSE(t.curso.isEmpty());
  const OfferList offer{t.curso, t.turano, t.tursem, t.ano, t.semestre, "S"};
  const OfferList waiver{t.curso, t.turano, t.tursem, t.ano, t.semestre, "N"};
  const QString d = t.discs[0];
  // Each step adds the class it computed; the next step counts over what is stored.
  struct Step {
    const OfferList* list;
    const char* kind;
    const char* expected;
  } steps[] = {{&offer, "T", "T1"}, {&offer, "P", "P1"}, {&offer, "T", "T2"}, {&waiver, "T", "T3"}, {&waiver, "P", "P2"}};
  for (const Step& s : steps) {
    // The sequence is counted over the classes stored for this discipline and kind.
    const int seq = nextClassSequence(c.db(), *s.list, d, s.kind);
    EXPECT_EQ(classCode(s.kind, seq), s.expected);
    // Each class is stored with its own list's offered flag, so the waiver steps write 'N'.
    insertClass(c.db(), *s.list, d, s.kind, seq, s.list->ofertada);
  }
  // Another discipline starts again at 1.
  EXPECT_EQ(nextClassSequence(c.db(), offer, t.discs[1], "T"), 1);
  // The three-character class code holds 99 classes of a kind; the 100th is refused.
  insertClass(c.db(), offer, t.discs[1], "P", 99, "S");
  // With P99 stored, the next sequence would be 100, and the call must throw a runtime_error whose
  // text equals kClassSequenceFull.
  try {
    nextClassSequence(c.db(), offer, t.discs[1], "P");
    ADD_FAILURE() << "class 100 accepted";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(QString::fromStdString(e.what()), kClassSequenceFull);
  }
}

TEST(OfferRules, ClassChecksStopAtTheFirstFailure) {
  // In the case table, message is the first failing rule's text, or empty when the values are
  // accepted.
  struct Case {
    const char* curso;
    Values values;
    const char* message;  // empty: accepted
  } cases[] = {
      {"54200001", {{"LSTO_QTDE", 10}}, "Informe a disciplina!"},
      {"54200001", {{"LSTO_DISC", "00000000001"}, {"LSTO_QTDE", 0}}, "Informe a Qtde de vagas da Turma!"},
      {"54200001", {{"LSTO_DISC", "00000000001"}}, "Informe a Qtde de vagas da Turma!"},
      {"54100001", {{"LSTO_DISC", "00000000001"}, {"LSTO_QTDE", 5}}, "Informe em qual módulo a disciplina será oferecida!"},
      {"54100001", {{"LSTO_DISC", "00000000001"}, {"LSTO_QTDE", 5}, {"LSTO_MODULO", 0}},
       "Informe em qual módulo a disciplina será oferecida!"},  // 0 names no module
      {"54100001", {{"LSTO_DISC", "00000000001"}, {"LSTO_QTDE", 5}, {"LSTO_MODULO", 2}}, ""},
      {"54200001", {{"LSTO_DISC", "00000000001"}, {"LSTO_QTDE", 5}, {"LSTO_MODULO", 0}}, ""},
      {"54200001", {{"LSTO_DISC", "00000000001"}, {"LSTO_QTDE", 1}}, ""},
  };
  // The cases show the order of the checks: the discipline first, then vacancies (missing or 0),
  // then the module. Course 54100001 needs a non-zero module, while 54200001 accepts none.
  for (const Case& k : cases) {
    const auto r = checkClass(k.curso, k.values);
    // The streamed text is evaluated only when the expectation fails, that is when r holds a
    // problem, so r is dereferenced only then.
    if (QString(k.message).isEmpty()) EXPECT_FALSE(r) << r->text.toStdString();
    else {
      ASSERT_TRUE(r) << k.message;
      EXPECT_EQ(r->text, QString::fromUtf8(k.message));
    }
  }
}

TEST(OfferRules, ClassDisciplineMustBeActiveAndInTheCourseStructure) {
  SampleClient c;
  const FreeTerm t = freeTerm(c.db());
  db::Database& db = c.db();
  // A discipline of another course (not in this structure), and an extinct one of this structure.
  const QString other = db::Query(db, "select first 1 disc_cod from disciplina where disc_ativo <> 'I' and not exists "
                                      "(select 1 from est_disc where est_disc = disc_cod and est_curso = :c)")
                            .bind("c", t.curso).scalar().trimmed();
  ASSERT_FALSE(other.isEmpty());
  // Marking discs[1] with 'I' makes it extinct while it stays in the course structure.
  db::Query(db, "update disciplina set disc_ativo = 'I' where disc_cod = :d").bind("d", t.discs[1]).exec();
  struct Case {
    QString disc;
    QString message;
  } cases[] = {
      {"99999999999", "Disciplina não cadastrada!"},
      {t.discs[1], "Esta Disciplina está extinta!\rImpossível incluir na Estrutura."},
      {other, "Esta Disciplina não faz parte da estrutura do curso!"},
      {t.discs[0], ""},
      {QString::number(t.discs[0].toLongLong()), ""},  // typed without its leading zeros
  };
  // The cases cover an unknown code, an extinct discipline, one outside the structure, and a valid
  // code written with and without its leading zeros.
  for (const Case& k : cases) {
    const auto r = checkClassDiscipline(db, t.curso, k.disc);
    if (k.message.isEmpty()) EXPECT_FALSE(r) << k.disc.toStdString();
    else {
      ASSERT_TRUE(r) << k.disc.toStdString();
      EXPECT_EQ(r->text, k.message);
    }
  }
}

// An unchanged record gives an empty text; a changed one lists each change, together with the
// lowercase columns and the new values as text for the update.
TEST(OfferRules, ChangeTextsOfClassAndResolution) {
  const ClassChange none = classChange({{"LSTO_QTDE", 10}, {"LSTO_MODULO", 1}}, {{"LSTO_QTDE", 10}, {"LSTO_MODULO", 1}});
  EXPECT_TRUE(none.text.isEmpty());
  const ClassChange both = classChange({{"LSTO_QTDE", 10}, {"LSTO_MODULO", 1}}, {{"LSTO_QTDE", 12}, {"LSTO_MODULO", 2}});
  EXPECT_EQ(both.text, " qtde Vagas de 10 para 12.  Modulo de 1 para 2. ");
  EXPECT_EQ(both.columns, QStringList({"lsto_qtde", "lsto_modulo"}));
  EXPECT_EQ(both.values, QStringList({"12", "2"}));

  // Only the resolution number and the collegiate approval date change, so the text leaves out
  // INFO_DTRESOLUCAO and shows the dates as dd/MM/yyyy.
  const Values before{{"INFO_RESOLUCAO", "RES 1/2030"}, {"INFO_DTRESOLUCAO", QDate(2030, 2, 1)},
                      {"INFO_DTAPRCOLEG", QDate(2030, 1, 20)}};
  Values after = before;
  after["INFO_RESOLUCAO"] = "RES 2/2030";
  after["INFO_DTAPRCOLEG"] = QDate(2030, 1, 25);
  EXPECT_EQ(resolutionChange(before, after), "Resolução: RES 1/2030 para: RES 2/2030 DtAprColeg: 20/01/2030 para: 25/01/2030");
  EXPECT_TRUE(resolutionChange(before, before).isEmpty());
}

// Each case blanks one field of a full record and expects that field's message.
TEST(OfferRules, TimetableAndResolutionRequiredFields) {
  const Values full{{"HOR_DIASEM", "SEG"}, {"HOR_HORAINI", "08:00"}, {"HOR_DTINI", QDate(2031, 3, 1)}};
  struct Case {
    const char* blank;
    const char* message;
  } timetable[] = {{"HOR_DIASEM", "Informe o dia da Semana!"},
                   {"HOR_HORAINI", "Informe a hora inicial da aula!"},
                   {"HOR_DTINI", "Informe a data de início da aula!"}};
  EXPECT_FALSE(checkTimetable(full));
  for (const Case& k : timetable) {
    Values v = full;
    // A null db::Value stands for a field left blank.
    v[k.blank] = db::Value();
    const auto r = checkTimetable(v);
    ASSERT_TRUE(r) << k.blank;
    EXPECT_EQ(r->text, QString::fromUtf8(k.message));
    // The problem also names the blanked column.
    EXPECT_EQ(r->column, k.blank);
  }
  const Values res{{"INFO_RESOLUCAO", "RES 1"}, {"INFO_DTRESOLUCAO", QDate(2031, 1, 2)}, {"INFO_DTAPRCOLEG", QDate(2031, 1, 1)}};
  const Case resolution[] = {{"INFO_RESOLUCAO", "Informe o número da Resolução!"},
                             {"INFO_DTRESOLUCAO", "Informe a data da Resolução!"},
                             {"INFO_DTAPRCOLEG", "Informe a a data da Aprovação do Colegiado!"}};
  // For resolutions the test checks only the message text, not the column.
  EXPECT_FALSE(checkResolution(res));
  for (const Case& k : resolution) {
    Values v = res;
    v[k.blank] = db::Value();
    const auto r = checkResolution(v);
    ASSERT_TRUE(r) << k.blank;
    EXPECT_EQ(r->text, QString::fromUtf8(k.message));
  }
}

// A professor leaves a class together with the professor's timetable, in one transaction with
// its change-log row; added again, no old timetable comes back.
TEST(OfferRules, ProfessorRemovedWithTimetable) {
  SampleClient c;
  db::Database& db = c.db();
  // A sample class with a professor and timetable rows.
  const auto r = db::Query(db, "select first 1 hor_curso, hor_turano, hor_tursem, hor_ano, hor_sem, hor_disc, hor_turma, "
                               "hor_prof from horario order by hor_curso, hor_ano desc")
                     .first();
  ASSERT_TRUE(r);
  // The key is the list (course, intake year and semester, offer year and semester, offered "S")
  // followed by the discipline and the class.
  const ClassKey k{{(*r)[0].trimmed(), (*r)[1].toInt(), (*r)[2].toInt(), (*r)[3].toInt(), (*r)[4].toInt(), "S"},
                   (*r)[5].trimmed(), (*r)[6].trimmed()};
  const QString prof = (*r)[7].trimmed();
  // This counts only this professor's timetable rows in this class.
  const auto timetable = [&] {
    return c.count("select count(*) from horario where hor_curso = :c and hor_ano = :a and hor_sem = :s and hor_disc = :d "
                   "and hor_turma = :t and hor_prof = :p and hor_turano = :ta and hor_tursem = :ts",
                   {{"c", k.list.curso}, {"a", k.list.ano}, {"s", k.list.semestre}, {"d", k.disc}, {"t", k.turma},
                    {"p", prof}, {"ta", k.list.turano}, {"ts", k.list.tursem}});
  };
  ASSERT_GT(timetable(), 0);
  // These baselines let the test check that exactly one deletion log row is added and that the
  // queue does not grow.
  const int logs = c.count("select count(*) from log where log_tabela = 'prof_disc' and log_tipo = 'E'");
  const int queued = c.count("select count(*) from atualiza");
  removeProfessor(db, c.session, k, prof);
  EXPECT_EQ(timetable(), 0);
  EXPECT_EQ(professorCount(db, k), 0);
  EXPECT_EQ(c.count("select count(*) from log where log_tabela = 'prof_disc' and log_tipo = 'E'"), logs + 1);
  EXPECT_EQ(c.count("select count(*) from atualiza"), queued);  // a course below "54" is not replicated
  // No transaction may be left open after the removal.
  EXPECT_FALSE(db.inTransaction());

  addProfessor(db, c.session, k, prof, db::Decimal(4500, 2));
  EXPECT_EQ(professorCount(db, k), 1);
  // Adding the professor again brings back no lessons, which proves the removal deleted them.
  EXPECT_EQ(timetable(), 0);
  // The insertion log key is the class key text followed by " - " and the CPF.
  EXPECT_EQ(c.count("select count(*) from log where log_tabela = 'prof_disc' and log_tipo = 'I' and log_chave = :k",
                    {{"k", classKeyText(k) + " - " + prof}}),
            1);

  // Checks of a professor row: CPF, a registered professor, hours.
  struct Case {
    QString cpf;
    db::Value hours;
    const char* message;
  } cases[] = {{"", db::Decimal(100, 2), "Informe o professor!"},
               {"00000000000", db::Decimal(100, 2), "Docente não cadastrado!"},
               {prof, db::Value(), "Informe a carga horária total do professor!"}};
  // The cases show the order of the checks: an empty CPF, an unregistered CPF, then missing hours.
  for (const Case& k2 : cases) {
    const auto p = checkProfessor(db, k2.cpf, k2.hours);
    ASSERT_TRUE(p) << k2.message;
    EXPECT_EQ(p->text, QString::fromUtf8(k2.message));
  }
  // A registered professor with hours passes.
  EXPECT_FALSE(checkProfessor(db, prof, db::Decimal(100, 2)));
}

// Every problem is prefixed with "\r" and appended in the order year, act, ordinance, and an empty
// text means the act is valid. Year 2005 is refused and 2006 accepted; an act or ordinance of
// blanks is refused, while "." counts as an ordinance.
TEST(OfferRules, RecognitionActValidationGathersEveryProblemInOrder) {
  struct Case {
    db::Value ano;
    const char* act;
    const char* ordinance;
    const char* text;
  } cases[] = {
      {2006, "RECONHECIDO", "PORTARIA 1", ""},
      {2005, "RECONHECIDO", "PORTARIA 1", "\rAno informado é inválido."},
      {db::Value(), "   ", "", "\rAno informado é inválido.\rReconhecimento informado é inválido.\rPortaria informada é inválido."},
      {2010, "RECONHECIDO", " ", "\rPortaria informada é inválido."},
      {2010, "", ".", "\rReconhecimento informado é inválido."},
  };
  for (const Case& k : cases) {
    const ui::Record v{{"REC_ANO", k.ano}, {"REC_RECONHECIMENTO", k.act}, {"REC_PORTARIA", k.ordinance}};
    EXPECT_EQ(recognitionProblems(v), QString::fromUtf8(k.text));
  }
}

TEST(OfferRules, PartialReportSequenceIsTheHighestPlusOne) {
  SampleClient c;
  db::Database& db = c.db();
  const FreeTerm t = freeTerm(db);
  // Clearing the intake's rows makes the first call see none and give 1.
  db::Query(db, "delete from ativexecutadas where ate_curso = :c and ate_ano = :a and ate_sem = :s")
      .bind("c", t.curso).bind("a", t.turano).bind("s", t.tursem).exec();
  const auto add = [&](int seq) {
    db::Query(db, "insert into ativexecutadas (ate_curso, ate_ano, ate_sem, ate_seq) values (:c, :a, :s, :q)")
        .bind("c", t.curso).bind("a", t.turano).bind("s", t.tursem).bind("q", seq).exec();
  };
  EXPECT_EQ(nextPartialReportSequence(db, t.curso, t.turano, t.tursem), 1);
  add(1);
  add(2);
  // After the delete only sequence 2 is stored, and the result is 3 (highest plus one); counting
  // the rows would have given 2.
  db::Query(db, "delete from ativexecutadas where ate_curso = :c and ate_ano = :a and ate_sem = :s and ate_seq = 1")
      .bind("c", t.curso).bind("a", t.turano).bind("s", t.tursem).exec();
  EXPECT_EQ(nextPartialReportSequence(db, t.curso, t.turano, t.tursem), 3);
  // Another intake class is counted on its own.
  EXPECT_EQ(nextPartialReportSequence(db, t.curso, t.turano + 50, t.tursem), 1);
}

// Replication applies to courses whose code is "54" or greater, with the course's centre.
TEST(OfferRules, ReplicatedCoursesAndTheirQueueKeys) {
  SampleClient c;
  db::Database& db = c.db();
  // A centre, a department and course 54200001 are seeded so that a course at or above "54" exists
  // with a known centre.
  db::Query(db, "insert into centro (cent_cod, cent_nome) values ('54', 'CENTRO 54')").exec();
  db::Query(db, "insert into depto (dep_cent, dep_cod, dep_nome) values ('54', '5401', 'DEPTO 5401')").exec();
  db::Query(db, "insert into curso (cur_cod, cur_nome, cur_cent, cur_depto, cur_nivel, cur_garea, cur_area) "
                "values ('54200001', 'CURSO 54', '54', '5401', '2', '1', '000000000')")
      .exec();
  // The course at or above "54" gets its centre; 01100001 and the one-character "5" get none.
  EXPECT_EQ(replicatedCentre(db, "54200001"), std::optional<QString>("54"));
  EXPECT_EQ(replicatedCentre(db, "01100001"), std::nullopt);
  EXPECT_EQ(replicatedCentre(db, "5"), std::nullopt);

  const ClassKey k{{"54200001", 2020, 1, 2021, 2, "S"}, "54200001001", "T1"};
  // The queue entry names the table, its key columns, one type letter per key column in column
  // order, and the key values as text.
  const data::QueueEntry e = classQueue("1", k, "54");
  EXPECT_EQ(e.tabela, "Lista_oferta");
  EXPECT_EQ(e.keyColumns.join(";"), "lsto_curso;lsto_turano;lsto_tursem;lsto_ano;lsto_semestre;lsto_disc;lsto_turma");
  EXPECT_EQ(e.keyTypes, "SIIIISI");
  EXPECT_EQ(e.keyValues.join(";"), "54200001;2020;1;2021;2;54200001001;T1");
  // The professor entry adds the CPF as an eighth key column.
  const data::QueueEntry p = professorQueue("3", k, "12345678909", "54");
  EXPECT_EQ(p.tabela, "prof_disc");
  EXPECT_EQ(p.keyTypes, "SIIIISIS");
  EXPECT_EQ(p.keyValues.last(), "12345678909");
  // The resolution entry keys on the list alone, with five columns and no discipline or class.
  const data::QueueEntry i = resolutionQueue("2", k.list, "54");
  EXPECT_EQ(i.keyColumns.join(";"), "INFO_CURSO;INFO_TURANO;INFO_TURSEM;INFO_ANO;INFO_SEM");
  EXPECT_EQ(i.keyTypes, "SIIII");
  // The key text joins every key part with " - ".
  EXPECT_EQ(classKeyText(k), "54200001 - 2020 - 1 - 2021 - 2 - 54200001001 - T1");
}

// The write bracket, the change log and the campus queue against a real database.
#include "data/Scope.h"
#include "data/WriteBracket.h"
#include "db/Error.h"
#include "db/Query.h"
#include "support/ScratchDb.h"

#include <QRegularExpression>
#include <QMap>
#include <QSet>
#include <algorithm>
#include <gtest/gtest.h>

using namespace data;

namespace {
int count(db::Database& db, const char* table) {
  return db::Query(db, QString("select count(*) from ") + table).scalar().toInt();
}
Session clerk() {
  Session s;
  s.loginUsuario = "ANA";
  s.dataSessao = QDate(2026, 3, 2);
  return s;
}
}  // namespace

TEST(WriteBracket, AFailedWriteRollsBackLogAndQueueToo) {
  testing_support::ScratchDb s;
  const Session session = clerk();
  {
    WriteBracket w(s.db, session);
    w.exec("insert into uf (uf_sigla, uf_nome) values (:s, :n)", {{"s", "MT"}, {"n", "Mato Grosso"}});
    w.log('I', "Uf", "Mato Grosso", "MT");
    w.enqueue({"1", 1, "", "Uf", {"uf_sigla"}, "S", {"MT"}});
    EXPECT_THROW(w.exec("insert into uf (uf_sigla, uf_nome) values ('MT', 'de novo')"), db::Error);
  }  // not committed
  EXPECT_EQ(count(s.db, "uf where uf_sigla = 'MT'"), 0);
  EXPECT_EQ(count(s.db, "log"), 0);
  EXPECT_EQ(count(s.db, "atualiza"), 0);

  WriteBracket w(s.db, session);
  w.exec("insert into uf (uf_sigla, uf_nome) values ('MT', 'Mato Grosso')");
  w.log('I', "Uf", QString("x").repeated(400), QString("k").repeated(150));  // cut to fit
  w.commit();
  auto row = db::Query(s.db, "select * from log").first();
  ASSERT_TRUE(row);
  EXPECT_EQ((*row)["LOG_OBS"].text().size(), 250);
  EXPECT_EQ((*row)["LOG_CHAVE"].text().size(), 100);
  EXPECT_EQ((*row)["LOG_LOGIN"].text(), "ANA");
  EXPECT_EQ((*row)["LOG_COD"].toInt(), 2);  // 1 went with the rolled-back save
  EXPECT_TRUE(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d$").match((*row)["LOG_HORA"].text()).hasMatch())
      << (*row)["LOG_HORA"].text().toStdString();
}

TEST(WriteBracket, LogTimeHasTwoDigitsPerPart) {
  EXPECT_EQ(logTimeText(QTime(9, 5, 7)), "09:05:07");
  EXPECT_EQ(logTimeText(QTime(22, 4, 19)), "22:04:19");
  EXPECT_EQ(logTimeText(QTime(0, 0, 0)), "00:00:00");
}

// A workstation holding a long save open never makes another one's log row wait or fail; the
// numbers never repeat, and a save that rolled back leaves its number unused.
TEST(WriteBracket, LogNumbersNeverRepeatNorWaitOnAnOpenSave) {
  testing_support::ScratchDb s;
  const Session session = clerk();
  const int year = DataServidor(s.db).date().year();
  // rows written before the counter existed: the year's numbering goes on after them
  db::Query(s.db, "insert into log (log_ano, log_cod, log_tipo) values (:a, 41, 'I')").bind("a", year).exec();
  db::Query(s.db, "insert into log (log_ano, log_cod, log_tipo) values (:a, 90, 'I')").bind("a", year - 1).exec();

  db::Database other;
  other.attach(s.params);
  WriteBracket longSave(s.db, session);
  longSave.log('A', "Curso", "aberto", "1");  // not committed while the other one logs
  {
    WriteBracket quick(other, session);
    quick.log('I', "Uf", "outro", "2");
    quick.commit();
  }
  {
    WriteBracket failed(other, session);
    failed.log('E', "Uf", "desfeito", "3");
  }  // rolled back
  {
    WriteBracket after(other, session);
    after.log('I', "Uf", "depois", "4");
    after.commit();
  }
  longSave.commit();

  QMap<QString, int> numbers;
  db::Query q(s.db, "select log_chave, log_cod from log where log_ano = :a and log_chave is not null");
  q.bind("a", year);
  for (const db::Row& r : q) numbers.insert(r[0].trimmed(), r[1].toInt());
  // Numbered as each save is written: the long save last.
  ASSERT_EQ(numbers.size(), 3);
  EXPECT_EQ(numbers["2"], 42);
  EXPECT_EQ(numbers["4"], 44);  // 43 went with the rolled-back save
  EXPECT_EQ(numbers["1"], 45);
}

// A run numbers its change-log and queue rows in one step each, not one committed counter
// transaction per row: the rows keep the order they were written in, consecutive numbers, and
// a run that rolls back leaves its numbers unused.
TEST(WriteBracket, ARunTakesItsNumbersInOneStep) {
  testing_support::ScratchDb s;
  const Session session = clerk();
  const int year = DataServidor(s.db).date().year();
  auto nextTransaction = [&] {
    return db::Query(s.db, "select mon$next_transaction from mon$database").scalar().toInt64();
  };
  const int rows = 300;
  {
    WriteBracket failed(s.db, session);
    for (int i = 0; i < 3; ++i) {
      failed.log('I', "Hist", "desfeito", QString::number(i));
      failed.enqueue({"1", 2, "54", "uf", {"uf_sigla"}, "S", {QString::number(i)}});
    }
  }  // rolled back: its three numbers of each kind are gone
  const qint64 before = nextTransaction();
  {
    WriteBracket run(s.db, session);
    for (int i = 0; i < rows; ++i) {
      run.log('I', "Hist", "Matrícula por Curso", QString::number(i));
      run.enqueue({"1", 2, "54", "uf", {"uf_sigla"}, "S", {QString::number(i)}});
    }
    run.commit();
  }
  EXPECT_LT(nextTransaction() - before, 20);
  QList<int> logOrder, queueOrder;
  db::Query logs(s.db, "select log_chave, log_cod from log where log_ano = :a order by log_cod");
  logs.bind("a", year);
  for (const db::Row& r : logs) {
    logOrder << r[0].trimmed().toInt();
    EXPECT_EQ(r[1].toInt(), 4 + r[0].trimmed().toInt());
  }
  db::Query queue(s.db, "select valorchave, seq from atualiza where ano = 2026 order by seq");
  for (const db::Row& r : queue) {
    queueOrder << r[0].trimmed().toInt();
    EXPECT_EQ(r[1].toInt(), 4 + r[0].trimmed().toInt());
  }
  EXPECT_EQ(logOrder.size(), rows);
  EXPECT_EQ(queueOrder.size(), rows);
  EXPECT_TRUE(std::is_sorted(logOrder.begin(), logOrder.end()));
  EXPECT_TRUE(std::is_sorted(queueOrder.begin(), queueOrder.end()));
}

// The queue rows as the campus installations read them.
TEST(WriteBracket, QueueRowsAreWrittenAsTheCampusesReadThem) {
  struct Case {
    const char* what;
    QueueEntry entry;
    QueueTexts expected;
  };
  const Case cases[] = {
      {"a change: each list of columns and values ends with \";\"",
       {"2", 2, "54", "Curso", {"Cur_cod"}, "S", {"54200001"}, {"Cur_nome", "Cur_ativo"}, "SS", {"Química", "S"}},
       {"Cur_cod", "S", "54200001", "Cur_nome;Cur_ativo;", "SS", "Química;S;"}},
      {"an insert has no columns",
       {"1", 2, "54", "Curso_areac", {"Cra_curso", "cra_areac"}, "SS", {"54200001", "01"}},
       {"Cra_curso;cra_areac", "SS", "54200001;01", "", "", ""}},
      {"a key list keeps the blanks it is written with",
       {"2", 2, "54", "DespPrev", {"Dp_curso", "Dp_anoturma", "Dp_semturma", "Dp_seq"}, "SIII",
        {"54100001", "2024", "1", "3"}, {"DP_VALOR"}, "I", {"10,50"}},
       {"Dp_curso; Dp_anoturma; Dp_semturma; Dp_seq", "SIII", "54100001;2024;1;3", "DP_VALOR;", "I", "10,50;"}},
      {"an enrolment by the student's intake class",
       {"2", 2, "54", "Hist", {"hst_rga", "hst_disc", "hst_anocur", "hst_semcur"}, "SSII",
        {"2024154200001001", "54200001001", "2024", "1"}, {"hst_disc"}, "S", {"54200001002"}},
       {"hst_rga;hst_disc;hst_anocur;hst_semcur", "SSII", "2024154200001001;54200001001;2024;1", "hst_disc;", "S",
        "54200001002;"}},
      {"a value holding the separator keeps its escape, then the list's end",
       {"2", 2, "54", "Curso", {"Cur_cod"}, "S", {"54200001"}, {"Cur_end"}, "S", {"Rua A; 5"}},
       {"Cur_cod", "S", "54200001", "Cur_end;", "S", "Rua A\\; 5;"}},
  };
  for (const Case& c : cases) {
    const QueueTexts t = campusQueueTexts(c.entry);
    EXPECT_EQ(t.chave, c.expected.chave) << c.what;
    EXPECT_EQ(t.tipoChave, c.expected.tipoChave) << c.what;
    EXPECT_EQ(t.valorChave, c.expected.valorChave) << c.what;
    EXPECT_EQ(t.campo, c.expected.campo) << c.what;
    EXPECT_EQ(t.tipoCampo, c.expected.tipoCampo) << c.what;
    EXPECT_EQ(t.valorCampo, c.expected.valorCampo) << c.what;
  }
  // Another key for an enrolment would reach the campuses as a row they cannot find.
  const QueueEntry byTerm{"2", 2, "54", "Hist", {"hst_rga", "hst_disc", "hst_ano", "hst_sem"}, "SSII",
                          {"2024154200001001", "54200001001", "2025", "1"}};
  EXPECT_THROW(campusQueueTexts(byTerm), std::logic_error);

  // What is stored is what the campuses read; a refused row fails the save.
  testing_support::ScratchDb s;
  const Session session = clerk();
  {
    WriteBracket w(s.db, session);
    w.enqueue(cases[2].entry);
    w.commit();
  }
  auto row = db::Query(s.db, "select chave, valorchave, campo, tipocampo, valorcampo from atualiza").first();
  ASSERT_TRUE(row);
  EXPECT_EQ((*row)[0].text(), "Dp_curso; Dp_anoturma; Dp_semturma; Dp_seq");
  EXPECT_EQ((*row)[1].text(), "54100001;2024;1;3");
  EXPECT_EQ((*row)[2].text(), "DP_VALOR;");
  EXPECT_EQ((*row)[3].text(), "I");
  EXPECT_EQ((*row)[4].text(), "10,50;");
  WriteBracket w(s.db, session);
  try {
    w.enqueue(byTerm);
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "houve problema para atualização da Base de Dados !");
  }
}

TEST(WriteBracket, QueueValuesKeepTheirColumnsWhenTheyHoldTheSeparator) {
  const QStringList values = {"Rua A; nº 5", "C:\\dados\\", "", "fim"};
  const QString joined = joinQueueValues(values);
  EXPECT_EQ(splitQueueValues(joined), values);
}

TEST(WriteBracket, TwoConnectionsQueueingAtOnceGetDifferentNumbers) {
  testing_support::ScratchDb s;
  db::Database other;
  other.attach(s.params);
  const Session session = clerk();
  WriteBracket a(s.db, session);
  WriteBracket b(other, session);
  a.enqueue({"1", 2, "54", "uf", {"uf_sigla"}, "S", {"AA"}});
  b.enqueue({"1", 2, "54", "uf", {"uf_sigla"}, "S", {"BB"}});  // a has not committed yet
  a.enqueue({"2", 2, "54", "uf", {"uf_sigla"}, "S", {"AA"}, {"uf_nome"}, "S", {"x;y"}});
  b.commit();
  a.commit();
  QList<int> seqs;
  db::Query q(s.db, "select seq from atualiza where ano = 2026 order by seq");
  for (const db::Row& r : q) seqs << r[0].toInt();
  ASSERT_EQ(seqs.size(), 3);
  EXPECT_EQ(QSet<int>(seqs.begin(), seqs.end()).size(), 3);
  // a number of a write that rolled back is not reused
  {
    WriteBracket c(s.db, session);
    c.enqueue({"3", 2, "54", "uf", {"uf_sigla"}, "S", {"CC"}});
  }
  WriteBracket d(s.db, session);
  d.enqueue({"3", 2, "54", "uf", {"uf_sigla"}, "S", {"DD"}});
  d.commit();
  EXPECT_GT(db::Query(s.db, "select max(seq) from atualiza").scalar().toInt(), seqs.last());
}

// A queue row the database refuses (the year's counter held by another workstation's open
// transaction) fails the save with the queue's text and the database's condition, and nothing of
// the save stays.
TEST(WriteBracket, AQueueWriteTheDatabaseRefusesKeepsItsCondition) {
  testing_support::ScratchDb s;
  const Session session = clerk();
  {
    WriteBracket first(s.db, session);
    first.enqueue({"1", 2, "54", "uf", {"uf_sigla"}, "S", {"AA"}});
    first.commit();  // the year's counter row exists
  }
  db::Database other;
  other.attach(s.params);
  db::Transaction holding(other);
  db::Query(other, "update atualiza_seq set seq = seq where ano = 2026").exec();

  try {
    WriteBracket w(s.db, session);
    w.log('I', "Uf", "Mato Grosso", "MT");
    w.enqueue({"1", 2, "54", "uf", {"uf_sigla"}, "S", {"MT"}});
    w.commit();
    ADD_FAILURE() << "the save went through a held counter";
  } catch (const db::Error& e) {
    EXPECT_EQ(e.condition(), db::Condition::Locked);
    EXPECT_EQ(e.message(), "houve problema para atualização da Base de Dados !");
  }
  holding.rollback();
  EXPECT_EQ(count(s.db, "atualiza"), 1);
  EXPECT_EQ(count(s.db, "log"), 0);
}

TEST(Scope, ConditionsByLevelAndCourseList) {
  testing_support::ScratchDb s;
  for (auto [cent, depto] : {std::pair{"06", "0601"}, {"06", "0602"}, {"07", "0701"}}) {
    db::Query(s.db, "update or insert into centro (cent_cod, cent_nome) values (:c, 'Centro')").bind("c", cent).exec();
    db::Query(s.db, "insert into depto (dep_cent, dep_cod, dep_nome) values (:c, :d, 'Departamento')")
        .bind("c", cent).bind("d", depto).exec();
  }
  for (auto [cod, cent, depto, nivel] : {std::tuple{"06200001", "06", "0601", "2"}, {"06100002", "06", "0602", "1"},
                                        {"07200003", "07", "0701", "2"}})
    db::Query(s.db, "insert into curso (cur_cod, cur_nome, cur_cent, cur_depto, cur_nivel, cur_garea, cur_area) "
                    "values (:c, 'Curso', :ce, :d, :n, '01', '000000000')")
        .bind("c", cod).bind("ce", cent).bind("d", depto).bind("n", nivel).exec();
  struct Case {
    int level;
    QString nivCurso, centre, dept;
    QStringList list;
    int expected;
  } cases[] = {
      {0, "0", "", "", {}, 3}, {1, "0", "06", "", {}, 3}, {2, "2", "", "", {}, 2},
      {3, "0", "06", "", {}, 2}, {3, "2", "06", "", {}, 1}, {4, "0", "06", "0602", {}, 1},
      {3, "0", "06", "", {"07200003", "06100002"}, 2},  // the list wins over the centre
      {2, "0", "", "", {"06200001"}, 1},
  };
  for (const auto& c : cases) {
    Session ses;
    ses.nivelUsuario = c.level;
    ses.nivCursoUsuario = c.nivCurso;
    ses.centroUsuario = c.centre;
    ses.deptoUsuario = c.dept;
    ses.cursosUsuario = c.list;
    const Scope scope = Scope::courses(ses);
    db::Query q(s.db, "select count(*) from curso where 1 = 1" + scope.sql());
    scope.bindTo(q);
    EXPECT_EQ(q.scalar().toInt(), c.expected) << "level " << c.level << scope.sql().toStdString();
  }
}

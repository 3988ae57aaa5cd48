// Disciplines and the discipline structure without screens: the rules as tables of cases, and the
// writes (codes, transfer) on a scratch database, two attachments saving at once included.
#include "academic/disciplines/DisciplineRules.h"
#include "academic/disciplines/DisciplineStore.h"
#include "db/Error.h"
#include "data/ops/CourseLookups.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "support/GuiHelpers.h"
#include "support/Rows.h"

#include <gtest/gtest.h>

using namespace academic;
using namespace academic::disciplines;
using namespace testing_support;

namespace {
const QString C = "54200001";  // replicated (centre 54)
const QString L = "06200001";  // not replicated

// A course of centre `cod.left(2)` in department cent + "01", with its areas.
void course(db::Database& db, const QString& cod, const QStringList& areas) {
  const QString cent = cod.left(2), dep = cent + "01";
  exec(db, "merge into centro using rdb$database on cent_cod = :c when not matched then "
           "insert (cent_cod, cent_nome) values (:c, 'CENTRO')", {{"c", cent}});
  exec(db, "merge into depto using rdb$database on dep_cod = :d when not matched then "
           "insert (dep_cent, dep_cod, dep_nome, dep_sigla) values (:c, :d, 'DEPTO', 'DEP')", {{"c", cent}, {"d", dep}});
  exec(db, "insert into curso (cur_cod, cur_nome, cur_cent, cur_depto, cur_nivel, cur_garea, cur_area) "
           "values (:c, 'CURSO', :cent, :dep, '2', '1', '000000000')", {{"c", cod}, {"cent", cent}, {"dep", dep}});
  for (const QString& a : areas)
    exec(db, "insert into curso_areac (cra_curso, cra_areac, cra_nome, cra_sit, cra_ano, cra_semestre) "
             "values (:c, :a, :n, 'S', 2020, 1)", {{"c", cod}, {"a", a}, {"n", "AREA " + a}});
}

void discipline(db::Database& db, const QString& cod, const QString& nome, const QString& ativo = "A", int ch = 60) {
  exec(db, "insert into disciplina (disc_cod, disc_curso, disc_depto, disc_centro, disc_nome, disc_ch, disc_ativo) "
           "values (:c, :cur, :dep, :cent, :n, :ch, :a)",
       {{"c", cod}, {"cur", cod.left(8)}, {"dep", cod.left(2) + "01"}, {"cent", cod.left(2)}, {"n", nome}, {"ch", ch},
        {"a", ativo}});
}

Values newDiscipline(const QString& curso, const QString& nome, int ch = 60) {
  return {{"DISC_CURSO", curso}, {"DISC_NOME", nome},           {"DISC_CH", ch},
          {"DISC_ATIVO", "A"},   {"DISC_DEPTO", curso.left(2) + "01"}, {"DISC_CENTRO", curso.left(2)}};
}

QStringList codes(const std::vector<db::Row>& rows, const char* column) {
  QStringList list;
  for (const db::Row& r : rows) list << r[column].trimmed();
  return list;
}
}  // namespace

TEST(DisciplineRules, CodesFollowTheCourseHighestUpTo999) {
  struct Case {
    const char* highest;
    const char* next;
  } cases[] = {
      {"", "54200001001"},             // the course's first discipline
      {"54200001009", "54200001010"},
      {"54200001998", "54200001999"},
      {"54200001999", ""},             // the 1000th has no code
  };
  for (const Case& c : cases) EXPECT_EQ(nextCode(C, c.highest), c.next) << c.highest;
  EXPECT_EQ(codeFor(C, 1000), "");
  EXPECT_EQ(codeFor(C, 0), "");
  EXPECT_EQ(padCourse(" 6200001"), "06200001");
  EXPECT_EQ(padDiscipline("6200001001"), "06200001001");
  EXPECT_EQ(padDiscipline(" "), "");
}

TEST(DisciplineRules, SaveChecksInOrder) {
  struct Case {
    const char* column;
    db::Value value;
    const char* message;
    const char* focus;
  } cases[] = {
      {"DISC_CURSO", db::Value(), "Curso deve ser Informado !", "DISC_CURSO"},
      {"DISC_NOME", " ", "Descrição do Departamento deve ser Informada !", "DISC_NOME"},
      {"DISC_CH", 0, "Informe a carga horária da disciplina!", "DISC_CH"},
      {"DISC_CH", db::Value(), "Informe a carga horária da disciplina!", "DISC_CH"},
      {"DISC_ATIVO", db::Value(), "Situação da Disciplina deve ser Informada !", "DISC_ATIVO"},
      {"DISC_ATIVO", "X", "Situação da Disciplina Inválida !", "DISC_ATIVO"},  // never saved
  };
  for (const Case& c : cases) {
    Values v = newDiscipline(C, "ESTATÍSTICA");
    v[c.column] = c.value;
    const auto r = checkDiscipline(v);
    ASSERT_TRUE(r) << c.message;
    EXPECT_EQ(r->text, QString::fromUtf8(c.message));
    EXPECT_EQ(r->column, c.focus);
  }
  EXPECT_FALSE(checkDiscipline(newDiscipline(C, "ESTATÍSTICA")));
  EXPECT_EQ(situationRefusal("i"), kBadSituation);
  EXPECT_EQ(situationRefusal("I"), "");
  EXPECT_EQ(situationRefusal(""), "");

  Values row = newStructureRow(C, "01", QDate(2024, 3, 1));
  row["EST_DISC"] = C + "001";
  EXPECT_FALSE(checkStructureRow(row));
  EXPECT_EQ(row["EST_CENTRO"].text(), "54");
  EXPECT_EQ(row["EST_DTFIM"].date(), QDate(9999, 1, 1));
  row["EST_MODALIDADE"] = db::Value();
  EXPECT_EQ(checkStructureRow(row)->text, "Tipo de Disciplina deve ser preenchido!");
  row["EST_DISC"] = db::Value();
  EXPECT_EQ(checkStructureRow(row)->text, "Disciplina deve ser preenchida!");
}

// The workload of a saved discipline changes only for the system administrator, whatever path the
// value came by; other columns and an unchanged workload pass at every level.
TEST(DisciplineRules, OnlyLevelZeroChangesASavedWorkload) {
  const Values before = {{"DISC_CH", 60}, {"DISC_NOME", "ESTATÍSTICA"}};
  struct Case {
    int level;
    Values after;
    bool refused;
  } cases[] = {
      {0, {{"DISC_CH", 90}, {"DISC_NOME", "ESTATÍSTICA"}}, false},
      {1, {{"DISC_CH", 90}, {"DISC_NOME", "ESTATÍSTICA"}}, true},
      {2, {{"DISC_CH", 61}, {"DISC_NOME", "ESTATÍSTICA"}}, true},
      {4, {{"DISC_CH", db::Value()}, {"DISC_NOME", "ESTATÍSTICA"}}, true},
      {2, {{"DISC_CH", 60}, {"DISC_NOME", "ESTATÍSTICA II"}}, false},
      {3, {{"DISC_CH", 60}, {"DISC_NOME", "ESTATÍSTICA"}}, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.level);
    const auto r = checkWorkloadChange(k.level, before, k.after);
    EXPECT_EQ(r.has_value(), k.refused);
    if (r) {
      EXPECT_EQ(r->text, kWorkloadLocked);
      EXPECT_EQ(r->column, "DISC_CH");
    }
  }
}

TEST(DisciplineRules, ChangeTextsAndQueueEntries) {
  Values before = newDiscipline(C, "ESTATÍSTICA", 60), after = before;
  after["DISC_NOME"] = "ESTATÍSTICA I";
  after["DISC_CH"] = 45;
  const Change d = disciplineChange(before, after);
  EXPECT_EQ(d.text, " Disc de ESTATÍSTICA para ESTATÍSTICA I. C.H. de 60 para 45. ");
  EXPECT_EQ(d.columns, QStringList({"Disc_nome", "Disc_ch"}));
  EXPECT_EQ(d.types, "SI");
  EXPECT_EQ(d.values, QStringList({"ESTATÍSTICA I", "45"}));
  EXPECT_TRUE(disciplineChange(before, before).empty());

  Values sb = newStructureRow(C, "01", QDate(2024, 3, 1)), sa = sb;
  sa["EST_SIT"] = "I";
  sa["EST_DTFIM"] = QDate(2024, 6, 30);
  sa["EST_MODALIDADE"] = "OPT";
  const Change s = structureChange(sb, sa);
  EXPECT_EQ(s.text, " Situação da Disc. para I. Tipo de OBR para OPT. Dt.Ini de  01/01/9999 para 30/06/2024. ");
  EXPECT_EQ(s.columns, QStringList({"Est_Sit", "Est_modalidade", "Est_dtfim"}));
  EXPECT_EQ(s.types, "SSD");
  // a stored timestamp and the typed date of the same day are no change
  sa = sb;
  sa["EST_DTINI"] = QDateTime(QDate(2024, 3, 1), QTime(0, 0));
  EXPECT_TRUE(structureChange(sb, sa).empty());

  EXPECT_FALSE(disciplineQueue("1", L + "001"));
  const auto q = disciplineQueue("3", C + "001");
  ASSERT_TRUE(q);
  EXPECT_EQ(q->centro, "54");
  EXPECT_EQ(q->tabela, "Disciplina");
  EXPECT_EQ(q->keyColumns, QStringList{"Disc_cod"});
  const auto e = structureQueue("1", C, C + "001", "01");
  ASSERT_TRUE(e);
  EXPECT_EQ(e->tabela, "Est_Disc");
  EXPECT_EQ(e->keyColumns, QStringList({"Est_curso", "est_disc", "est_areac"}));
  EXPECT_EQ(e->keyTypes, "SSS");
  EXPECT_EQ(e->keyValues, QStringList({C, C + "001", "01"}));
  EXPECT_EQ(structureLogKey(C, C + "001"), "CURSO: 54200001 DISC.: 54200001001");
  EXPECT_EQ(transferLogKey(C, C + "001", "01"), "54200001 - 54200001001 - 01");
}

TEST(DisciplineRules, AnInactiveRowKeepsTheDateItWasMadeInactiveOn) {
  const QDate today(2024, 8, 1), then(2024, 5, 10), open(9999, 1, 1);
  struct Case {
    const char* before;
    const char* after;
    QDate end, expected;
  } cases[] = {
      {"A", "I", open, today},  // made inactive now
      {"", "I", open, today},   // a new row saved inactive
      {"I", "I", then, then},   // a later save of an inactive row
      {"A", "A", open, open},
      {"I", "A", then, then},
  };
  for (const Case& c : cases)
    EXPECT_EQ(structureEndDate(c.before, c.after, c.end, today), c.expected) << c.before << c.after;
}

// A discipline code typed without its leading zeros is completed, as the help says, wherever a
// typed code is looked up; a code that names no discipline is still refused.
TEST(DisciplineStore, ACodeTypedWithoutItsLeadingZerosIsCompleted) {
  ClientOnScratch c;
  db::Database& db = c.db();
  course(db, L, {"00"});
  discipline(db, L + "001", "ÁLGEBRA");
  const struct {
    const char* typed;
    QString refusal;
  } cases[] = {{"06200001001", ""}, {"6200001001", ""}, {"6200001999", kUnknownDiscipline}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.typed);
    EXPECT_EQ(structureEntryRefusal(db, c.session, L, k.typed), k.refusal);
  }
  EXPECT_EQ(data::ops::completeDisciplineCode(" 6200001001 "), "06200001001");
  EXPECT_EQ(data::ops::completeDisciplineCode(""), "");
}

TEST(DisciplineStore, CodesNamesAndTheLastCode) {
  ClientOnScratch c;
  db::Database& db = c.db();
  course(db, C, {"00"});
  EXPECT_EQ(addDiscipline(db, c.session, newDiscipline(C, "ESTATÍSTICA")), C + "001");
  EXPECT_EQ(addDiscipline(db, c.session, newDiscipline(C, "CÁLCULO")), C + "002");
  EXPECT_EQ(count(db, "select count(*) from log where log_tipo = 'I' and log_tabela = 'Disciplina' "
                      "and log_chave = '54200001002'"), 1);
  EXPECT_EQ(count(db, "select count(*) from atualiza where tipo = '1' and tabela = 'Disciplina' "
                      "and valorchave = '54200001002'"), 1);

  // the same name is refused with the same workload only (accents and case do not tell names apart)
  Values same = newDiscipline(C, "estatistica");
  EXPECT_TRUE(sameNameAndHours(db, same));
  same["DISC_CH"] = 45;
  EXPECT_FALSE(sameNameAndHours(db, same));
  Values itself = newDiscipline(C, "ESTATÍSTICA");
  itself["DISC_COD"] = C + "001";
  EXPECT_FALSE(sameNameAndHours(db, itself));

  // the 1000th discipline is refused and leaves nothing behind
  discipline(db, C + "999", "ÚLTIMA");
  const int logs = count(db, "select count(*) from log");
  try {
    addDiscipline(db, c.session, newDiscipline(C, "MAIS UMA"));
    ADD_FAILURE() << "the 1000th discipline was saved";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(QString::fromStdString(e.what()), kNoCodeLeft);
  }
  EXPECT_EQ(count(db, "select count(*) from disciplina where disc_curso = '54200001'"), 3);
  EXPECT_EQ(count(db, "select count(*) from log"), logs);
}

TEST(DisciplineStore, TwoAttachmentsAddingToOneCourseAtOnceBothSucceed) {
  ScratchDb s;
  course(s.db, C, {"00"});
  discipline(s.db, C + "004", "EXISTENTE");
  db::Database other;
  other.attach(s.params);
  Values first = newDiscipline(C, "PRIMEIRA"), second = newDiscipline(C, "SEGUNDA");
  QString a, b;
  {
    db::Transaction ta(s.db);
    a = insertDiscipline(s.db, first);  // not committed yet when the other one saves
    db::Transaction tb(other);
    b = insertDiscipline(other, second);
    tb.commit();
    ta.commit();
  }
  EXPECT_EQ(a, C + "005");
  EXPECT_EQ(b, C + "006");
  EXPECT_EQ(count(s.db, "select count(*) from disciplina where disc_nome in ('PRIMEIRA', 'SEGUNDA')"), 2);
  // a code saved by another workstation after this one read the highest is skipped too
  db::Transaction t(s.db);
  discipline(other, C + "007", "GRAVADA AGORA");  // commits at once, in the other attachment
  Values third = newDiscipline(C, "TERCEIRA");
  third["DISC_COD"] = C + "007";
  EXPECT_EQ(insertDiscipline(s.db, third), C + "008");
  t.commit();
}

TEST(DisciplineStore, TransferPutsInAndTakesOutInOneWrite) {
  ClientOnScratch c;
  db::Database& db = c.db();
  course(db, C, {"00", "01"});
  discipline(db, C + "001", "ÁLGEBRA");
  discipline(db, C + "002", "BIOLOGIA");
  discipline(db, C + "003", "CÁLCULO ANTIGO", "I");  // extinct
  discipline(db, C + "004", "DIDÁTICA");
  exec(db, "insert into est_disc (est_curso, est_areac, est_disc, est_sit) values (:c, '01', :d, 'A')",
       {{"c", C}, {"d", C + "004"}});

  // the extinct one is never offered; one already in the area is offered for another area only
  EXPECT_EQ(codes(availableForTransfer(db, C, "01"), "DISC_COD"), QStringList({C + "001", C + "002"}));
  EXPECT_EQ(codes(availableForTransfer(db, C, "00"), "DISC_COD"), QStringList({C + "001", C + "002", C + "004"}));

  // an extinct discipline in the list refuses the whole transfer
  TransferSettings s;
  s.modalidade = "OPT";
  s.notObr = "N";
  s.dtIni = QDate(2024, 3, 1);
  EXPECT_THROW(transfer(db, c.session, C, "01", {C + "001", C + "003"}, s), std::runtime_error);
  EXPECT_EQ(count(db, "select count(*) from est_disc where est_areac = '01'"), 1);
  EXPECT_EQ(count(db, "select count(*) from log"), 0);

  transfer(db, c.session, C, "01", {C + "001", C + "002"}, s);
  EXPECT_EQ(count(db, "select count(*) from est_disc where est_curso = '54200001' and est_areac = '01' "
                      "and est_modalidade = 'OPT' and est_notobr = 'N' and est_frqobr = 'S' and est_sit = 'A' "
                      "and est_centro = '54' and est_dtini = '2024-03-01' and est_dtfim = '9999-01-01'"), 2);
  EXPECT_EQ(count(db, "select count(*) from log where log_tipo = 'I' and log_tabela = 'Est_Disc' "
                      "and log_obs = 'Transferência automática' and log_chave = '54200001 - 54200001001 - 01'"), 1);
  EXPECT_EQ(count(db, "select count(*) from atualiza where tipo = '1' and tabela = 'Est_Disc' "
                      "and valorchave = '54200001;54200001002;01'"), 1);
  EXPECT_TRUE(availableForTransfer(db, C, "01").empty());
  EXPECT_EQ(codes(structureRows(db, C, "01"), "EST_DISC"), QStringList({C + "001", C + "002", C + "004"}));

  // an offered discipline in no other area refuses the removal of them all
  exec(db, "insert into turma_curso (tur_curso, tur_ano, tur_sem) values (:c, 2024, 1)", {{"c", C}});
  exec(db, "insert into lista_oferta (lsto_curso, lsto_turano, lsto_tursem, lsto_ano, lsto_semestre, lsto_disc, "
           "lsto_turma) values (:c, 2024, 1, 2024, 1, :d, 'T1')", {{"c", C}, {"d", C + "004"}});
  try {
    untransfer(db, c.session, C, "01", {C + "001", C + "002", C + "004"});
    ADD_FAILURE() << "an offered discipline left the structure";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(QString::fromStdString(e.what()), "Disciplina não pode ser removida porque está na lista de Oferta.");
  }
  EXPECT_EQ(count(db, "select count(*) from est_disc where est_areac = '01'"), 3);
  EXPECT_EQ(count(db, "select count(*) from log where log_tipo = 'E'"), 0);

  untransfer(db, c.session, C, "01", {C + "001", C + "002"});
  EXPECT_EQ(codes(structureRows(db, C, "01"), "EST_DISC"), QStringList{C + "004"});
  EXPECT_EQ(count(db, "select count(*) from log where log_tipo = 'E' and log_tabela = 'Est_Disc' "
                      "and log_obs = 'Transferência automática'"), 2);
  // campus installations receive the removals as they receive the structure screen's
  EXPECT_EQ(count(db, "select count(*) from atualiza where tipo = '3' and tabela = 'Est_Disc'"), 2);
}

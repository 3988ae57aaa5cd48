// Local applications: numbering per intake class, the values of a new application, the checks in
// their order, document codes, applications made on the web left alone, a clerk typing one, and
// the change log refused by the main database after the web row was saved.
#include "support/ClerkSteps.h"
#include "app/Screens.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "students/applications/ApplicationRules.h"
#include "students/applications/ApplicationScreen.h"
#include "support/GuiHelpers.h"
#include "support/Rows.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace testing_support;
using namespace students::applications;

namespace {

// The cases below show an application number as year, semester, course code and a three-digit
// sequence: 2024, 2, 54200001, 001.
const IntakeClass kClass{"54200001", 2024, 2};

// Puts a candidate straight into the web database with a fixed CPF. The internet flag is 'S' for
// an application made on the web and 'N' for one made at the office.
void insertCandidate(db::Database& web, const QString& rgc, const IntakeClass& t, const QString& internet) {
  db::Query q(web, "insert into candidato (cand_rgc, cand_curso, cand_turano, cand_tursem, cand_nome, cand_cpf, "
                   "cand_internet) values (:r, :c, :a, :s, 'CANDIDATO ' || :r, '12345678909', :i)");
  q.bind("r", rgc).bind("c", t.curso).bind("a", t.ano).bind("s", t.semestre).bind("i", internet);
  q.exec();
}

// A client on a main database with a web database of its own.
struct ApplicationDb : ClientOnScratch {
  // A separate scratch database with the web schema, which the screen reaches through ctx().
  ScratchDb web{data::SchemaKind::Web};
  ApplicationDb() {
    // The merges add MS and BRA only when absent, so the constructor works whether or not the
    // scratch schema already has them.
    db::Query(db(), "merge into uf using rdb$database on uf_sigla = 'MS' "
                    "when not matched then insert (uf_sigla, uf_nome) values ('MS', 'MATO GROSSO DO SUL')").exec();
    db::Query(db(), "merge into pais using rdb$database on pais_sigla = 'BRA' "
                    "when not matched then insert (pais_sigla, pais_nome) values ('BRA', 'BRASIL')").exec();
    db::Query(db(), "insert into espdoc (ed_sigla, ed_nome) values ('RG', 'CARTEIRA DE IDENTIDADE')").exec();
    // A fixed session date makes the application date predictable (3 June 2024).
    session.dataSessao = QDate(2024, 6, 3);
  }
  ui::OpenContext ctx() {
    // Carries the web database and the chosen course and intake class as the screen's opening
    // parameters.
    return {*connections, session, nullptr, "InscricaoZepo", {}, &web.db, nullptr,
            {{"curso", kClass.curso}, {"ano", kClass.ano}, {"semestre", kClass.semestre}}};
  }
};

// Types into a field as the clerk does: text into an edit, the entry starting with it in a list.
void type(ui::MaintenanceScreen& s, const QString& column, const QString& text) {
  QWidget* w = s.fieldWidget(column);
  ASSERT_TRUE(w) << column.toStdString();
  // The field's tab page first.
  if (QTabWidget* tabs = s.pages())
    for (int i = 0; i < tabs->count(); ++i)
      if (tabs->widget(i)->isAncestorOf(w)) tabs->setCurrentIndex(i);
  // In a list, the first entry starting with the text is chosen, for example "Solteiro".
  if (auto* c = qobject_cast<QComboBox*>(w)) {
    const int i = c->findText(text, Qt::MatchStartsWith);
    ASSERT_GE(i, 0) << column.toStdString();
    c->setCurrentIndex(i);
    return;
  }
  auto* e = qobject_cast<QLineEdit*>(w);
  // A field may be a composite widget, so the line edit inside it is used.
  if (!e) e = w->findChild<QLineEdit*>();
  ASSERT_TRUE(e) << column.toStdString();
  // Focus is only taken in the active window, so the screen is activated and waited on first.
  if (!s.isActiveWindow()) {
    s.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&s));
  }
  e->setFocus();
  ASSERT_TRUE(e->hasFocus()) << column.toStdString();
  e->clear();
  e->insert(text);
  // Tab leaves the field so its leave handling runs, such as looking up the species code.
  QTest::keyClick(e, Qt::Key_Tab);  // leaves the field
}

// Every field a new application asks for.
const std::vector<std::pair<QString, QString>> kTyped = {
    {"CAND_NOME", "MARIA DA SILVA"}, {"CAND_ESTCIV", "Solteiro"}, {"CAND_SEXO", "F"}, {"CAND_DTNASC", "02031990"},
    {"CAND_NATCID", "CAMPO GRANDE"}, {"CAND_NATUF", "MS"}, {"CAND_END", "RUA A"}, {"CAND_NUM", "10"},
    {"CAND_CEP", "79000000"}, {"CAND_BAIRRO", "CENTRO"}, {"CAND_CIDADE", "CAMPO GRANDE"}, {"CAND_UF", "MS"},
    {"CAND_TELRES", "6733334444"}, {"CAND_EMAIL", "maria@example.org"}, {"CAND_RGNUM", "123456"},
    {"CAND_RGESP", "XX"}, {"CAND_CPF", "12345678909"}, {"CAND_IES", "UNIVERSIDADE"}, {"CAND_IESCRS", "BIOLOGIA"},
    {"CAND_IESANO", "2015"}, {"CAND_IESCID", "DOURADOS"}, {"CAND_IESUF", "MS"}, {"CAND_IESPAIS", "BRA"}};
}  // namespace

TEST(ApplicationRules, NumbersFollowTheClassHighest) {
  struct Case {
    const char* highest;
    const char* next;
  } cases[] = {{"", "2024254200001001"},
               {"2024254200001017", "2024254200001018"},
               {"2024254200001099", "2024254200001100"}};
  // An empty highest gives sequence 001, 017 gives 018, and 099 gives 100, the carry staying
  // within the sequence.
  for (const Case& c : cases) EXPECT_EQ(numberAfter(c.highest, kClass), c.next) << c.highest;

  ScratchDb web(data::SchemaKind::Web);
  EXPECT_EQ(nextApplicationNumber(web.db, kClass), "2024254200001001");
  // Other classes and courses do not count.
  insertCandidate(web.db, "2024154200001040", {"54200001", 2024, 1}, "S");
  insertCandidate(web.db, "2024254200002050", {"54200002", 2024, 2}, "S");
  EXPECT_EQ(nextApplicationNumber(web.db, kClass), "2024254200001001");
  insertCandidate(web.db, "2024254200001017", kClass, "S");
  // Web and office rows both count. The highest of the class, 017, wins over the office row's 003,
  // giving 018.
  insertCandidate(web.db, "2024254200001003", kClass, "N");
  EXPECT_EQ(nextApplicationNumber(web.db, kClass), "2024254200001018");
}

TEST(ApplicationRules, NewApplicationValues) {
  // The centre "54" is the course's first two characters and CAND_ANO is the class year as text.
  // Cancelled is null.
  const Values v = newApplication(kClass, QDate(2024, 6, 3));
  const std::vector<std::pair<QString, db::Value>> expected = {
      {"CAND_CURSO", "54200001"}, {"CAND_TURANO", 2024},    {"CAND_TURSEM", 2},
      {"CAND_INTERNET", "N"},     {"CAND_DTINSCRICAO", QDate(2024, 6, 3)},
      {"CAND_TRANSF", "N"},       {"CAND_APROVADO", "N"},   {"CAND_INSTITUICAO", "1"},
      {"CAND_CENT", "54"},        {"CAND_NIVEL", "2"},      {"CAND_ANO", "2024"},
      {"CAND_SEQOCOR", 1},        {"CAND_AREAC", "01"},     {"CAND_CANCELADO", db::Value()}};
  for (const auto& [column, value] : expected) {
    ASSERT_TRUE(v.contains(column)) << column.toStdString();
    EXPECT_TRUE(v.value(column) == value) << column.toStdString() << " " << v.value(column).text().toStdString();
  }
  // Only an explicit flag other than "S" is local. A missing flag counts as made on the web.
  EXPECT_FALSE(madeOnWeb(v));
  EXPECT_TRUE(madeOnWeb({{"CAND_INTERNET", "S"}}));
  EXPECT_TRUE(madeOnWeb({}));
}

TEST(ApplicationRules, ChecksInOrder) {
  Values full;
  for (const auto& [c, v] : kTyped) full.insert(c, v);
  const struct {
    const char* column;
    const char* message;
  } order[] = {{"CAND_NOME", "Informe o nome do candidato!"},
               {"CAND_CPF", "Informe o cpf do candidato!"},
               {"CAND_ESTCIV", "Informe o estado civil do candidato!"},
               {"CAND_SEXO", "Informe o sexo do candidato!"},
               {"CAND_DTNASC", "Informe a data de nascimento do candidato!"},
               {"CAND_NATCID", "Informe a nacionalidade do candidato!"},
               {"CAND_END", "Informe o endereço do candidato!"},
               {"CAND_NUM", "Informe o número da residência!"},
               {"CAND_CEP", "Informe o CEP do candidato!"},
               {"CAND_BAIRRO", "Informe o bairro do candidato!"},
               {"CAND_CIDADE", "Informe a cidade do candidato!"},
               {"CAND_UF", "Informe o UF do candidato!"},
               {"CAND_TELRES", "Informe o telefone residencial do candidato!"},
               {"CAND_EMAIL", "Informe o email do candidato!"},
               {"CAND_RGNUM", "Informe o número do RG do candidato!"},
               {"CAND_IES", "Informe Instituição do curso superior!"},
               {"CAND_IESCRS", "Informe o curso superior do candidato!"},
               {"CAND_IESANO", "Informe o ano de conclusão do curso superior!"},
               {"CAND_IESCID", "Informe a cidade que o candidato concluiu o curso superior!"},
               {"CAND_IESUF", "Informe o estado que o candidato concluiu o curso superior!"},
               {"CAND_IESPAIS", "Informe o país que o candidato concluiu o curso superior!"}};
  // Blanking a field and every field after it: the first one's message comes.
  const int n = int(std::size(order));
  for (int i = 0; i < n; ++i) {
    Values v = full;
    // Blanks alternate between null and two spaces, so both are treated as empty, and only
    // order[i]'s message must come.
    for (int j = i; j < n; ++j) v.insert(order[j].column, j % 2 ? db::Value() : db::Value("  "));
    auto c = checkApplication(v, true);
    ASSERT_TRUE(c) << order[i].column;
    EXPECT_EQ(c->text, QString::fromUtf8(order[i].message));
    EXPECT_EQ(c->column, order[i].column);
  }
  EXPECT_FALSE(checkApplication(full, true));
  // A change checks only the name and the CPF.
  EXPECT_FALSE(checkApplication({{"CAND_NOME", "X"}, {"CAND_CPF", "1"}}, false));
  EXPECT_EQ(checkApplication({{"CAND_NOME", "X"}}, false)->text, "Informe o cpf do candidato!");
}

// An empty or unknown species gives "000" with no name, and "rg" matches "RG" regardless of case.
// An empty or unknown organ gives "0000".
TEST(ApplicationRules, DocumentCodes) {
  ApplicationDb t;
  struct Case {
    DocumentKind kind;
    const char* typed;
    const char* code;
    const char* name;
  } cases[] = {{DocumentKind::Species, "", "000", ""},
               {DocumentKind::Species, "rg", "RG", "CARTEIRA DE IDENTIDADE"},
               {DocumentKind::Species, "ZZ", "000", ""},
               {DocumentKind::Organ, "", "0000", ""},
               {DocumentKind::Organ, "NOPE", "0000", ""}};
  for (const Case& c : cases) {
    const DocumentCode d = documentCode(t.db(), c.kind, c.typed);
    EXPECT_EQ(d.code, c.code) << c.typed;
    EXPECT_EQ(d.name, c.name) << c.typed;
  }
}

TEST(ApplicationWalk, ClerkTypesALocalApplication) {
  ApplicationDb t;
  app::registerAllScreens();
  insertCandidate(t.web.db, "2024254200001017", kClass, "S");
  AnswerEveryMessage answers;
  ApplicationScreen s(t.ctx());
  ASSERT_NO_FATAL_FAILURE(clerk_steps::activate(&s));
  // The screen opens on the class's highest application.
  EXPECT_EQ(s.fieldText("CAND_RGC"), "2024254200001017");  // opens on the class's last one
  s.novo();
  ASSERT_EQ(s.state(), ui::MaintenanceScreen::State::Insert);
  // A new application takes the next number.
  EXPECT_EQ(s.fieldText("CAND_RGC"), "2024254200001018");
  // Saving with nothing typed stops at the name and writes nothing.
  EXPECT_FALSE(s.gravar());
  EXPECT_EQ(answers.texts.last(), "Informe o nome do candidato!");
  // Each field is typed in the order of kTyped, leaving it with Tab.
  for (const auto& [column, text] : kTyped) type(s, column, text);
  // An unknown species became "none" when the field was left.
  EXPECT_EQ(s.fieldText("CAND_RGESP"), "000");
  ASSERT_TRUE(s.gravar()) << answers.all();
  EXPECT_EQ(s.fieldText("CAND_RGC"), "2024254200001018");

  // Saving writes to the web database. The log row is checked in the main database below.
  db::Query q(t.web.db, "select * from candidato where cand_rgc = '2024254200001018'");
  const db::Row r = *q.first();
  EXPECT_EQ(r["CAND_NOME"].trimmed(), "MARIA DA SILVA");
  EXPECT_EQ(r["CAND_SEXO"].trimmed(), "F");
  EXPECT_EQ(r["CAND_INTERNET"].trimmed(), "N");
  EXPECT_EQ(r["CAND_CENT"].trimmed(), "54");
  EXPECT_EQ(r["CAND_ANO"].trimmed(), "2024");
  EXPECT_EQ(r["CAND_DTINSCRICAO"].date(), QDate(2024, 6, 3));
  EXPECT_EQ(r["CAND_RGESP"].trimmed(), "000");
  // The typed "02031990" is read day first: 2 March 1990.
  EXPECT_EQ(r["CAND_DTNASC"].date(), QDate(1990, 3, 2));
  EXPECT_EQ(count(t.db(), "select count(*) from log where log_tabela = 'Candidato' and log_tipo = 'I' "
                          "and log_chave = '2024254200001018'"), 1);

  // A change checks only name and CPF and is logged as "editar".
  s.editar();
  ASSERT_EQ(s.state(), ui::MaintenanceScreen::State::Edit);
  type(s, "CAND_PROFISSAO", "BIOLOGA");
  ASSERT_TRUE(s.gravar()) << answers.all();
  EXPECT_EQ(count(t.db(), "select count(*) from log where log_tabela = 'Candidato' and log_tipo = 'A' "
                          "and log_obs = 'editar'"), 1);
  EXPECT_EQ(count(t.web.db, "select count(*) from candidato where cand_profissao = 'BIOLOGA'"), 1);
}

// The course and intake class the chooser gave stand at the top of the first page, shown and
// never typed: read-only in every state, and a change does not write them.
TEST(ApplicationWalk, CourseAndIntakeClassAreShownReadOnly) {
  ApplicationDb t;
  app::registerAllScreens();
  insertCandidate(t.web.db, "2024254200001017", kClass, "N");
  AnswerEveryMessage answers;
  ApplicationScreen s(t.ctx());
  ASSERT_NO_FATAL_FAILURE(clerk_steps::activate(&s));
  const struct {
    const char* column;
    QString shown;
  } fields[] = {{"CAND_CURSO", kClass.curso}, {"CAND_TURANO", "2024"}, {"CAND_TURSEM", "2"}};
  auto lineOf = [&](const char* column) {
    QWidget* w = s.fieldWidget(column);
    auto* e = qobject_cast<QLineEdit*>(w);
    return e ? e : (w ? w->findChild<QLineEdit*>() : nullptr);
  };
  // States 0, 1 and 2 are browse, insert, and edit reached after cancelling the insert.
  for (auto state : {0, 1, 2}) {
    if (state == 1) s.novo();
    if (state == 2) {
      s.cancelar();
      s.editar();
    }
    for (const auto& f : fields) {
      QLineEdit* e = lineOf(f.column);
      ASSERT_TRUE(e) << f.column;
      EXPECT_TRUE(e->isReadOnly()) << f.column << " state " << state;
      EXPECT_TRUE(e->isVisibleTo(&s)) << f.column;
      EXPECT_EQ(s.fieldText(f.column).trimmed(), f.shown) << f.column << " state " << state;
    }
  }
  EXPECT_TRUE(s.nameLabel("CAND_CURSO"));  // the course's name beside its code
  ASSERT_EQ(s.state(), ui::MaintenanceScreen::State::Edit);
  // Another workstation moved the application meanwhile to the other semester's class: the clerk's
  // change of the profession does not put it back.
  db::Query(t.web.db, "update candidato set cand_tursem = 1 where cand_rgc = '2024254200001017'").exec();
  type(s, "CAND_PROFISSAO", "BIOLOGA");
  s.gravar();
  EXPECT_EQ(count(t.web.db, "select count(*) from candidato where cand_rgc = '2024254200001017' and cand_tursem = 2"), 0);
}

TEST(ApplicationWalk, WebApplicationsAreNeitherChangedNorRemoved) {
  ApplicationDb t;
  insertCandidate(t.web.db, "2024254200001001", kClass, "S");
  insertCandidate(t.web.db, "2024254200001002", kClass, "N");
  AnswerEveryMessage answers;
  ApplicationScreen s(t.ctx());
  s.show();
  // A web application is loaded, so editing stays in Browse and removal is refused with their
  // messages.
  ASSERT_TRUE(s.load({"2024254200001001"}));
  s.editar();
  EXPECT_EQ(s.state(), ui::MaintenanceScreen::State::Browse);
  EXPECT_EQ(answers.texts.last(), kEditWebRefused);
  EXPECT_FALSE(s.excluir());
  EXPECT_EQ(answers.texts.last(), kRemoveWebRefused);
  EXPECT_EQ(count(t.web.db, "select count(*) from candidato"), 2);
  // The office's own application goes, with its log row.
  ASSERT_TRUE(s.load({"2024254200001002"}));
  EXPECT_TRUE(s.excluir()) << answers.all();
  EXPECT_EQ(count(t.web.db, "select count(*) from candidato"), 1);
  // The office's own application is removed with an 'E' log row in the main database.
  EXPECT_EQ(count(t.db(), "select count(*) from log where log_tabela = 'Candidato' and log_tipo = 'E' "
                          "and log_chave = '2024254200001002'"), 1);
}

TEST(ApplicationWalk, RefusedLogKeepsTheSavedApplicationAndTellsTheClerk) {
  ApplicationDb t;
  insertCandidate(t.web.db, "2024254200001001", kClass, "N");
  // Another attachment holds the change-log counter of this year locked.
  db::Database other;
  other.attach(t.scratch.params);
  // The counter row is keyed by the server's year, not the session date.
  const int year = data::DataServidor(t.db()).date().year();
  db::Query(other, "merge into log_seq using rdb$database on ano = :a "
                   "when not matched then insert (ano, seq) values (:a, 100)").bind("a", year).exec();
  db::Transaction lock(other);
  // A no-op update inside the open transaction locks this year's counter row, so the screen's log
  // write cannot take it.
  db::Query(other, "update log_seq set seq = seq where ano = :a").bind("a", year).exec();

  AnswerEveryMessage answers;
  ApplicationScreen s(t.ctx());
  ASSERT_NO_FATAL_FAILURE(clerk_steps::activate(&s));
  s.editar();
  type(s, "CAND_PROFISSAO", "QUIMICO");
  // The web row is still saved, and the clerk is told it went without a log.
  EXPECT_TRUE(s.gravar());
  EXPECT_EQ(answers.texts.last(), kSavedWithoutLog);
  EXPECT_EQ(count(t.web.db, "select count(*) from candidato where cand_profissao = 'QUIMICO'"), 1);
  EXPECT_EQ(s.state(), ui::MaintenanceScreen::State::Browse);
  EXPECT_EQ(s.fieldText("CAND_PROFISSAO"), "QUIMICO");

  // Removal likewise succeeds with its own message.
  EXPECT_TRUE(s.excluir());
  EXPECT_EQ(answers.texts.last(), kRemovedWithoutLog);
  EXPECT_EQ(count(t.web.db, "select count(*) from candidato"), 0);
  // Releasing the lock leaves no 'Candidato' log row, since neither write got one.
  lock.rollback();
  EXPECT_EQ(count(t.db(), "select count(*) from log where log_tabela = 'Candidato'"), 0);
}

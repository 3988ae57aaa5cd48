// Scientific production: the campus-queue rules by centre, authors and productions written with
// their log and queue rows, the list (a person with two student rows listed once, every filter)
// read back from its PDF and spreadsheet, and a clerk registering an author and a production.
#include "support/ClerkSteps.h"
#include "app/Screens.h"
#include "data/ErrorTexts.h"
#include "db/Error.h"
#include "db/Query.h"
#include "report/Render.h"
#include "report/Files.h"
#include "students/applications/ApplicationScreens.h"
#include "students/production/ProductionList.h"
#include "students/production/ProductionRules.h"
#include "students/production/ProductionScreen.h"
#include "support/GuiHelpers.h"
#include "support/Rows.h"
#include "ui/Browse.h"
#include "ui/Fields.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using namespace testing_support;
using namespace students::production;

namespace {

// Two professors, students of courses of centres 53, 54 and 55 (one without CPF), and one person
// with two student rows (a master's and a doctorate) under the same CPF.
struct ProductionDb : ClientOnScratch {
  ProductionDb() {
    db::Database& d = db();
    for (const char* c : {"53", "54", "55"})
      db::Query(d, "insert into centro (cent_cod, cent_nome) values (:c, 'CENTRO ' || :c)").bind("c", c).exec();
    for (const auto& [cpf, nome] : std::vector<std::pair<QString, QString>>{{"11111111111", "ANA PROFESSORA"},
                                                                            {"22222222222", "BRUNO PROFESSOR"}})
      db::Query(d, "insert into docente (doc_cpf, doc_nome) values (:c, :n)").bind("c", cpf).bind("n", nome).exec();
    const struct {
      const char* rga;
      const char* cpf;
      const char* nome;
    } students[] = {{"2020153200001001", "33333333333", "CARLA DO CENTRO 53"},
                    {"2020154200001001", "44444444444", "DIEGO DO CENTRO 54"},
                    {"2020155200001001", "55555555555", "ELISA DO CENTRO 55"},
                    {"2020154200001002", nullptr, "FABIO SEM CPF"},
                    {"2018154200001003", "66666666666", "GABRIELA DUAS VEZES"},
                    {"2021154300001001", "66666666666", "GABRIELA DUAS VEZES"}};
    for (const auto& s : students) {
      db::Query q(d, "insert into academic (acd_rga, acd_cent, acd_nivel, acd_nome, acd_cpf) values (:r, :c, '2', :n, :cpf)");
      q.bind("r", s.rga).bind("c", QString(s.rga).mid(5, 2)).bind("n", s.nome);
      q.bind("cpf", s.cpf ? db::Value(s.cpf) : db::Value());
      q.exec();
    }
    db::Query(d, "insert into tipoprod (tprod_cod, tprod_desc) values ('01', 'ARTIGO')").exec();
    db::Query(d, "insert into tipoprod (tprod_cod, tprod_desc) values ('02', 'LIVRO')").exec();
    db::Query(d, "insert into colaboracao (col_cod, col_descricao) values ('01', 'AUTOR PRINCIPAL')").exec();
    db::Query(d, "insert into colaboracao (col_cod, col_descricao) values ('02', 'COAUTOR')").exec();
    session.centroUsuario = "54";
  }
  Author author(const QString& kind, const QString& typed) {
    data::WriteBracket w(db(), session);
    Author a = insertAuthor(w, session, kind, typed);
    w.commit();
    return a;
  }
  int production(const Author& a, const QString& local, const QDate& data, const QString& tipo = "01",
                 const QString& titulo = "Um estudo") {
    data::WriteBracket w(db(), session);
    const int code = insertProduction(w, session, a, {0, tipo, titulo, local, data, "01"});
    w.commit();
    return code;
  }
  // The queue rows of a table, as "tipo/allcent/centro".
  QStringList queue(const QString& table) {
    QStringList out;
    db::Query q(db(), "select tipo, allcent, coalesce(centro, '') from atualiza where tabela = :t order by seq");
    q.bind("t", table);
    for (const db::Row& r : q) out << r[0].trimmed() + "/" + r[1].text() + "/" + r[2].trimmed();
    return out;
  }
  ui::OpenContext ctx() { return {*connections, session, nullptr, {}, {}, nullptr, nullptr, {}}; }
};
}  // namespace

TEST(ProductionRules, QueueByAuthorKindAndCentre) {
  struct Case {
    const char* kind;
    const char* rgaCpf;
    char op;
    bool queued;
    int allCent;
    const char* centre;
  } cases[] = {
      // A professor's production: every installation on insert and removal, never on change.
      {"D", "11111111111", 'I', true, 1, ""},
      {"D", "11111111111", 'E', true, 1, ""},
      {"D", "11111111111", 'A', false, 0, ""},
      // A student's: inserted or removed only above centre 54, changed always.
      {"A", "2020154200001001", 'I', false, 0, ""},
      {"A", "2020154200001001", 'E', false, 0, ""},
      {"A", "2020154200001001", 'A', true, 1, ""},
      {"A", "2020155200001001", 'I', true, 2, "55"},
      {"A", "2020155200001001", 'E', true, 2, "55"},
      {"A", "2020155200001001", 'A', true, 2, "55"},
  };
  for (const Case& c : cases) {
    const Replication r = productionReplication({"x", c.rgaCpf, c.kind}, c.op);
    EXPECT_EQ(r.queued, c.queued) << c.kind << c.rgaCpf << c.op;
    if (!c.queued) continue;
    EXPECT_EQ(r.allCent, c.allCent) << c.kind << c.rgaCpf << c.op;
    EXPECT_EQ(r.centre, c.centre) << c.kind << c.rgaCpf << c.op;
  }
  struct AuthorCase {
    const char* kind;
    const char* rgaCpf;
    bool queued;
    int allCent;
    const char* centre;
  } authors[] = {{"D", "11111111111", true, 1, "07"},       // the user's centre
                 {"A", "2020153200001001", false, 0, ""},
                 {"A", "2020154200001001", true, 2, "54"}};
  for (const AuthorCase& c : authors) {
    const Replication r = authorReplication({"x", c.rgaCpf, c.kind}, "07");
    EXPECT_EQ(r.queued, c.queued) << c.rgaCpf;
    if (c.queued) {
      EXPECT_EQ(r.allCent, c.allCent) << c.rgaCpf;
      EXPECT_EQ(r.centre, c.centre) << c.rgaCpf;
    }
  }
}

TEST(ProductionRules, AuthorRefusals) {
  ProductionDb t;
  struct Case {
    const char* kind;
    const char* typed;
    const char* message;
  } cases[] = {{"D", "", "O Autor Deve ser Informado!"},
               {"A", "2020154200001002", "O Acadêmico não pode ser Autor, pois não tem CPF !"},
               {"A", "2020154200009999", "Acadêmico não encontrado!"},
               {"D", "99999999999", "Docente não encontrado!"}};
  for (const Case& c : cases) {
    try {
      resolveAuthor(t.db(), c.kind, c.typed);
      ADD_FAILURE() << c.message;
    } catch (const Refusal& r) {
      EXPECT_EQ(r.text, QString::fromUtf8(c.message));
    }
  }
  // A student is an author by the CPF of the typed RGA, typed with or without the dots.
  const Author a = resolveAuthor(t.db(), "A", "2020.1.54200001.001");
  EXPECT_EQ(a.cpf, "44444444444");
  EXPECT_EQ(a.rgaCpf, "2020154200001001");
  EXPECT_EQ(count(t.db(), "select count(*) from autor"), 0);
}

TEST(ProductionRules, WritesLogAndQueueByCentre) {
  ProductionDb t;
  const Author prof = t.author("D", "11111111111");
  const Author s54 = t.author("A", "2020154200001001");
  const Author s55 = t.author("A", "2020155200001001");
  const Author s53 = t.author("A", "2020153200001001");
  // Authors: the professor with the user's centre, students above centre 53 only.
  EXPECT_EQ(t.queue("AUTOR"), (QStringList{"1/1/54", "1/2/54", "1/2/55"}));
  EXPECT_EQ(count(t.db(), "select count(*) from log where log_tabela = 'AUTOR' and log_tipo = 'I'"), 4);

  const int p1 = t.production(prof, "Revista A", {2022, 3, 1});
  const int p2 = t.production(s54, "Congresso B", {2022, 4, 1});
  const int p3 = t.production(s55, "Congresso C", {2022, 5, 1});
  EXPECT_EQ((QSet<int>{p1, p2, p3}).size(), 3);  // codes are unique over the table
  EXPECT_EQ(t.queue("PRODCIENT"), (QStringList{"1/1/", "1/2/55"}));

  // A change: the professor's is not queued, the centre-54 student's goes to every installation.
  for (const auto& [a, code] : std::vector<std::pair<Author, int>>{{prof, p1}, {s54, p2}}) {
    const Production before = *loadProduction(t.db(), code);
    Production after = before;
    after.local = "Outro lugar";
    after.tipo = "02";
    data::WriteBracket w(t.db(), t.session);
    changeProduction(w, t.session, a, before, after);
    w.commit();
  }
  EXPECT_EQ(t.queue("PRODCIENT"), (QStringList{"1/1/", "1/2/55", "2/1/"}));
  db::Query last(t.db(), "select campo, tipocampo from atualiza where tabela = 'PRODCIENT' and tipo = '2'");
  const db::Row change = *last.first();
  EXPECT_EQ(change[0].trimmed(), "PC_TIPO;PC_LOCAL;");
  EXPECT_EQ(change[1].trimmed(), "SS");
  db::Query log(t.db(), "select log_obs, log_chave from log where log_tabela = 'PRODCIENT' and log_tipo = 'A' "
                        "and log_chave starting with :c");
  log.bind("c", QString::number(p2));
  const db::Row changed = *log.first();
  EXPECT_EQ(changed[0].trimmed(), "Tipo: 01 Para: 02;Local: Congresso B Para: Outro lugar;");
  EXPECT_EQ(changed[1].trimmed(), QString::number(p2) + " - 44444444444");

  // Nothing changed writes no log row.
  {
    const Production same = *loadProduction(t.db(), p3);
    data::WriteBracket w(t.db(), t.session);
    changeProduction(w, t.session, s55, same, same);
    w.commit();
  }
  EXPECT_EQ(count(t.db(), "select count(*) from log where log_tabela = 'PRODCIENT' and log_tipo = 'A'"), 2);

  // An author with productions stays; after its last production goes, it can go too.
  auto removeAuthorNow = [&](const Author& a) {
    data::WriteBracket w(t.db(), t.session);
    removeAuthor(w, t.session, a);
    w.commit();
  };
  try {
    removeAuthorNow(s54);
    ADD_FAILURE() << "an author with productions was removed";
  } catch (const Refusal& r) {
    EXPECT_EQ(r.text, "O Autor não pode ser excluído, pois possui produções científicas!");
  }
  {
    data::WriteBracket w(t.db(), t.session);
    removeProduction(w, t.session, s54, p2);  // centre 54: removal not queued
    w.commit();
  }
  removeAuthorNow(s54);
  removeAuthorNow(s53);  // centre 53: not queued
  EXPECT_EQ(count(t.db(), "select count(*) from autor where at_cpf = '44444444444'"), 0);
  EXPECT_EQ(t.queue("PRODCIENT"), (QStringList{"1/1/", "1/2/55", "2/1/"}));
  EXPECT_EQ(t.queue("AUTOR"), (QStringList{"1/1/54", "1/2/54", "1/2/55", "3/2/54"}));
  EXPECT_EQ(count(t.db(), "select count(*) from log where log_tabela = 'PRODCIENT' and log_tipo = 'E' "
                          "and log_chave = '" + QString::number(p2) + " - 44444444444'"), 1);
}

// The author's page: the productions in date order with their descriptions, each save and
// removal in a bracket of its own with its log row, and the author held while any is left.
TEST(ProductionRules, TheAuthorsProductionsAndTheirSaves) {
  ProductionDb t;
  const Author prof = t.author("D", "11111111111");
  EXPECT_FALSE(authorRemovalRefusal(t.db(), prof.cpf));
  const int late = saveProduction(t.db(), t.session, prof, {}, {0, "02", "Um livro", "Editora", {2023, 1, 1}, "02"}, true);
  const int early = saveProduction(t.db(), t.session, prof, {}, {0, "01", "Um artigo", "Revista", {2022, 1, 1}, "01"}, true);
  std::vector<ProductionRow> rows = authorProductions(t.db(), prof.cpf);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].production.code, early);
  EXPECT_EQ(rows[1].production.code, late);
  EXPECT_EQ(rows[0].cpf, prof.cpf);
  EXPECT_EQ(QStringList({rows[0].tipoDesc, rows[0].colaboracaoDesc, rows[1].tipoDesc, rows[1].colaboracaoDesc}),
            QStringList({"ARTIGO", "AUTOR PRINCIPAL", "LIVRO", "COAUTOR"}));
  EXPECT_EQ(rows[1].production.titulo, "Um livro");
  EXPECT_TRUE(authorProductions(t.db(), "22222222222").empty());
  const auto held = authorRemovalRefusal(t.db(), prof.cpf);
  ASSERT_TRUE(held);
  EXPECT_EQ(held->text, "O Autor não pode ser excluído, pois possui produções científicas!");

  Production after = rows[0].production;
  after.local = "Outra revista";
  EXPECT_EQ(saveProduction(t.db(), t.session, prof, rows[0].production, after, false), early);
  EXPECT_EQ(loadProduction(t.db(), early)->local, "Outra revista");
  EXPECT_EQ(count(t.db(), "select count(*) from log where log_tabela = 'PRODCIENT' and log_tipo = 'A'"), 1);
  removeProduction(t.db(), t.session, prof, early);
  removeProduction(t.db(), t.session, prof, late);
  EXPECT_TRUE(authorProductions(t.db(), prof.cpf).empty());
  EXPECT_FALSE(authorRemovalRefusal(t.db(), prof.cpf));
  EXPECT_EQ(count(t.db(), "select count(*) from log where log_tabela = 'PRODCIENT' and log_tipo = 'E'"), 2);

  EXPECT_EQ(productionTypes(t.db()), QStringList({"", "01 - ARTIGO", "02 - LIVRO"}));
  EXPECT_EQ(collaborations(t.db()), QStringList({"", "01 - AUTOR PRINCIPAL", "02 - COAUTOR"}));
}

TEST(ProductionRules, ProductionChecksInOrder) {
  const Production full{0, "01", "Titulo", "Local", QDate(2022, 1, 1), "01"};
  struct Case {
    std::function<void(Production&)> blank;
    const char* message;
    const char* field;
  } cases[] = {
      {[](Production& p) { p.tipo.clear(); p.local.clear(); }, "O Campo Tipo Deve Ser Informado!", "PC_TIPO"},
      {[](Production& p) { p.data = {}; p.local.clear(); }, "A Data Deve Ser Informada!", "PC_DATA"},
      {[](Production& p) { p.local = " "; p.titulo.clear(); }, "O Local Deve Ser Informado!", "PC_LOCAL"},
      {[](Production& p) { p.titulo.clear(); p.colaboracao.clear(); }, "O Titulo Deve Ser Informado!", "PC_TITULO"},
      {[](Production& p) { p.colaboracao.clear(); }, "A Colaboração Deve Ser Informada!", "PC_COLABORACAO"},
  };
  for (const Case& c : cases) {
    Production p = full;
    c.blank(p);
    auto r = checkProduction(p);
    ASSERT_TRUE(r) << c.message;
    EXPECT_EQ(r->text, QString::fromUtf8(c.message));
    EXPECT_EQ(r->column, c.field);
  }
  EXPECT_FALSE(checkProduction(full));
}

namespace {
// The browse with some filters filled, run; the rows it lists.
std::vector<db::Row> browse(ProductionDb& t, const QMap<QString, QString>& filters) {
  ui::BrowseScreen b(students::productionBrowse(), t.ctx());
  for (auto it = filters.begin(); it != filters.end(); ++it) {
    if (auto* e = b.filterEdit(it.key())) e->setText(it.value());
    else if (auto* c = b.filterCombo(it.key())) c->setCurrentIndex(c->findText(it.value(), Qt::MatchStartsWith));
  }
  AnswerEveryMessage answers;
  b.runQuery();
  return b.allRows();
}
}  // namespace

TEST(ProductionList, ListsEachProductionOnceAndBindsEveryFilter) {
  ProductionDb t;
  const Author prof = t.author("D", "11111111111");
  const Author twice = t.author("A", "2021154300001001");  // the person has two student rows
  t.production(prof, "Revista A", {2022, 3, 1}, "01", "Sobre solos");
  t.production(prof, "Congresso B", {2023, 6, 1}, "02", "Sobre rios");
  t.production(twice, "Revista A", {2023, 1, 10}, "01", "Sobre mares");

  struct Case {
    QMap<QString, QString> filters;
    QStringList locals;  // in the list's order
  } cases[] = {
      {{}, {"Revista A", "Congresso B", "Revista A"}},
      {{{"NOME", "gabriela"}}, {"Revista A"}},
      {{{"TITULO", "rios"}}, {"Congresso B"}},
      {{{"CPF", "111.111.111-11"}}, {"Revista A", "Congresso B"}},
      {{{"LOCAL", "Revista A"}}, {"Revista A", "Revista A"}},
      {{{"DE", "01/01/2023"}}, {"Congresso B", "Revista A"}},
      {{{"ATE", "31/12/2022"}}, {"Revista A"}},
      {{{"TIPO", "02"}}, {"Congresso B"}},
      {{{"COLAB", "01"}}, {"Revista A", "Congresso B", "Revista A"}},
      {{{"COLAB", "02"}}, {}},
  };
  for (const Case& c : cases) {
    QStringList locals;
    for (const db::Row& r : browse(t, c.filters)) locals << r["PC_LOCAL"].trimmed();
    EXPECT_EQ(locals, c.locals) << c.filters.keys().join(",").toStdString();
  }
  // Ordered by author name, then date.
  const auto all = browse(t, {});
  EXPECT_EQ(all[0]["NOME"].trimmed(), "ANA PROFESSORA");
  EXPECT_EQ(all[2]["NOME"].trimmed(), "GABRIELA DUAS VEZES");
}

TEST(ProductionList, PrintedAndExportedRowsReadBack) {
  ProductionDb t;
  const Author prof = t.author("D", "11111111111");
  const Author student = t.author("A", "2020155200001001");
  t.production(prof, "Revista A", {2022, 3, 1}, "01", "Sobre solos");
  t.production(prof, "Congresso B", {2023, 6, 1}, "02", "Sobre rios");
  t.production(student, "Simpósio C", {2023, 1, 10}, "01", "Sobre mares");
  const auto rows = reportRows(browse(t, {}));
  ASSERT_EQ(rows.size(), 3u);

  const QString pdf = t.scratch.dir.path("producoes.pdf");
  report::writePdf(productionListDocument(rows), pdf);
  // The reader gives the "fi" ligature as one character.
  const QString text = testfiles::pdfPages(pdf).join("\n").replace(QChar(0xFB01), "fi");
  ASSERT_FALSE(text.isEmpty()) << "pdftotext could not read the list";
  EXPECT_TRUE(text.contains("Relação de Produções Científicas"));
  EXPECT_TRUE(text.contains("111.111.111-11"));
  EXPECT_TRUE(text.contains("Sobre mares"));
  EXPECT_TRUE(text.contains("Simpósio C"));
  EXPECT_EQ(text.count("Total de Produções:"), 2);
  // Letter paper: 612 x 792 points.
  EXPECT_TRUE(QString::fromUtf8(testfiles::run("pdfinfo", {pdf})).contains("612 x 792"));

  const QString xlsx = t.scratch.dir.path("producoes.xlsx");
  exportProductionList(rows, xlsx);
  const QString strings = QString::fromUtf8(testfiles::zipMember(xlsx, "xl/sharedStrings.xml")) +
                          QString::fromUtf8(testfiles::zipMember(xlsx, "xl/worksheets/sheet1.xml"));
  ASSERT_FALSE(strings.isEmpty()) << "the spreadsheet could not be read";
  // The CPF stays a text with its digits; names, places and titles as listed.
  for (const char* s : {"ELISA DO CENTRO 55", "55555555555", "Sobre rios", "Congresso B", "Simpósio C"})
    EXPECT_TRUE(strings.contains(QString::fromUtf8(s))) << s;
}

// Codes of rows that came in without the generator (an older database, an import, rows written
// after the upgrade) are never handed out again.
TEST(ProductionRules, ANewCodeNeverCollidesWithStoredRows) {
  ProductionDb t;
  const Author prof = t.author("D", "11111111111");
  const struct {
    QList<int> stored;  // codes written straight into the table before the save
    int expected;       // the code the save takes
  } cases[] = {
      {{1, 2, 3}, 4},  // the generator still at the start
      {{40}, 41},      // far ahead
      {{}, 42},        // nothing new: the generator goes on
  };
  for (const auto& k : cases) {
    for (int code : k.stored)
      db::Query(t.db(), "insert into prodcient (pc_cod, pc_cpf, pc_tipo, pc_titulo, pc_local, pc_data, pc_colaboracao) "
                        "values (:c, '11111111111', '01', 'Importado', 'Arquivo', '2020-01-01', '01')")
          .bind("c", code).exec();
    EXPECT_EQ(t.production(prof, "Revista", {2023, 1, 1}), k.expected);
  }
  EXPECT_EQ(count(t.db(), "select count(*) from prodcient"), 7);
}

// Another workstation changed the production after the clerk read it (its title too): nothing the
// clerk typed is written, and the refusal is the data set's "being changed" condition.
TEST(ProductionRules, AChangeIsWrittenOnlyOverWhatTheClerkRead) {
  ProductionDb t;
  const Author prof = t.author("D", "11111111111");
  const int code = t.production(prof, "Revista A", {2022, 3, 1}, "01", "Título lido");
  const Production read = *loadProduction(t.db(), code);
  const int logs = count(t.db(), "select count(*) from log");
  const struct {
    const char* meanwhile;  // what the other workstation wrote
  } cases[] = {{"pc_titulo = 'Título da outra estação'"}, {"pc_colaboracao = '02'"}, {"pc_local = 'Outra revista'"}};
  for (const auto& k : cases) {
    db::Query(t.db(), QString("update prodcient set %1 where pc_cod = :c").arg(k.meanwhile)).bind("c", code).exec();
    const Production stored = *loadProduction(t.db(), code);
    Production typed = read;
    typed.titulo = "Título da estação do clerk";
    int condition = -1;
    try {
      data::WriteBracket w(t.db(), t.session);
      changeProduction(w, t.session, prof, read, typed);
      w.commit();
    } catch (const db::Error& e) {
      condition = int(e.condition());
    }
    EXPECT_EQ(condition, int(db::Condition::Changed)) << k.meanwhile;
    EXPECT_EQ(loadProduction(t.db(), code)->titulo, stored.titulo) << k.meanwhile;
    EXPECT_EQ(count(t.db(), "select count(*) from log"), logs) << k.meanwhile;
    db::Query(t.db(), "update prodcient set pc_titulo = 'Título lido', pc_colaboracao = '01', pc_local = 'Revista A' "
                      "where pc_cod = :c")
        .bind("c", code).exec();
  }
  // Removed meanwhile: said so.
  db::Query(t.db(), "delete from prodcient where pc_cod = :c").bind("c", code).exec();
  try {
    data::WriteBracket w(t.db(), t.session);
    changeProduction(w, t.session, prof, read, read);
    ADD_FAILURE() << "a removed production was changed";
  } catch (const db::Error& e) {
    EXPECT_EQ(e.condition(), db::Condition::Removed);
  }
  EXPECT_EQ(data::genericErrorText(data::DataEvent::Save,
                                   db::Error(db::Condition::Changed, "x")),
            "Este registro está sendo alterado por outro Usuário!");
}

// The author's field takes the CPF mask for a professor and the RGA mask for a student, and a
// loaded author shows its own; the production date is typed or picked with its calendar button.
TEST(ProductionWalk, AuthorMaskFollowsTheKindAndTheDateHasItsCalendar) {
  ProductionDb t;
  app::registerAllScreens();
  AnswerEveryMessage answers;
  ProductionScreen s(t.ctx());
  ASSERT_NO_FATAL_FAILURE(clerk_steps::activate(&s));
  s.novo();
  auto* rgacpf = s.fieldWidget("AT_RGACPF")->findChild<QLineEdit*>();
  if (!rgacpf) rgacpf = qobject_cast<QLineEdit*>(s.fieldWidget("AT_RGACPF"));
  ASSERT_TRUE(rgacpf);
  auto kind = [&](const QString& text) {
    for (auto* r : s.findChildren<QRadioButton*>())
      if (r->text() == text) r->click();
  };
  EXPECT_EQ(rgacpf->inputMask(), "999.999.999-99;_");  // a new author is a professor
  kind("Acadêmico");
  EXPECT_EQ(rgacpf->inputMask(), "9999.9.99999999.999;_");
  rgacpf->setFocus();
  rgacpf->setCursorPosition(0);
  QTest::keyClicks(rgacpf, "2020155200001001");
  EXPECT_EQ(rgacpf->text(), "2020.1.55200001.001");
  EXPECT_EQ(s.nameLabel("AT_RGACPF")->text(), "ELISA DO CENTRO 55");
  ASSERT_TRUE(s.gravar()) << answers.all();
  EXPECT_EQ(s.current().value("AT_RGACPF").trimmed(), "2020155200001001");
  s.novo();
  kind("Docente");
  rgacpf->setFocus();
  rgacpf->setCursorPosition(0);
  QTest::keyClicks(rgacpf, "11111111111");
  EXPECT_EQ(rgacpf->text(), "111.111.111-11");
  ASSERT_TRUE(s.gravar()) << answers.all();
  EXPECT_EQ(s.current().value("AT_CPF").trimmed(), "11111111111");
  // Back on the student: the RGA mask again.
  ASSERT_TRUE(s.load({"55555555555"}));
  EXPECT_EQ(rgacpf->inputMask(), "9999.9.99999999.999;_");
  EXPECT_EQ(rgacpf->text(), "2020.1.55200001.001");

  // The date of a production: its calendar button sits beside it and is usable while typing.
  s.pageButton("&Novo")->click();
  ASSERT_TRUE(s.dataField());
  EXPECT_TRUE(s.dataField()->button()->isEnabled());
  EXPECT_FALSE(s.dataField()->button()->isHidden());
  s.tipo()->setCurrentIndex(1);
  s.dataField()->setDate({2023, 3, 15});  // what a date picked in the calendar leaves
  QTest::keyClicks(s.local(), "Simposio");
  QTest::keyClicks(s.titulo(), "Rios");
  s.colaboracao()->setCurrentIndex(1);
  s.pageButton("&Gravar")->click();
  EXPECT_EQ(s.pageState(), ProductionScreen::PageState::Browse) << answers.all();
  EXPECT_EQ(count(t.db(), "select count(*) from prodcient where pc_data = '2023-03-15'"), 1);
  s.hide();
}

TEST(ProductionWalk, ClerkRegistersAuthorAndProductionAndPrintsTheList) {
  ProductionDb t;
  app::registerAllScreens();
  AnswerEveryMessage answers;
  {
    ProductionScreen s(t.ctx());
    ASSERT_NO_FATAL_FAILURE(clerk_steps::activate(&s));
    s.novo();
    QWidget* field = s.fieldWidget("AT_RGACPF");
    ASSERT_TRUE(field);
    auto* rgacpf = qobject_cast<QLineEdit*>(field) ? qobject_cast<QLineEdit*>(field) : field->findChild<QLineEdit*>();
    ASSERT_TRUE(rgacpf);
    // A student: the option, then the RGA.
    for (auto* r : s.findChildren<QRadioButton*>())
      if (r->text() == "Acadêmico") r->click();
    QTest::keyClicks(rgacpf, "2020155200001001");
    QTest::keyClick(rgacpf, Qt::Key_Return);
    ASSERT_TRUE(s.gravar()) << answers.all();
    EXPECT_EQ(s.current().value("AT_CPF").trimmed(), "55555555555");
    EXPECT_EQ(s.nameLabel("AT_RGACPF")->text(), "ELISA DO CENTRO 55");

    s.pageButton("&Novo")->click();
    ASSERT_EQ(s.pageState(), ProductionScreen::PageState::Insert);
    s.pageButton("&Gravar")->click();  // nothing typed: the type is asked first
    EXPECT_EQ(answers.texts.last(), "O Campo Tipo Deve Ser Informado!");
    s.tipo()->setCurrentIndex(1);
    s.data()->setFocus();
    s.data()->clear();
    s.data()->insert("15032023");
    QTest::keyClicks(s.local(), "Simposio Regional");
    QTest::keyClicks(s.titulo(), "Rios do cerrado");
    s.colaboracao()->setCurrentIndex(2);
    s.pageButton("&Gravar")->click();
    EXPECT_EQ(s.pageState(), ProductionScreen::PageState::Browse) << answers.all();
    ASSERT_EQ(s.productionGrid()->rowCount(), 1);
    EXPECT_EQ(s.productionGrid()->item(0, 3)->text(), "Simposio Regional");
    // The author now has a production: its removal is refused after the question.
    EXPECT_FALSE(s.excluir());
    EXPECT_EQ(answers.texts.last(), "O Autor não pode ser excluído, pois possui produções científicas!");
  }
  EXPECT_EQ(t.queue("PRODCIENT"), (QStringList{"1/2/55"}));

  // The list printed to a PDF file named in the save dialog.
  ui::BrowseScreen b(students::productionBrowse(), t.ctx());
  b.show();
  b.runQuery();
  ASSERT_EQ(b.allRows().size(), 1u);
  EXPECT_EQ(b.currentRowMemo()->toPlainText(), "Rios do cerrado");
  const QString pdf = t.scratch.dir.path("lista.pdf");
  answers.timer.stop();
  // The save dialog: the file name typed, then accepted (waiting until it is open). The answerer
  // lives only as long as this step: a retry still pending when the walk ends finds it gone and
  // does nothing, instead of calling into this function's ended frame.
  auto answerSave = std::make_shared<std::function<void()>>();
  *answerSave = [pdf, weak = std::weak_ptr<std::function<void()>>(answerSave)] {
    QWidget* modal = QApplication::activeModalWidget();
    // The dialog the step is waiting on (an earlier, closed one may still exist hidden); its
    // answer is retried until it closes, as the folder it lists may still be loading.
    if (auto* d = qobject_cast<QFileDialog*>(modal))
      if (auto* name = d->findChild<QLineEdit*>("fileNameEdit")) {
        // The clerk types the file's full name and presses Enter.
        name->setFocus();
        name->setText(pdf);
        QTest::keyClick(name, Qt::Key_Return);
      }
    if (modal)
      QTimer::singleShot(50, [weak] {
        if (auto again = weak.lock()) (*again)();
      });
  };
  QTimer::singleShot(20, [weak = std::weak_ptr<std::function<void()>>(answerSave)] {
    if (auto first = weak.lock()) (*first)();
  });
  b.commandButton("Gerar &PDF")->click();
  EXPECT_TRUE(testfiles::pdfPages(pdf).join("\n").contains("Rios do cerrado"));
}

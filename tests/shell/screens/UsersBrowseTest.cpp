// The user browse's searches and the printed operations list.
#include "shell/users/UserBrowse.h"
#include "shell/users/UserBrowseScreen.h"
#include "support/TempDir.h"
#include "ui/QueryModel.h"
#include "Support.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QTabWidget>
#include <QTableView>
#include <gtest/gtest.h>

using namespace shelltest;
using shell::users::AccountSearch;

namespace {
// ANA (level 3, logged in, one course), BETO (level 4, no course, last login in March),
// CAIO (level 3, another department, last login in January, one course).
struct BrowseClient : Client {
  // Builds the fixture on top of ROOT. Each later step relies on the earlier ones, so the
  // department move for CAIO must come after the blanket update that sets every account's
  // department.
  BrowseClient() {
    addAccount("ANA", 3, "Ana Secretaria");
    addAccount("BETO", 4, "Beto Departamento");
    addAccount("CAIO", 3, "Caio Secretaria");
    // No where clause, so ROOT also ends up in centre 06 and department 0601. This matters when a
    // level-3 session in 0601 does not see ROOT.
    exec("update usuario set user_centro = '06', user_depto = '0601'");
    exec("update usuario set user_depto = '0602' where user_login = 'CAIO'");
    // ANA alone gets a user_dtlog value; the "Logado" case expects ANA and nobody else.
    exec("update usuario set user_dtlog = '2024-03-10 08:00', user_dtultlog = '2024-03-10 08:00' "
         "where user_login = 'ANA'");
    // At 23:59 on the last day, BETO is found by the March period only if the upper bound covers
    // the whole of that day, not just its midnight.
    exec("update usuario set user_dtultlog = '2024-03-31 23:59' where user_login = 'BETO'");
    exec("update usuario set user_dtultlog = '2024-01-15 10:00' where user_login = 'CAIO'");
    // "update or insert" leaves one row whether or not the scratch database already holds centre
    // 06 and department 0601.
    exec("update or insert into centro (cent_cod, cent_nome) values ('06', 'Centro 06')");
    exec("update or insert into depto (dep_cent, dep_cod, dep_nome) values ('06', '0601', 'Departamento 0601')");
    // Each code is bound as a parameter and also concatenated into the name, e.g. 'Curso
    // 06200001'. That is why the later search for the name word "200001" finds ANA's course.
    for (const char* code : {"06200001", "06200002"})
      db::Query(db(), "insert into curso (cur_cod, cur_nome, cur_cent, cur_depto, cur_nivel, cur_garea, cur_area) "
                      "values (:c, 'Curso ' || :c, '06', '0601', '2', '01', '000000000')").bind("c", code).exec();
    // ANA and CAIO get one course each; ROOT and BETO get none, which is what "Usuários sem curso"
    // expects.
    exec("insert into user_curso (usrc_usuario, usrc_curso) values ('ANA', '06200001')");
    exec("insert into user_curso (usrc_usuario, usrc_curso) values ('CAIO', '06200002')");
    // Grants are ANA 9, BETO 9 and BETO 1; ROOT and CAIO have none.
    exec("insert into rotina (rot_usuario, rot_cod) values ('ANA', 9)");
    exec("insert into rotina (rot_usuario, rot_cod) values ('BETO', 9)");
    exec("insert into rotina (rot_usuario, rot_cod) values ('BETO', 1)");
  }
  // Takes ownership of the query, walks every row, and returns the named column trimmed. Callers
  // can then compare against plain logins.
  static QStringList column(std::unique_ptr<db::Query> q, const char* name) {
    QStringList out;
    for (const db::Row& r : *q) out << r[name].trimmed();
    return out;
  }
  // Runs the account search with this client's current session, so tests change the visible
  // accounts by editing c.session first.
  QStringList accounts(const AccountSearch& f) { return column(shell::users::accountSearch(db(), session, f), "USER_LOGIN"); }
};
}  // namespace

TEST(UserBrowse, AccountFilters) {
  BrowseClient c;
  // 2024 is a leap year, so mar1.addDays(-1) below is 29 February. Only CAIO's January login falls
  // at or before it.
  const QDate mar1(2024, 3, 1), mar31(2024, 3, 31);
  AccountSearch level3;
  level3.nivel = 3;
  AccountSearch level0;
  level0.nivel = 0;
  AccountSearch logged;
  logged.logado = true;
  AccountSearch noCourse;
  noCourse.semCurso = true;
  AccountSearch march;
  march.de = mar1;
  march.ate = mar31;
  AccountSearch fromMarch;
  fromMarch.de = mar1;
  AccountSearch untilFeb;
  untilFeb.ate = mar1.addDays(-1);
  AccountSearch quote;
  // If the text were pasted into the SQL, "or 1=1" would list everyone. The expected empty list
  // shows it is matched as a name value.
  quote.nome1 = "' or 1=1 --";
  AccountSearch words;
  // "secre" matches both "Ana Secretaria" and "Caio Secretaria"; the second word "caio" narrows
  // the result to CAIO.
  words.nome1 = "secre";
  words.nome2 = "caio";
  AccountSearch dept;
  dept.depto = "0602";
  // The order follows the names: "Administrador Raiz" < "Ana Secretaria" < "Beto Departamento" <
  // "Caio Secretaria", giving ROOT, ANA, BETO, CAIO. A default search applies no filter, while
  // level 0 is a real filter.
  const struct { const char* name; AccountSearch f; QStringList expected; } cases[] = {
      {"Todos, ordered by name", {}, {"ROOT", "ANA", "BETO", "CAIO"}},
      {"one level", level3, {"ANA", "CAIO"}},
      {"level 0 is a level, not Todos", level0, {"ROOT"}},
      {"Logado", logged, {"ANA"}},
      {"Usuários sem curso", noCourse, {"ROOT", "BETO"}},
      {"period, the last day whole", march, {"ANA", "BETO"}},
      {"period from only", fromMarch, {"ANA", "BETO"}},
      {"period to only", untilFeb, {"CAIO"}},
      {"both name words", words, {"CAIO"}},
      {"department", dept, {"CAIO"}},
      {"a quote is a value, not SQL", quote, {}},
  };
  // Each failure is tagged with its case name, so one broken filter does not hide the others.
  for (const auto& k : cases) EXPECT_EQ(c.accounts(k.f), k.expected) << k.name;
}

// As ANA at level 3 in 0601, the search lists ANA and BETO. It leaves out ROOT, which is also in
// 0601, and CAIO, who is in 0602.
TEST(UserBrowse, SearchesKeepToTheVisibleAccounts) {
  BrowseClient c;
  c.session.nivelUsuario = 3;
  c.session.deptoUsuario = "0601";
  c.session.loginUsuario = "ANA";
  EXPECT_EQ(c.accounts({}), QStringList({"ANA", "BETO"}));
  // BETO appears twice because he holds two grants, 9 and 1.
  EXPECT_EQ(BrowseClient::column(shell::users::grantSearch(c.db(), c.session, {}), "ROT_USUARIO"),
            QStringList({"ANA", "BETO", "BETO"}));
  EXPECT_EQ(BrowseClient::column(shell::users::courseListSearch(c.db(), c.session, {}), "USRC_USUARIO"),
            QStringList({"ANA"}));  // CAIO's list is another department's
  // As BETO at level 4, only his own account is listed.
  c.session.nivelUsuario = 4;
  c.session.loginUsuario = "BETO";
  EXPECT_EQ(c.accounts({}), QStringList({"BETO"}));
}

TEST(UserBrowse, GrantAndCourseListFilters) {
  BrowseClient c;
  using shell::users::GrantSearch;
  using shell::users::CourseListSearch;
  // Fields are given by position as used here: module, operation code, a text field, account name
  // words, login. Unset positions stay empty or std::nullopt.
  const struct { const char* name; GrantSearch f; QStringList expected; } grants[] = {
      {"all, by account name then operation", {}, {"ANA 9", "BETO 1", "BETO 9"}},
      {"module and operation code", {"2", 9}, {"ANA 9", "BETO 9"}},
      {"another module", {"5"}, {}},
      {"operation code", {"", 1}, {"BETO 1"}},
      {"account name words", {"", std::nullopt, "", "beto"}, {"BETO 1", "BETO 9"}},
      {"one account", {"", std::nullopt, "", "", "ANA"}, {"ANA 9"}},
      {"a quote is a value", {"", std::nullopt, "x' or '1'='1"}, {}},
  };
  for (const auto& k : grants) {
    QStringList got;
    auto q = shell::users::grantSearch(c.db(), c.session, k.f);
    // Rows are rendered as "login code". The expected order, e.g. "BETO 1" before "BETO 9", checks
    // sorting by account name and then by operation.
    for (const db::Row& r : *q) got << r["ROT_USUARIO"].trimmed() + " " + QString::number(r["OPER_COD"].toInt());
    EXPECT_EQ(got, k.expected) << k.name;
  }
  // Fields are given by position: course code, course name words, account name words, login.
  // "200001" finds ANA through the name 'Curso 06200001'.
  const struct { const char* name; CourseListSearch f; QStringList expected; } lists[] = {
      {"all", {}, {"ANA", "CAIO"}},
      {"course code", {"06200002"}, {"CAIO"}},
      {"course name words", {"", "200001"}, {"ANA"}},
      {"account name words", {"", "", "caio"}, {"CAIO"}},
      {"one account", {"", "", "", "ANA"}, {"ANA"}},
  };
  for (const auto& k : lists)
    EXPECT_EQ(BrowseClient::column(shell::users::courseListSearch(c.db(), c.session, k.f), "USRC_USUARIO"), k.expected)
        << k.name;
}

TEST(UserBrowse, ScreenFollowsTheChosenAccountAcrossTabs) {
  BrowseClient c;
  shell::users::UserBrowseScreen s(c.ctx());
  // Level 4 is BETO alone, so the grid loads one row.
  s.nivel->setCurrentText("4");
  s.searchAccounts();
  ASSERT_EQ(s.accounts->loadedRows(), 1);
  s.nivel->setCurrentText("Todos");
  // No account is both without a course and logged in: ROOT and BETO have no course, and only ANA
  // is logged. The search therefore shows the "no data" box, which the Answerer accepts.
  s.semCurso->setChecked(true);
  s.logado->setChecked(true);
  Answerer a;
  a.answer(1);
  s.searchAccounts();
  EXPECT_EQ(a.texts, QStringList({"Nenhum dado foi encontrado!"}));
  s.logado->setChecked(false);
  s.semCurso->setChecked(false);
  s.searchAccounts();
  ASSERT_EQ(s.accounts->loadedRows(), 4);
  // Row 2 of the name-ordered list ROOT, ANA, BETO, CAIO is BETO.
  s.accountGrid->setCurrentIndex(s.accounts->index(2, 0));  // BETO
  // Switching tabs carries the chosen login over and reloads: BETO's two grants (1 and 9) here,
  // and no course rows on the next tab.
  s.tabs->setCurrentIndex(1);
  EXPECT_EQ(s.grantLogin->text(), "BETO");
  EXPECT_EQ(s.grants->loadedRows(), 2);
  s.tabs->setCurrentIndex(2);
  EXPECT_EQ(s.courseLogin->text(), "BETO");
  EXPECT_EQ(s.courses->loadedRows(), 0);
}

TEST(UserBrowse, OperationsListPrintsEveryOperationButZeroByModule) {
  BrowseClient c;
  // Operation code 0 is inserted to show that the printed list skips it. The code 9001 row shows
  // that a newly added operation is printed.
  c.exec("insert into operacao (oper_cod, oper_desc, oper_tipo, oper_programa, oper_niveluser, oper_interior) "
         "values (0, 'Operacao Oculta', '1', 'OCULTA', 0, 'N')");
  c.exec("insert into operacao (oper_cod, oper_desc, oper_tipo, oper_programa, oper_niveluser, oper_interior) "
         "values (9001, 'Operacao Nova Cadastro', '1', 'NOVA01', 2, 'S')");
  const auto rows = shell::users::operationRows(c.db());
  // The rows must arrive sorted by TIPO, starting at "1". Each neighbouring pair is checked as
  // non-decreasing.
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows.front().value("TIPO").toString(), "1");
  for (size_t i = 1; i < rows.size(); ++i)
    EXPECT_LE(rows[i - 1].value("TIPO").toString(), rows[i].value("TIPO").toString());

  testing_support::TempDir dir;
  const QString pdf = dir.path("oper.pdf");
  // A fixed time is passed so the header text can be matched exactly as 05/03/2024 14:07:09.
  shell::users::writeOperationsPdf(c.db(), QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)), pdf);
  QProcess p;
  // The PDF is read back through the external pdftotext tool with layout kept. The test needs that
  // program on the PATH and gives it 60 seconds.
  p.start("pdftotext", {"-layout", pdf, "-"});
  ASSERT_TRUE(p.waitForFinished(60000));
  const QString text = QString::fromUtf8(p.readAllStandardOutput());
  for (const char* expected : {"Relatório de Operações", "05/03/2024 14:07:09", "Descrição", "Operacao Nova Cadastro",
                               "NOVA01", "TABUF01", "Página 1"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.left(2000).toStdString();
  // The code 0 operation must be absent even though it sits in the same table.
  EXPECT_FALSE(text.contains("Operacao Oculta"));
}

// The change-log search and its printed list.
#include "report/Error.h"
#include "shell/changelog/LogScreen.h"
#include "support/TempDir.h"
#include "Support.h"

#include "ui/QueryModel.h"

#include <QComboBox>
#include <QTableView>
#include <QLineEdit>
#include <QProcess>
#include <gtest/gtest.h>

using namespace shelltest;
using shell::changelog::LogFilter;

namespace {
// Two writers: ANA shares two courses with the secretariats, BETO has no course list.
struct LogClient : Client {
  // Seeds two writers, the courses ANA is linked to in user_curso, and five log rows across 2023
  // and 2024.
  LogClient() {
    addAccount("ANA", 3, "Ana Secretaria");
    addAccount("BETO", 2, "Beto Funcionario");
    exec("update or insert into centro (cent_cod, cent_nome) values ('06', 'Centro 06')");
    exec("update or insert into depto (dep_cent, dep_cod, dep_nome) values ('06', '0601', 'Departamento 0601')");
    for (const char* code : {"06200001", "06200002"})
      db::Query(db(), "insert into curso (cur_cod, cur_nome, cur_cent, cur_depto, cur_nivel, cur_garea, cur_area) "
                      "values (:c, 'Curso ' || :c, '06', '0601', '2', '01', '000000000')").bind("c", code).exec();
    exec("insert into user_curso (usrc_usuario, usrc_curso) values ('ANA', '06200001')");
    exec("insert into user_curso (usrc_usuario, usrc_curso) values ('ANA', '06200002')");
    // Every row has the same time, and 2024/2 and 2024/3 share a date. The expected order puts
    // 2024/3 first, so ties fall back to year and code, newest first.
    const struct { int ano, cod; const char *tipo, *tabela, *data, *login, *obs, *chave; } rows[] = {
        {2023, 7, "A", "Curso", "2023-12-30", "ANA", "Nome: A para: B", "06200001"},
        {2024, 1, "I", "Academic", "2024-01-05", "BETO", "Fulano", "2024106200001001"},
        {2024, 2, "A", "Curso", "2024-01-10", "ANA", "Nome: B para: C", "06200001"},
        {2024, 3, "E", "Rotina", "2024-01-10", "BETO", "", "9 ANA"},
        {2024, 4, "A", "Hist", "2024-02-01", "BETO", "Nota: 5 para: 7", "2024106200001001 - 06200001001"},
    };
    for (const auto& r : rows) {
      db::Query q(db(), "insert into log (log_ano, log_cod, log_tipo, log_tabela, log_data, log_hora, log_login, "
                        "log_obs, log_chave) values (:a, :c, :t, :tab, :d, '9:5:7', :l, :o, :k)");
      q.bind("a", r.ano).bind("c", r.cod).bind("t", r.tipo).bind("tab", r.tabela)
          .bind("d", QDate::fromString(r.data, Qt::ISODate)).bind("l", r.login).bind("o", r.obs).bind("k", r.chave)
          .exec();
    }
  }
  // Turns each result row into "year/code", such as "2024/4", so cases compare plain string lists
  // in result order.
  QStringList keys(const LogFilter& f) {
    QStringList out;
    auto q = shell::changelog::logQuery(db(), session, f);
    for (const db::Row& r : *q) out << QString("%1/%2").arg(r["LOG_ANO"].toInt()).arg(r["LOG_COD"].toInt());
    return out;
  }
};
}  // namespace

TEST(ChangeLog, FiltersNewestFirst) {
  LogClient c;
  const QDate jan1(2024, 1, 1), jan10(2024, 1, 10);
  // Filter fields are given by position: name part, type, login, from date, to date, table part,
  // key part. For example, type "A" from 1 to 10 January keeps only 2024/2: 2023/7 is in December
  // and 2024/4 is in February. "secret" matches "Ana Secretaria", so the name match ignores case.
  // "ur" matches only the "Curso" rows.
  const struct { const char* name; LogFilter f; QStringList expected; } cases[] = {
      {"none", {}, {"2024/4", "2024/3", "2024/2", "2024/1", "2023/7"}},
      {"type and period (both ends included)", {"", "A", "", jan1, jan10}, {"2024/2"}},
      {"period from only", {"", "", "", jan10, {}}, {"2024/4", "2024/3", "2024/2"}},
      {"period to only", {"", "", "", {}, jan1.addDays(-1)}, {"2023/7"}},
      {"user name part", {"secret"}, {"2024/2", "2023/7"}},
      {"login", {"", "", "BETO"}, {"2024/4", "2024/3", "2024/1"}},
      {"table part", {"", "", "", {}, {}, "ur"}, {"2024/2", "2023/7"}},
      {"key part", {"", "", "", {}, {}, "", "06200001001"}, {"2024/4", "2024/1"}},
      {"a quote is a value, not SQL", {"' or 1=1 --"}, {}},
  };
  // Each case's name is printed with its failure, so one failing filter is easy to find.
  for (const auto& k : cases) EXPECT_EQ(c.keys(k.f), k.expected) << k.name;
}

TEST(ChangeLog, CourseListSeesOnlyWritersSharingACourse) {
  LogClient c;
  // With a course list set, only writers linked to one of those courses are shown. BETO has no
  // links, so his three rows drop out.
  c.session.cursosUsuario = {"06200001", "06200002"};
  // ANA shares both courses: still one line per log row
  EXPECT_EQ(c.keys({}), QStringList({"2024/2", "2023/7"}));
  c.session.cursosUsuario = {"06200099"};
  EXPECT_TRUE(c.keys({}).isEmpty());
  c.session.cursosUsuario = {"1' or '1"};  // a value, never SQL
  EXPECT_TRUE(c.keys({}).isEmpty());
}

TEST(ChangeLog, ScreenSearchesAndPrintsTheChosenRows) {
  LogClient c;
  shell::changelog::LogScreen s(c.ctx());
  s.login->setText("NINGUEM");
  Answerer a;
  // Set up before the search so that the "no data" message it raises is recorded and answered.
  a.answer(1);
  s.consultar();
  EXPECT_EQ(a.texts.value(0), "Não foi encontrado nenhum dado!");
  s.login->clear();
  s.tipo->setCurrentText("A");
  s.consultar();
  // Type "A" keeps 2024/4, 2024/2 and 2023/7; the newest, code 4, comes first.
  ASSERT_EQ(s.model()->loadedRows(), 3);
  EXPECT_EQ(s.model()->rowAt(0)["LOG_COD"].toInt(), 4);

  testing_support::TempDir dir;
  const QString pdf = dir.path("log.pdf");
  // Selecting every row sends all three "A" rows to the PDF, and the given date appears printed as
  // 01/03/2024.
  s.grid()->selectAll();
  shell::changelog::writeLogPdf(s.selectedRows(), QDate(2024, 3, 1), pdf);
  QProcess p;
  // pdftotext with "-" writes the extracted layout text to standard output, read below after up to
  // 60 seconds.
  p.start("pdftotext", {"-layout", pdf, "-"});
  ASSERT_TRUE(p.waitForFinished(60000));
  const QString text = QString::fromUtf8(p.readAllStandardOutput());
  for (const char* expected : {"Universidade Federal de Lomira", "CEVA - Coordenadoria de Pós-Graduação",
                               "01/03/2024", "Tipo da operação", "BETO FUNCIONARIO", "ANA SECRETARIA", "01/02/2024",
                               "Alteração: Nota: 5 para: 7", "Alteração: Nome: B para: C", "Página 1"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
  // "Fulano" belongs to 2024/1, a type "I" row that the type search left out.
  EXPECT_FALSE(text.contains("Fulano"));  // not among the chosen rows
}

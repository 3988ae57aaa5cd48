// Two workstations change the same professor at once: the second is told, nothing of its change
// is written, it sees the first one's change, and the first one's change stays. Once on the
// embedded database (two attachments), once on a real Firebird server when scripts/test started
// one (ZEPO_TEST_SERVER, ZEPO_TEST_SERVER_PASSWORD).
#include "academic/professors/ProfessorScreens.h"
#include "app/Screens.h"
#include "data/Schema.h"
#include "data/SiteAccount.h"
#include "db/Query.h"
#include "support/GuiHelpers.h"
#include "support/TempDir.h"

#include <QFile>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {
void seedProfessor(db::Database& db) {
  db::Query(db, "insert into titulacao (tit_cod, tit_nome) values ('DR', 'DOUTOR')").exec();
  db::Query(db, "update or insert into lotacao (lot_cod, lot_sigla, lot_desc) values ('000000000000', 'NI', 'Não Informado')").exec();
  db::Query(db, "insert into docente (doc_cpf, doc_nome, doc_sexo, doc_titulo, doc_ies, doc_lotfunc, doc_fone) "
                "values ('11144477735', 'ANA SILVA', 'F', 'DR', 'UFL', '000000000000', '1111')").exec();
}

// Workstation A and workstation B each have the professor on screen; A saves a new phone, then B
// saves a new e-mail over the row it loaded before A's change.
void changeTogether(data::Connections& a, data::Connections& b, data::Session& session) {
  ModalHandler modal;
  ui::OpenContext ctxA{a, session, nullptr, {}, {}, nullptr};
  ui::OpenContext ctxB{b, session, nullptr, {}, {}, nullptr};
  academic::professors::ProfessorScreen first(ctxA), second(ctxB);
  ASSERT_TRUE(first.load({"11144477735"}));
  ASSERT_TRUE(second.load({"11144477735"}));
  first.button("&Editar")->click();
  second.button("&Editar")->click();
  first.setFieldText("DOC_FONE", "2222");
  first.button("&Gravar")->click();
  ASSERT_EQ(first.state(), ui::MaintenanceScreen::State::Browse);

  second.setFieldText("DOC_EMAIL", "ANA@UFL.BR");
  modal.answer();
  second.button("&Gravar")->click();
  ASSERT_FALSE(modal.texts.isEmpty());
  EXPECT_EQ(modal.texts.last(), "Docente está sendo alterado por outro usuário!");
  EXPECT_EQ(second.state(), ui::MaintenanceScreen::State::Browse);
  EXPECT_EQ(second.fieldText("DOC_FONE"), "2222");  // the row as it now stands
  EXPECT_EQ(second.fieldText("DOC_EMAIL"), "");

  db::Query q(a.main(), "select doc_fone, doc_email from docente where doc_cpf = '11144477735'");
  auto row = q.first();
  ASSERT_TRUE(row);
  EXPECT_EQ((*row)["DOC_FONE"].trimmed(), "2222");
  EXPECT_TRUE((*row)["DOC_EMAIL"].isNull());
  EXPECT_EQ(db::Query(a.main(), "select count(*) from log where log_tabela = 'Docente' and log_tipo = 'A'").scalar().toInt(), 1);
  EXPECT_EQ(db::Query(a.main(), "select count(*) from atualiza where tabela = 'Docente' and tipo = '2'").scalar().toInt(), 1);
}
}  // namespace

TEST(ProfessorWorkstations, SecondChangeIsRefusedAndTheFirstStays) {
  app::registerAllScreens();
  ClientOnScratch c;
  seedProfessor(c.db());
  data::Connections other(data::SiteConfig::load());
  other.openMain();
  changeTogether(*c.connections, other, c.session);
}

TEST(ProfessorWorkstations, SecondChangeIsRefusedOnTheServer) {
  const QString host = qEnvironmentVariable("ZEPO_TEST_SERVER");
  if (host.isEmpty()) GTEST_SKIP() << "no Firebird server configured (ZEPO_TEST_SERVER)";
  app::registerAllScreens();
  guiApp();
  TempDir dir;
  QFile::setPermissions(dir.root(), QFileDevice::Permissions(0x7777));  // the server writes the file
  const QString database = host + ":" + dir.path("professores.fdb");
  const QString account = QStringLiteral("ZP%1").arg(QRandomGenerator::global()->generate(), 8, 16, QChar('0')).toUpper();
  const QString sitePassword = QStringLiteral("s1tepw");
  {
    db::Database db;
    db::ConnectionParams p;
    p.database = database;
    p.password = qEnvironmentVariable("ZEPO_TEST_SERVER_PASSWORD");
    data::createDatabase(db, p, data::SchemaKind::Main);
    seedProfessor(db);
    data::createSiteAccount(db, account, sitePassword);  // the workstations never use SYSDBA
  }
  const QString cfg = dir.path("zepo.ini");
  {
    QSettings ini(cfg, QSettings::IniFormat);
    ini.setValue("Conexao/Principal", database);
    ini.setValue("Conexao/Usuario", account);
  }
  qputenv("ZEPO_CONFIG", cfg.toLocal8Bit());
  qputenv("ZEPO_DATA_DIR", dir.path("dados").toLocal8Bit());
  qputenv("ZEPO_DB_PASSWORD", sitePassword.toUtf8());
  qunsetenv("ZEPO_SITE_PASSWORD");
  data::Connections a(data::SiteConfig::load()), b(data::SiteConfig::load());
  a.openMain();  // true only when it created the database: here it attaches the server's
  b.openMain();
  ASSERT_TRUE(a.main().isAttached() && b.main().isAttached());
  data::Session session;
  session.loginUsuario = "TESTE";
  session.dataSessao = QDate::currentDate();
  changeTogether(a, b, session);
}

// The about box: the one version of the client, the same the main window shows and the login
// compares with the database's control row.
#include "ui/ScreenRegistry.h"
#include "Support.h"
#include "data/Version.h"
#include "shell/screens/AboutDialog.h"

#include <QLabel>
#include <gtest/gtest.h>

using namespace shelltest;

TEST(AboutBox, ShowsTheVersionTheLoginChecks) {
  Client c;
  const QString accepted = db::Query(c.db(), "select cnt_versao from controle").scalar().trimmed();
  ASSERT_EQ(accepted, QString(data::kClientVersion));
  shell::AboutDialog about;
  QStringList texts;
  for (const QLabel* l : about.findChildren<QLabel*>()) texts << l->text();
  const QString all = texts.join("\n");
  EXPECT_TRUE(texts.contains(QString("Versão %1 [%2]").arg(accepted, data::kClientVersionDate))) << all.toStdString();
  for (const char* stale : {"1.0 - 2003", "Windows95", "32M", "Interbase"})
    EXPECT_FALSE(all.contains(stale)) << stale;
  EXPECT_TRUE(all.contains("Firebird 3")) << all.toStdString();
}

// A workstation's configuration and the databases the client opens from it: the password file,
// the accounts it connects with, and the embedded files it creates, upgrades or refuses.
#include "data/Connections.h"
#include "data/Schema.h"
#include "data/SiteAccount.h"
#include "db/Error.h"
#include "db/Query.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace testing_support;

namespace {
// A configuration folder of its own: zepo.ini with the given lines and the data folder.
struct Workstation {
  TempDir dir;
  QString folder() const { return dir.path("cfg"); }
  // The folder is created owner-only, so the permission check on it passes. The given ini keys are
  // written, and both environment variables point into this folder. The two password variables are
  // cleared, so a value left by the shell or by an earlier test cannot supply a password.
  explicit Workstation(const QMap<QString, QString>& ini = {}) {
    QDir().mkpath(folder());
    QFile::setPermissions(folder(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QSettings s(folder() + "/zepo.ini", QSettings::IniFormat);
    for (auto it = ini.begin(); it != ini.end(); ++it) s.setValue(it.key(), it.value());
    s.sync();
    qputenv("ZEPO_CONFIG", (folder() + "/zepo.ini").toUtf8());
    qputenv("ZEPO_DATA_DIR", dir.path("dados").toUtf8());
    qunsetenv("ZEPO_DB_PASSWORD");
    qunsetenv("ZEPO_SITE_PASSWORD");
  }
  // The permissions are set after the text is written, so each case can give the file exactly the
  // mode it tests.
  void writeSecrets(const QByteArray& text, QFileDevice::Permissions perms) {
    QFile f(folder() + "/senhas.ini");
    f.open(QIODevice::WriteOnly);
    f.write(text);
    f.close();
    f.setPermissions(perms);
  }
};
// Read and write for the owner only, mode 0600.
constexpr auto kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
}  // namespace

TEST(SiteConfig, PasswordFileIsReadAsPlainLinesAndRefusedWhenOthersCanTouchIt) {
  {
    Workstation w;
    // The values come back verbatim after the key and "=": commas, semicolons, "#" and quotes are
    // all kept. "Site06=x=y" splits at the first "=", giving the password "x=y" for site "06". The
    // spaces around "=" in the Principal line are not part of its value.
    w.writeSecrets("; senhas da estação\n[Senhas]\nPrincipal = a,b;c#d \"e\"\nSite06=x=y\n", kOwnerOnly);
    const auto cfg = data::SiteConfig::load();
    EXPECT_EQ(cfg.startupPassword(), "a,b;c#d \"e\"");
    EXPECT_EQ(cfg.site("06")->password, "x=y");
  }
  struct Case {
    const char* what;
    QFileDevice::Permissions file, folder;
    const char* says;
  } refused[] = {
      {"file readable by others", kOwnerOnly | QFileDevice::ReadOther,
       kOwnerOnly | QFileDevice::ExeOwner, "lido por outros"},
      {"folder writable by the group", kOwnerOnly,
       kOwnerOnly | QFileDevice::ExeOwner | QFileDevice::WriteGroup | QFileDevice::ExeGroup, "chmod 700"},
      {"folder writable by anyone", kOwnerOnly,
       kOwnerOnly | QFileDevice::ExeOwner | QFileDevice::WriteOther | QFileDevice::ExeOther, "chmod 700"},
  };
  // Each case writes a valid file, then loosens the file or its folder. load() must throw
  // std::runtime_error, and its message must contain the text the operator needs, such as "chmod
  // 700".
  for (const Case& c : refused) {
    SCOPED_TRACE(c.what);
    Workstation w;
    w.writeSecrets("[Senhas]\nPrincipal=segredo\n", c.file);
    // Applied after writeSecrets, so it replaces the owner-only mode set by the constructor.
    QFile::setPermissions(w.folder(), c.folder);
    try {
      data::SiteConfig::load();
      ADD_FAILURE() << "the password file was read";
    } catch (const std::runtime_error& e) {
      EXPECT_TRUE(QString::fromUtf8(e.what()).contains(c.says)) << e.what();
    }
  }
}

TEST(SiteConfig, AServerDatabaseIsNeverOpenedAsTheServerAdministratorByDefault) {
  // A "host:/path" database is a server database. Neither the startup user nor site 06's user may
  // default to SYSDBA.
  Workstation server({{"Conexao/Principal", "dbserver:/srv/zepo/zepo.fdb"}});
  const auto cfg = data::SiteConfig::load();
  EXPECT_NE(cfg.startupUser().toUpper(), "SYSDBA");
  EXPECT_NE(cfg.site("06")->user.toUpper(), "SYSDBA");
}

TEST(Connections, EmbeddedWebAndHrDatabasesAreUpgradedOrRefusedWhenNewer) {
  for (auto kind : {data::SchemaKind::Web, data::SchemaKind::Hr}) {
    const QString file = kind == data::SchemaKind::Web ? "zepo-web.fdb" : "grh.fdb";
    SCOPED_TRACE(file.toStdString());
    Workstation w;
    QDir().mkpath(w.dir.path("dados"));
    {
      // An older file in the data folder ...
      db::Database old;
      db::ConnectionParams p;
      p.database = w.dir.path("dados/" + file);
      old.create(p);
      // The file is left at version 1, older than the latest, before Connections opens it.
      data::upgrade(old, kind, {}, 1);
    }
    data::Connections c(data::SiteConfig::load());
    std::unique_ptr<db::Database> web;
    // The HR database is owned by c and returned by reference. The web database comes from
    // openWeb() and is kept in web, so the reference stays valid.
    auto open = [&]() -> db::Database& {
      if (kind != data::SchemaKind::Web) return c.hr();
      web = c.openWeb();
      return *web;
    };
    // Opening the file upgrades it to the latest version.
    EXPECT_EQ(data::installedVersion(open()), data::latestVersion(kind));
    db::Database& d = open();
    db::Query(d, "insert into zepo_schema (sch_versao, sch_nome) values (99, 'futuro')").exec();
    // Writing a version 99 row and detaching makes the next open find a newer database.
    d.detach();
    // ... and a newer one, refused with nothing changed.
    try {
      // That open must throw db::Error with "versão mais nova", leaving the file as it was.
      open();
      ADD_FAILURE() << "a newer database was opened";
    } catch (const db::Error& e) {
      EXPECT_TRUE(e.message().contains("versão mais nova")) << e.message().toStdString();
    }
  }
}

TEST(Connections, TheEmbeddedDefaultWorksInAFolderWithAccents) {
  Workstation w;
  qputenv("ZEPO_DATA_DIR", w.dir.path(QString::fromUtf8("joão/dados")).toUtf8());
  data::Connections c(data::SiteConfig::load());
  // true means openMain created the file now. On the second Connections below it returns false,
  // because the file already exists under the accented path and is already at the latest version.
  EXPECT_TRUE(c.openMain());  // created now
  EXPECT_TRUE(QFile::exists(w.dir.path(QString::fromUtf8("joão/dados/zepo.fdb"))));
  c.main().detach();
  data::Connections again(data::SiteConfig::load());
  EXPECT_FALSE(again.openMain());
  EXPECT_EQ(data::installedVersion(again.main()), data::latestVersion(data::SchemaKind::Main));
}

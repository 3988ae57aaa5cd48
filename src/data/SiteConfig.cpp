#include "data/SiteConfig.h"

#include "db/Database.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <stdexcept>

namespace data {

namespace {
QString env(const char* name) { return qEnvironmentVariable(name); }

QString firstOf(const QString& a, const QString& b) { return a.isEmpty() ? b : a; }
}  // namespace

SiteConfig SiteConfig::load() {
  SiteConfig c;
  c.dataFolder_ = firstOf(env("ZEPO_DATA_DIR"),
                          QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/zepo");
  c.configFile_ = firstOf(env("ZEPO_CONFIG"),
                          QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                              "/zepo/zepo.ini");
  QSettings ini(c.configFile_, QSettings::IniFormat);

  // Passwords: environment first, then the owner-only password file.
  const QString secretsPath = QFileInfo(c.configFile_).absolutePath() + "/senhas.ini";
  QString fileMain, fileSite;
  if (QFileInfo::exists(secretsPath)) {
    const auto perms = QFileInfo(secretsPath).permissions();
    if (perms & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup |
                 QFileDevice::WriteOther))
      throw std::runtime_error(
          QStringLiteral("O arquivo de senhas %1 pode ser lido por outros usuários. "
                         "Deixe-o legível somente pelo dono (chmod 600).")
              .arg(secretsPath).toStdString());
    QSettings secrets(secretsPath, QSettings::IniFormat);
    fileMain = secrets.value("Senhas/Principal").toString();
    fileSite = secrets.value("Senhas/Site06").toString();
  }

  const QString defMain = c.dataFolder_ + "/zepo.fdb";
  c.startupDatabase_ = ini.value("Conexao/Principal", defMain).toString();
  c.startupUser_ = ini.value("Conexao/Usuario", "SYSDBA").toString();
  c.startupPassword_ = firstOf(env("ZEPO_DB_PASSWORD"), fileMain);
  c.webAddress_ = ini.value("Internet/Endereco").toString();

  c.site06_.mainDatabase = ini.value("Site06/Principal", c.startupDatabase_).toString();
  c.site06_.webDatabase = ini.value("Site06/Internet", c.dataFolder_ + "/zepo-web.fdb").toString();
  c.site06_.hrDatabase = ini.value("Site06/RH", c.dataFolder_ + "/grh.fdb").toString();
  c.site06_.user = ini.value("Site06/Usuario", c.startupUser_).toString();
  c.site06_.password = firstOf(env("ZEPO_SITE_PASSWORD"), firstOf(fileSite, c.startupPassword_));
  return c;
}

bool SiteConfig::embedded() const { return !db::Database::isRemote(startupDatabase_); }

std::optional<SiteEntry> SiteConfig::site(const QString& code) const {
  if (code == "06") return site06_;
  return std::nullopt;
}

void SiteConfig::ensureDataFolder() const {
  QDir().mkpath(dataFolder_);
  if (!QFileInfo(dataFolder_).isDir())
    throw std::runtime_error("Houve um problema para iniciar os diretórios do Sistema!");
}

void SiteConfig::prepareEmbeddedEngine() const {
  if (!qEnvironmentVariableIsEmpty("FIREBIRD_LOCK")) return;
  const QString lock = dataFolder_ + "/lock";
  QDir().mkpath(lock);
  qputenv("FIREBIRD_LOCK", lock.toLocal8Bit());
}

void SiteConfig::writeSiteFile(const QString& code) const {
  QSettings ini(siteFile(), QSettings::IniFormat);
  ini.setValue("Configuracao/Faculdade", code);
  ini.sync();
}

}  // namespace data

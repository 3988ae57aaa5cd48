#include "data/SiteConfig.h"

#include "db/Database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSettings>
#include <QStandardPaths>
#include <stdexcept>

namespace data {

namespace {
QString env(const char* name) { return qEnvironmentVariable(name); }

QString firstOf(const QString& a, const QString& b) { return a.isEmpty() ? b : a; }

// The password file: "[Section]" lines and "key = value" lines, read as plain text. Everything
// after the first "=" is the value (trimmed at both ends), so "," ";" "#" and quotes in a password
// are kept; lines starting with ";" or "#" are comments.
QHash<QString, QString> readPlainIni(const QString& path) {
  QHash<QString, QString> values;
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly))
    throw std::runtime_error(
        QStringLiteral("O arquivo de senhas %1 não pode ser lido.").arg(path).toStdString());
  QString section;
  for (const QString& raw : QString::fromUtf8(f.readAll()).split('\n')) {
    const QString line = raw.trimmed();
    if (line.isEmpty() || line.startsWith(';') || line.startsWith('#')) continue;
    if (line.startsWith('[') && line.endsWith(']')) {
      section = line.mid(1, line.size() - 2).trimmed();
      continue;
    }
    const qsizetype eq = line.indexOf('=');
    if (eq <= 0) continue;
    values.insert(section + '/' + line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
  }
  return values;
}

void refuseUnsafe(const QString& what) { throw std::runtime_error(what.toStdString()); }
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
      refuseUnsafe(QStringLiteral("O arquivo de senhas %1 pode ser lido por outros usuários. "
                                  "Deixe-o legível somente pelo dono (chmod 600).")
                       .arg(secretsPath));
    // Another user who may write in the folder could put a file of theirs in its place.
    const QString folder = QFileInfo(secretsPath).absolutePath();
    if (QFileInfo(folder).permissions() & (QFileDevice::WriteGroup | QFileDevice::WriteOther))
      refuseUnsafe(QStringLiteral("A pasta %1, que guarda o arquivo de senhas, pode ser alterada por "
                                  "outros usuários. Deixe-a gravável somente pelo dono (chmod 700).")
                       .arg(folder));
    const auto secrets = readPlainIni(secretsPath);
    fileMain = secrets.value("Senhas/Principal");
    fileSite = secrets.value("Senhas/Site06");
  }

  const QString defMain = c.dataFolder_ + "/zepo.fdb";
  c.startupDatabase_ = ini.value("Conexao/Principal", defMain).toString();
  // A local file is opened by the embedded engine as its owner; on a server the login attaches as
  // the clerk's own server user, and nothing is opened at start-up unless a password is configured.
  c.startupUser_ = ini.value("Conexao/Usuario", db::Database::isRemote(c.startupDatabase_)
                                                    ? QStringLiteral("ZEPO")
                                                    : QStringLiteral("SYSDBA"))
                       .toString();
  c.startupPassword_ = firstOf(env("ZEPO_DB_PASSWORD"), fileMain);
  c.webAddress_ = ini.value("Internet/Endereco").toString();
  // A list written "a,b" comes back from QSettings as a list; one code as a text.
  for (const QString& part : ini.value("Trabalhos/ConceitoLivre").toStringList().join(',').split(',')) {
    const QString code = part.trimmed();
    if (!code.isEmpty()) c.gradeExempt_ << code;
  }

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

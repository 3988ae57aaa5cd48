#pragma once
// Where the databases are and with which accounts: the site configuration of a workstation.
//
// Settings file (ZEPO_CONFIG, or <config folder>/zepo/zepo.ini):
//   [Conexao]  Principal = main database opened at start-up (host:path or file), Usuario = account
//   [Site06]   Principal, Internet, RH = host:path of the site's databases; Usuario = site account
//   [Internet] Endereco = web address opened by "Acessar Internet"
//   [Trabalhos] ConceitoLivre = course codes, separated by commas, whose students' work grades
//              may still change after the diploma was generated (none by default)
// Passwords never live in that file: they come from the environment (ZEPO_DB_PASSWORD for the
// start-up account, ZEPO_SITE_PASSWORD for the site account) or from senhas.ini beside it, which
// must be readable by its owner only ([Senhas] Principal=..., Site06=...).
// With no configuration at all the client works on embedded database files in the data folder.
#include <QString>
#include <QStringList>
#include <optional>

namespace data {

struct SiteEntry {
  QString mainDatabase;
  QString webDatabase;
  QString hrDatabase;
  QString user;
  QString password;
};

class SiteConfig {
public:
  // Reads the settings of this workstation (see above). Throws std::runtime_error with a clear
  // message when the password file can be read by others than its owner.
  static SiteConfig load();

  QString dataFolder() const { return dataFolder_; }      // user's data folder (created on demand)
  QString configFile() const { return configFile_; }
  QString startupDatabase() const { return startupDatabase_; }
  QString startupUser() const { return startupUser_; }
  QString startupPassword() const { return startupPassword_; }
  QString webAddress() const { return webAddress_; }
  // Courses whose work grades stay open after the diploma ([Trabalhos] ConceitoLivre).
  QStringList gradeGuardExemptCourses() const { return gradeExempt_; }
  // True when the main database is a local file opened by the embedded engine.
  bool embedded() const;
  // The site table: only "06" has an entry.
  std::optional<SiteEntry> site(const QString& code) const;
  // Path of the site file written after every successful login.
  QString siteFile() const { return dataFolder_ + "/InicZEPO.ini"; }

  // Creates the data folder; throws std::runtime_error("Houve um problema para iniciar os
  // diretórios do Sistema!") when it cannot.
  void ensureDataFolder() const;
  // Before the embedded engine is first used: its lock folder is one of this user's own (the
  // default one may belong to another user). Every process on the same files must use the same
  // folder, so it is always the data folder's; an explicit FIREBIRD_LOCK wins.
  void prepareEmbeddedEngine() const;
  // Writes Faculdade = code in section Configuracao of the site file.
  void writeSiteFile(const QString& code) const;

private:
  QString dataFolder_, configFile_, startupDatabase_, startupUser_, startupPassword_, webAddress_;
  SiteEntry site06_;
  QStringList gradeExempt_;
};

}  // namespace data

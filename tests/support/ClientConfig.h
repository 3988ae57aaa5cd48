#pragma once
// Points this process's client configuration at a database: the settings file and the data
// folder in `folder`, as a workstation's own. Passwords are the caller's business.
#include <QSettings>
#include <QString>

namespace testing_support {

inline void configureClient(const QString& folder, const QString& database) {
  const QString cfg = folder + "/zepo.ini";
  {
    QSettings ini(cfg, QSettings::IniFormat);
    ini.setValue("Conexao/Principal", database);
  }
  qputenv("ZEPO_CONFIG", cfg.toLocal8Bit());
  qputenv("ZEPO_DATA_DIR", (folder + "/dados").toLocal8Bit());
}

}  // namespace testing_support

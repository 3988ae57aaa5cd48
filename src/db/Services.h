#pragma once
// The engine's services: a backup of a database into one file in the engine's own backup format
// (the one its gbak tool reads and writes) and a restore from such a file. The database is a
// local file (embedded engine) or host:path / host/port:path on a server; on a server the backup
// file is written and read by the server, on the server's machine, and the path is the server's.
// A backup reads one consistent snapshot, so a database in use is backed up as it stood when the
// backup began; the writes of other attachments go on meanwhile.
#include "db/Database.h"

#include <QString>
#include <functional>

namespace db {

// One line of the engine's account of the work ("gbak: writing table ACADEMIC").
using ServiceLine = std::function<void(const QString&)>;

// Backs `database` up into `file` (an existing file is overwritten). Throws db::Error with the
// engine's text when the engine refuses or fails.
void backupDatabase(const ConnectionParams& database, const QString& file, const ServiceLine& line = {});

// Restores `file` into the database `target`. Without `replace` an existing database is never
// touched: the restore is refused with kRestoreTargetExists. Throws db::Error.
void restoreDatabase(const QString& file, const ConnectionParams& target, bool replace, const ServiceLine& line = {});

inline const QString kRestoreTargetExists =
    QStringLiteral("O banco de dados %1 já existe; a restauração não o substitui sem --replace. Nada foi alterado.");

// Removes a database (a scratch copy) nobody else is attached to. Throws db::Error.
void dropDatabase(const ConnectionParams& database);

// The service manager that serves `database`: "service_mgr" for a local file, or the server's
// ("host/port:service_mgr"), and the database's name as that manager knows it.
struct ServiceAddress {
  QString manager;
  QString path;
};
ServiceAddress serviceAddress(const QString& database);

}  // namespace db

#pragma once
// A fresh main database for each test: built once per test program at the latest schema version,
// then copied (a file copy is much faster than creating the schema again).
#include "data/Schema.h"
#include "db/Database.h"
#include "support/TempDir.h"

#include <QFile>

namespace testing_support {

inline QString templateDatabase(data::SchemaKind kind = data::SchemaKind::Main) {
  static TempDir dir;
  const QString path = dir.path(QString("template-%1.fdb").arg(int(kind)));
  if (!QFile::exists(path)) {
    db::Database db;
    db::ConnectionParams p;
    p.database = path;
    data::createDatabase(db, p, kind);
  }
  return path;
}

// A copy of the template in a folder of its own, attached.
class ScratchDb {
public:
  explicit ScratchDb(data::SchemaKind kind = data::SchemaKind::Main) {
    params.database = dir.path("zepo.fdb");
    QFile::copy(templateDatabase(kind), params.database);
    QFile(params.database).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    db.attach(params);
  }
  TempDir dir;
  db::ConnectionParams params;
  db::Database db;
};

}  // namespace testing_support

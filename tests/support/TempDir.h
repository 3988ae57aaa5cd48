#pragma once
// A scratch folder for one test, removed afterwards; the embedded engine's lock folder is set
// to a folder of the test run's own.
#include <QDir>
#include <QTemporaryDir>
#include <QString>

namespace testing_support {

inline void useOwnFirebirdLock() {
  static const bool once = [] {
    const QString lock = QDir::tempPath() + "/zepo-test-fblock";
    QDir().mkpath(lock);
    qputenv("FIREBIRD_LOCK", lock.toLocal8Bit());
    return true;
  }();
  (void)once;
}

class TempDir {
public:
  TempDir() { useOwnFirebirdLock(); }
  QString path(const QString& name) const { return dir_.filePath(name); }
  QString root() const { return dir_.path(); }

private:
  QTemporaryDir dir_;
};

}  // namespace testing_support

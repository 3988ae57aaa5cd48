#include "db/Services.h"
#include "db/Engine.h"

#include <QFileInfo>
#include <chrono>
#include <thread>

namespace db {
using namespace Firebird;

namespace {

// Attaches the service manager with the account of `p`; the caller releases it.
IService* attachManager(engine::Status& st, const ServiceAddress& addr, const ConnectionParams& p) {
  IXpbBuilder* spb = engine::util()->getXpbBuilder(&st, IXpbBuilder::SPB_ATTACH, nullptr, 0);
  // As for a database: a local manager is told that the block's texts are UTF-8; the remote
  // client adds the tag itself.
  if (!Database::isRemote(addr.manager)) spb->insertTag(&st, isc_spb_utf8_filename);
  spb->insertString(&st, isc_spb_user_name, p.user.toUtf8().constData());
  if (!p.password.isEmpty()) spb->insertString(&st, isc_spb_password, p.password.toUtf8().constData());
  IProvider* prov = engine::master()->getDispatcher();
  IService* svc = nullptr;
  try {
    svc = prov->attachServiceManager(&st, addr.manager.toUtf8().constData(), spb->getBufferLength(&st),
                                     spb->getBuffer(&st));
  } catch (...) {
    spb->dispose();
    prov->release();
    throw;
  }
  spb->dispose();
  prov->release();
  return svc;
}

// Reads the service's output line by line until it ends; the engine reports a failure of the
// work as an error of the query that follows it.
void follow(engine::Status& st, IService* svc, const ServiceLine& line) {
  const unsigned char receive[] = {isc_info_svc_line};
  unsigned char buf[16384];
  for (;;) {
    svc->query(&st, 0, nullptr, sizeof receive, receive, sizeof buf, buf);
    const unsigned char* p = buf;
    bool ended = false;
    while (p < buf + sizeof buf && *p != isc_info_end) {
      const unsigned char tag = *p++;
      if (tag == isc_info_truncated || tag == isc_info_data_not_ready) continue;
      if (tag != isc_info_svc_line) return;  // nothing else was asked for
      const int len = p[0] | (p[1] << 8);
      p += 2;
      if (len == 0) ended = true;  // the work is over
      else if (line) line(QString::fromUtf8(reinterpret_cast<const char*>(p), len));
      p += len;
    }
    if (ended) return;
  }
}

// Waits until the engine says the service has ended: its last line comes before its work has
// finished closing the database, and a process that ends in that moment takes the engine down
// with it.
void waitUntilEnded(engine::Status& st, IService* svc) {
  const unsigned char receive[] = {isc_info_svc_running};
  unsigned char buf[64];
  for (int i = 0; i < 6000; ++i) {
    svc->query(&st, 0, nullptr, sizeof receive, receive, sizeof buf, buf);
    if (buf[0] != isc_info_svc_running) return;
    const int running = buf[1] | (buf[2] << 8) | (buf[3] << 16) | (buf[4] << 24);
    if (!running) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// The embedded engine closes the database of a backup or restore on a thread of the service's,
// after the service has said it ended; a process that exits meanwhile takes the engine down
// with it. An attachment of our own, once detached, leaves the database closed.
void settle(const ConnectionParams& database) {
  if (Database::isRemote(database.database)) return;
  Database db;
  db.attach(database);
}

void runService(const ServiceAddress& addr, const ConnectionParams& account,
                const std::function<void(engine::Status&, IXpbBuilder*)>& fill, const ServiceLine& line) {
  engine::run([&](engine::Status& st) {
    IService* svc = attachManager(st, addr, account);
    IXpbBuilder* start = nullptr;
    try {
      start = engine::util()->getXpbBuilder(&st, IXpbBuilder::SPB_START, nullptr, 0);
      fill(st, start);
      start->insertTag(&st, isc_spb_verbose);
      svc->start(&st, start->getBufferLength(&st), start->getBuffer(&st));
      start->dispose();
      start = nullptr;
      follow(st, svc, line);
      waitUntilEnded(st, svc);
    } catch (...) {
      if (start) start->dispose();
      try {
        svc->detach(&st);
      } catch (...) {
        svc->release();
      }
      throw;
    }
    svc->detach(&st);
    return 0;
  });
}

}  // namespace

ServiceAddress serviceAddress(const QString& database) {
  if (!Database::isRemote(database)) return {QStringLiteral("service_mgr"), database};
  const int colon = int(database.indexOf(':'));
  return {database.left(colon) + QStringLiteral(":service_mgr"), database.mid(colon + 1)};
}

void backupDatabase(const ConnectionParams& database, const QString& file, const ServiceLine& line) {
  const ServiceAddress addr = serviceAddress(database.database);
  runService(addr, database, [&](engine::Status& st, IXpbBuilder* b) {
    b->insertTag(&st, isc_action_svc_backup);
    b->insertString(&st, isc_spb_dbname, addr.path.toUtf8().constData());
    b->insertString(&st, isc_spb_bkp_file, file.toUtf8().constData());
  }, line);
  settle(database);
}

void restoreDatabase(const QString& file, const ConnectionParams& target, bool replace, const ServiceLine& line) {
  const ServiceAddress addr = serviceAddress(target.database);
  // A local file is looked at first, so that the refusal says so plainly; on a server the
  // engine refuses an existing file itself ("create" never replaces).
  if (!replace && !Database::isRemote(target.database) && QFileInfo::exists(target.database))
    throw Error(Condition::Other, kRestoreTargetExists.arg(target.database));
  try {
    runService(addr, target, [&](engine::Status& st, IXpbBuilder* b) {
      b->insertTag(&st, isc_action_svc_restore);
      b->insertString(&st, isc_spb_bkp_file, file.toUtf8().constData());
      b->insertString(&st, isc_spb_dbname, addr.path.toUtf8().constData());
      b->insertInt(&st, isc_spb_options, replace ? isc_spb_res_replace : isc_spb_res_create);
    }, line);
  } catch (const Error& e) {
    if (!replace && e.message().contains(QStringLiteral("already exists"), Qt::CaseInsensitive))
      throw Error(Condition::Other, kRestoreTargetExists.arg(target.database), e.engineCodes());
    throw;
  }
  settle(target);
}

void dropDatabase(const ConnectionParams& database) {
  engine::run([&](engine::Status& st) {
    IXpbBuilder* dpb = engine::util()->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0);
    if (!Database::isRemote(database.database)) dpb->insertTag(&st, isc_dpb_utf8_filename);
    dpb->insertString(&st, isc_dpb_user_name, database.user.toUtf8().constData());
    if (!database.password.isEmpty()) dpb->insertString(&st, isc_dpb_password, database.password.toUtf8().constData());
    IProvider* prov = engine::master()->getDispatcher();
    IAttachment* a = nullptr;
    try {
      a = prov->attachDatabase(&st, database.database.toUtf8().constData(), dpb->getBufferLength(&st),
                               dpb->getBuffer(&st));
    } catch (...) {
      dpb->dispose();
      prov->release();
      throw;
    }
    dpb->dispose();
    prov->release();
    try {
      a->dropDatabase(&st);  // releases the attachment when it succeeds
    } catch (...) {
      a->release();
      throw;
    }
    return 0;
  });
}

}  // namespace db

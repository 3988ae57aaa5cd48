#include "db/Database.h"

#include "db/Engine.h"
#include "db/Transaction.h"

#include <QRegularExpression>
#include <atomic>
#include <mutex>
#include <set>

namespace db {

using namespace Firebird;

namespace {
// Parameter block shared by attach and create: account and the ISO 8859-1 session. The file name
// and the block's own texts travel in UTF-8, the encoding of Linux file names, and the block says
// so; the statements' texts stay ISO 8859-1.
IXpbBuilder* connectionBlock(engine::Status& st, const ConnectionParams& p) {
  IXpbBuilder* dpb = engine::util()->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0);
  // The remote client adds the tag itself (after turning the system's encoding, UTF-8 here, into
  // UTF-8) and refuses a block that already has it together with the database's character set.
  if (!Database::isRemote(p.database)) dpb->insertTag(&st, isc_dpb_utf8_filename);
  dpb->insertString(&st, isc_dpb_user_name, p.user.toUtf8().constData());
  if (!p.password.isEmpty()) dpb->insertString(&st, isc_dpb_password, p.password.toUtf8().constData());
  if (!p.role.isEmpty()) dpb->insertString(&st, isc_dpb_sql_role_name, p.role.toUtf8().constData());
  dpb->insertString(&st, isc_dpb_lc_ctype, "ISO8859_1");
  return dpb;
}

std::mutex registryMutex;
std::set<Database*>& registry() {
  static std::set<Database*> all;
  return all;
}
std::atomic<bool> interrupted{false};

QString connectionMessage(const ConnectionParams& p, const Error& e) {
  return QStringLiteral("Não foi possível abrir o banco de dados %1.\n\n%2").arg(p.database, e.message());
}
}  // namespace

Database::Database() {
  std::lock_guard lock(registryMutex);
  registry().insert(this);
}

Database::~Database() {
  detach();
  std::lock_guard lock(registryMutex);
  registry().erase(this);
}

void requestInterrupt() noexcept {
  interrupted = true;
  std::lock_guard lock(registryMutex);
  for (Database* d : registry()) {
    if (!d->att_) continue;
    try {
      engine::run([&](engine::Status& st) {
        d->att_->cancelOperation(&st, fb_cancel_raise);
        return 0;
      });
    } catch (...) {
      // nothing is running on that attachment
    }
  }
}

bool interruptRequested() noexcept { return interrupted; }

void throwIfInterrupted() {
  if (interrupted)
    throw Error(Condition::Other, QStringLiteral("Operação interrompida; nada do que estava em "
                                                 "andamento foi gravado."));
}

bool Database::isRemote(const QString& database) {
  // "host:path" or "host/port:path"; a Windows drive letter ("c:\...") is one character.
  static const QRegularExpression re(QStringLiteral("^[^:/\\\\]{2,}(/\\d+)?:"));
  return re.match(database).hasMatch();
}

void Database::attach(const ConnectionParams& params) {
  detach();
  try {
    att_ = engine::run([&](engine::Status& st) {
      IXpbBuilder* dpb = connectionBlock(st, params);
      IProvider* prov = engine::master()->getDispatcher();
      IAttachment* a = prov->attachDatabase(&st, params.database.toUtf8().constData(),
                                            dpb->getBufferLength(&st), dpb->getBuffer(&st));
      dpb->dispose();
      prov->release();
      return a;
    });
  } catch (const Error& e) {
    if (e.condition() == Condition::Charset) throw;
    throw Error(Condition::Connection, connectionMessage(params, e), e.engineCodes());
  }
  params_ = params;
}

void Database::create(const ConnectionParams& params, int pageSize) {
  detach();
  try {
    att_ = engine::run([&](engine::Status& st) {
      IXpbBuilder* dpb = connectionBlock(st, params);
      dpb->insertString(&st, isc_dpb_set_db_charset, "ISO8859_1");
      dpb->insertInt(&st, isc_dpb_page_size, pageSize);
      dpb->insertInt(&st, isc_dpb_sql_dialect, 3);
      IProvider* prov = engine::master()->getDispatcher();
      IAttachment* a = prov->createDatabase(&st, params.database.toUtf8().constData(),
                                            dpb->getBufferLength(&st), dpb->getBuffer(&st));
      dpb->dispose();
      prov->release();
      return a;
    });
  } catch (const Error& e) {
    throw Error(Condition::Connection,
                QStringLiteral("Não foi possível criar o banco de dados %1.\n\n%2")
                    .arg(params.database, e.message()),
                e.engineCodes());
  }
  params_ = params;
}

void Database::detach() noexcept {
  if (active_) active_->rollback();
  std::lock_guard lock(registryMutex);  // not while an interrupt cancels its statement
  if (!att_) return;
  try {
    engine::run([&](engine::Status& st) {
      att_->detach(&st);
      return 0;
    });
  } catch (...) {
    att_->release();  // the connection is gone already; just free the handle
  }
  att_ = nullptr;
}

bool Database::isAttached() const { return att_ != nullptr; }

ITransaction* startTransaction(Database& db, bool readOnly) {
  if (!db.isAttached())
    throw Error(Condition::Connection, QStringLiteral("Não há conexão com o banco de dados."));
  return engine::run([&](engine::Status& st) {
    IXpbBuilder* tpb = engine::util()->getXpbBuilder(&st, IXpbBuilder::TPB, nullptr, 0);
    tpb->insertTag(&st, readOnly ? isc_tpb_read : isc_tpb_write);
    tpb->insertTag(&st, isc_tpb_read_committed);
    tpb->insertTag(&st, isc_tpb_rec_version);
    tpb->insertTag(&st, isc_tpb_nowait);
    ITransaction* t =
        db.handle()->startTransaction(&st, tpb->getBufferLength(&st), tpb->getBuffer(&st));
    tpb->dispose();
    return t;
  });
}

}  // namespace db

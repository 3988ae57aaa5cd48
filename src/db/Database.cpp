#include "db/Database.h"

#include "db/Engine.h"
#include "db/Transaction.h"

#include <QRegularExpression>

namespace db {

using namespace Firebird;

namespace {
// Parameter block shared by attach and create: account and the ISO 8859-1 session.
IXpbBuilder* connectionBlock(engine::Status& st, const ConnectionParams& p) {
  IXpbBuilder* dpb = engine::util()->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0);
  dpb->insertString(&st, isc_dpb_user_name, engine::toLatin1(p.user).constData());
  if (!p.password.isEmpty())
    dpb->insertString(&st, isc_dpb_password, engine::toLatin1(p.password).constData());
  if (!p.role.isEmpty()) dpb->insertString(&st, isc_dpb_sql_role_name, p.role.toLatin1().constData());
  dpb->insertString(&st, isc_dpb_lc_ctype, "ISO8859_1");
  return dpb;
}

QString connectionMessage(const ConnectionParams& p, const Error& e) {
  return QStringLiteral("Não foi possível abrir o banco de dados %1.\n\n%2").arg(p.database, e.message());
}
}  // namespace

Database::Database() = default;
Database::~Database() { detach(); }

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
      IAttachment* a = prov->attachDatabase(&st, engine::toLatin1(params.database).constData(),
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
      IAttachment* a = prov->createDatabase(&st, engine::toLatin1(params.database).constData(),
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

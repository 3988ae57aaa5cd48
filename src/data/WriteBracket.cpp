#include "data/WriteBracket.h"

#include "db/Error.h"
#include "db/Query.h"

#include <stdexcept>

namespace data {

QString joinQueueValues(const QStringList& values) {
  QStringList escaped;
  for (QString v : values) {
    v.replace("\\", "\\\\");
    v.replace(";", "\\;");
    escaped << v;
  }
  return escaped.join(';');
}

QStringList splitQueueValues(const QString& text) {
  QStringList out;
  QString cur;
  for (int i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size()) cur += text[++i];
    else if (text[i] == ';') out << cur, cur.clear();
    else cur += text[i];
  }
  out << cur;
  return out;
}

QDateTime DataServidor(db::Database& db) {
  return db::Query(db, "select data from datasistema").scalar().dateTime();
}

QString logTimeText(const QTime& t) { return t.toString(QStringLiteral("HH:mm:ss")); }

void RegistraLog(db::Database& db, const Session& session, QChar operation, const QString& table,
                 const QString& changeText, const QString& keyText) {
  const QDateTime now = DataServidor(db);
  const int year = now.date().year();
  // The number comes from the year's counter, bumped in its own transaction: never a duplicate
  // and never a wait on another workstation's open save.
  const int number = db::Query(db, "select seq from nextlog(:ano)").bind("ano", year).scalar().toInt();
  db::Query(db,
            "insert into log (log_ano, log_cod, log_tipo, log_tabela, log_data, log_hora, "
            "log_login, log_obs, log_chave) values (:ano, :cod, :tipo, :tabela, :data, :hora, "
            ":login, :obs, :chave)")
      .bind("ano", year).bind("cod", number).bind("tipo", QString(operation)).bind("tabela", table.left(15))
      .bind("data", now.date()).bind("hora", logTimeText(now.time()))
      .bind("login", session.loginUsuario.left(8)).bind("obs", changeText.left(250))
      .bind("chave", keyText.left(100))
      .exec();
}

void EnfileiraAtualizacao(db::Database& db, const Session& session, const QueueEntry& e) {
  try {
    const QDateTime now = QDateTime::currentDateTime();
    const int year = (session.dataSessao.isValid() ? session.dataSessao : now.date()).year();
    db::Query seq(db, "execute procedure nextatualiza(:ano)");
    seq.bind("ano", year).exec();
    db::Query(db,
              "insert into atualiza (ano, seq, data, hora, tipo, allcent, centro, tabela, chave, "
              "tipochave, valorchave, campo, tipocampo, valorcampo, recebido) values (:ano, :seq, "
              ":data, :hora, :tipo, :allcent, :centro, :tabela, :chave, :tipochave, :valorchave, "
              ":campo, :tipocampo, :valorcampo, 'N')")
        .bind("ano", year).bind("seq", seq.row()["SEQ"]).bind("data", now)
        .bind("hora", now.time().toString("HH:mm:ss")).bind("tipo", e.tipo).bind("allcent", e.allCent)
        .bind("centro", e.centro).bind("tabela", e.tabela).bind("chave", joinQueueValues(e.keyColumns))
        .bind("tipochave", e.keyTypes).bind("valorchave", joinQueueValues(e.keyValues))
        .bind("campo", joinQueueValues(e.columns)).bind("tipocampo", e.columnTypes)
        .bind("valorcampo", joinQueueValues(e.values))
        .exec();
  } catch (const std::exception&) {
    throw std::runtime_error("houve problema para atualização da Base de Dados !");
  }
}

WriteBracket::WriteBracket(db::Database& db, const Session& session) : db_(db), session_(session) {
  if (!db_.inTransaction()) own_ = std::make_unique<db::Transaction>(db_);
}

WriteBracket::~WriteBracket() = default;  // an uncommitted transaction rolls back

int WriteBracket::exec(const QString& sql, std::initializer_list<std::pair<QString, db::Value>> values) {
  db::Query q(db_, sql);
  for (const auto& [name, value] : values) q.bind(name, value);
  return q.exec();
}

void WriteBracket::log(QChar operation, const QString& table, const QString& changeText,
                       const QString& keyText) {
  RegistraLog(db_, session_, operation, table, changeText, keyText);
}

void WriteBracket::enqueue(const QueueEntry& entry) { EnfileiraAtualizacao(db_, session_, entry); }

void WriteBracket::commit() {
  if (own_) own_->commit();
}

}  // namespace data

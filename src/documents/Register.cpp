/*
 * Makes, checks and records verification codes and file hashes. A code is 16 symbols drawn
 * uniformly by libsodium from a 32-symbol alphabet and grouped in fours. normaliseCode accepts the
 * same code typed in any case, with blanks or dashes, and findIssued and cancelIssued look codes
 * up only in that normalised form. registerIssued inserts rows inside the caller's open
 * transaction or in one of its own. verifyDocument reads a row back, builds the operator's lines
 * and compares a given file's SHA-256 with the recorded one; cancelIssued marks a row cancelled
 * through the write bracket, which logs the change.
 */
#include "documents/Register.h"

#include "data/WriteBracket.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "ui/Maintenance.h"

#include <QFile>
#include <sodium.h>
#include <stdexcept>

namespace documents {

namespace {

// 32 symbols: digits and letters without 0, O, 1 and I.
const QString kAlphabet = QStringLiteral("23456789ABCDEFGHJKLMNPQRSTUVWXYZ");
// 16 symbols of 32 possibilities each give 16 × 5 = 80 bits.
constexpr int kCodeLength = 16;

void ensureSodium() {
  // sodium_init runs once per process; when it failed, every later call throws again.
  static const bool ready = sodium_init() >= 0;
  if (!ready) throw std::runtime_error("libsodium não pôde ser iniciada");
}

// Cuts the text into groups of four joined by "-", so 16 symbols give "XXXX-XXXX-XXXX-XXXX".
QString grouped(const QString& plain) {
  QStringList groups;
  for (int i = 0; i < plain.size(); i += 4) groups << plain.mid(i, 4);
  return groups.join(QLatin1Char('-'));
}

IssuedDocument fromRow(const db::Row& r) {
  IssuedDocument d;
  d.code = r["DOCE_CODIGO"].trimmed();
  d.kind = r["DOCE_TIPO"].trimmed();
  d.rga = r["DOCE_RGA"].trimmed();
  d.course = r["DOCE_CURSO"].trimmed();
  d.account = r["DOCE_USUARIO"].trimmed();
  d.when = r["DOCE_DATA"].dateTime();
  d.sha256 = r["DOCE_SHA256"].trimmed();
  d.cancelled = r["DOCE_CANCELADO"].trimmed() == QLatin1String("S");
  d.reason = r["DOCE_MOTIVO"].trimmed();
  d.cancelledAt = r["DOCE_DTCANC"].dateTime();
  d.cancelledBy = r["DOCE_USUCANC"].trimmed();
  return d;
}

QString rgaText(const QString& rga) {
  if (rga.size() != 16) return rga;
  return rga.left(4) + '.' + rga.mid(4, 1) + '.' + rga.mid(5, 8) + '.' + rga.mid(13, 3);
}

}  // namespace

QString newVerificationCode() {
  ensureSodium();
  QString plain;
  // randombytes_uniform(32) returns a value in 0..31 without modulo bias, so every symbol is
  // equally likely.
  for (int i = 0; i < kCodeLength; ++i) plain += kAlphabet.at(int(randombytes_uniform(uint32_t(kAlphabet.size()))));
  return grouped(plain);
}

QString normaliseCode(const QString& typed) {
  QString plain;
  for (const QChar c : typed.toUpper())
    if (!c.isSpace() && c != QLatin1Char('-')) plain += c;
  if (plain.size() != kCodeLength) return {};
  for (const QChar c : plain)
    if (!kAlphabet.contains(c)) return {};
  return grouped(plain);
}

QString sha256Hex(const QByteArray& bytes) {
  ensureSodium();
  unsigned char out[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(out, reinterpret_cast<const unsigned char*>(bytes.constData()), quint64(bytes.size()));
  return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(out), sizeof out).toHex());
}

QString fileSha256(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return sha256Hex(f.readAll());
}

void registerIssued(db::Database& db, const std::vector<IssuedDocument>& docs) {
  std::unique_ptr<db::Transaction> own;
  // When the caller already holds a transaction, as issuePdf and registerPrinted do, the rows join
  // it and stand or fall with it; otherwise this call commits its own.
  if (!db.inTransaction()) own = std::make_unique<db::Transaction>(db);
  db::Query q(db,
              "insert into doc_emitido (doce_codigo, doce_tipo, doce_rga, doce_curso, doce_usuario, doce_data, "
              "doce_sha256, doce_cancelado) values (:c, :t, :rga, :curso, :u, :d, :h, 'N')");
  for (const IssuedDocument& d : docs) {
    // An empty RGA, course or hash is stored as NULL, and a new row always starts uncancelled.
    q.bind("c", d.code)
        .bind("t", d.kind)
        .bind("rga", d.rga.isEmpty() ? db::Value() : db::Value(d.rga))
        .bind("curso", d.course.isEmpty() ? db::Value() : db::Value(d.course))
        .bind("u", d.account)
        .bind("d", d.when)
        .bind("h", d.sha256.isEmpty() ? db::Value() : db::Value(d.sha256))
        .exec();
  }
  if (own) own->commit();
}

std::optional<IssuedDocument> findIssued(db::Database& db, const QString& code) {
  const QString c = normaliseCode(code);
  // A string that cannot be a code is answered as not found without a query.
  if (c.isEmpty()) return std::nullopt;
  auto row = db::Query(db, "select * from doc_emitido where doce_codigo = :c").bind("c", c).first();
  if (!row) return std::nullopt;
  return fromRow(*row);
}

Verification verifyDocument(db::Database& db, const QString& code, const QString& pdfPath) {
  Verification v;
  v.doc = findIssued(db, code);
  if (!v.doc) {
    v.text = QStringLiteral("Código %1 não foi emitido por este sistema.").arg(code.trimmed());
    return v;
  }
  const IssuedDocument& d = *v.doc;
  QStringList lines;
  lines << QStringLiteral("Código %1: %2").arg(d.code, d.kind);
  if (!d.rga.isEmpty()) lines << QStringLiteral("Aluno: %1").arg(rgaText(d.rga));
  if (!d.course.isEmpty()) lines << QStringLiteral("Curso: %1").arg(d.course);
  lines << QStringLiteral("Emitido em %1 por %2").arg(d.when.toString("dd/MM/yyyy HH:mm:ss"), d.account);
  if (d.cancelled) {
    v.outcome = Verification::Outcome::Cancelled;
    lines << QStringLiteral("CANCELADO em %1 por %2: %3")
                 .arg(d.cancelledAt.toString("dd/MM/yyyy HH:mm:ss"), d.cancelledBy, d.reason);
  } else {
    v.outcome = Verification::Outcome::Valid;
    lines << QStringLiteral("Documento válido.");
  }
  // A file only refines the outcome of a valid document. A cancelled one stays Cancelled whatever
  // the file, though the file's line is still added.
  if (!pdfPath.isEmpty()) {
    const QString hash = fileSha256(pdfPath);
    // A file that cannot be read counts as FileDiffers.
    if (hash.isEmpty()) {
      lines << QStringLiteral("Arquivo %1 não pôde ser lido.").arg(pdfPath);
      if (!d.cancelled) v.outcome = Verification::Outcome::FileDiffers;
    } else if (d.sha256.isEmpty()) {
      lines << QStringLiteral("O documento foi impresso; não há arquivo emitido para comparar.");
      if (!d.cancelled) v.outcome = Verification::Outcome::NoFileRecorded;
    } else if (hash == d.sha256) {
      lines << QStringLiteral("O arquivo é o documento emitido.");
      if (!d.cancelled) v.outcome = Verification::Outcome::FileMatches;
    } else {
      lines << QStringLiteral("O arquivo NÃO é o documento emitido (foi alterado ou é outro).");
      if (!d.cancelled) v.outcome = Verification::Outcome::FileDiffers;
    }
  }
  v.text = lines.join(QLatin1Char('\n'));
  return v;
}

void cancelIssued(db::Database& db, const data::Session& session, const QString& code, const QString& reason) {
  // Only accounts of level 1 or lower may cancel. Every check runs before any write, and the
  // refusals about the reason or the code name the field to focus.
  if (session.nivelUsuario > 1) throw ui::Refusal(QStringLiteral("Somente administradores podem cancelar um documento!"));
  if (reason.trimmed().isEmpty()) throw ui::Refusal(QStringLiteral("Informe o motivo do cancelamento!"), "motivo");
  const auto doc = findIssued(db, code);
  if (!doc) throw ui::Refusal(QStringLiteral("Código de verificação não encontrado!"), "codigo");
  if (doc->cancelled) throw ui::Refusal(QStringLiteral("Documento já está cancelado!"), "codigo");
  data::WriteBracket w(db, session);
  // The doce_cancelado = 'N' condition leaves a row that is already cancelled untouched. The
  // reason is stored trimmed and cut to 200 characters, while the log entry below keeps it whole.
  w.exec("update doc_emitido set doce_cancelado = 'S', doce_motivo = :m, doce_dtcanc = :d, doce_usucanc = :u "
         "where doce_codigo = :c and doce_cancelado = 'N'",
         {{"m", reason.trimmed().left(200)}, {"d", data::DataServidor(db)}, {"u", session.loginUsuario}, {"c", doc->code}});
  w.log('A', "Doc_emitido", QStringLiteral("Cancelou documento: %1").arg(reason.trimmed()), doc->code);
  w.commit();
}

}  // namespace documents

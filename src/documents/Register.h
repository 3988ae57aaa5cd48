#pragma once
// The register of issued documents. Every document printed or saved for real gets a verification
// code: 16 characters drawn from 32 letters and digits (no 0, O, 1 or I, so it reads back without
// doubt), written in groups of four ("K7QX-M2TB-9HRW-CZ4E"), 80 bits from libsodium's generator.
// The register keeps the kind, the student, the course, the account, the date and time and, for a
// document saved as PDF, the SHA-256 of the file as issued.
#include "data/Session.h"
#include "db/Database.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>

namespace documents {

// The caption printed before the code at the foot of every page.
inline constexpr const char* kCodeCaption = "Código de verificação:";

// A new code ("XXXX-XXXX-XXXX-XXXX").
QString newVerificationCode();
// The code as typed, normalised: upper case, blanks removed, the groups joined by "-"; empty when
// it cannot be a code (wrong length or a character outside the alphabet).
QString normaliseCode(const QString& typed);
// The SHA-256 of the bytes, as 64 lower-case hex digits.
QString sha256Hex(const QByteArray& bytes);
// The SHA-256 of a file; empty when it cannot be read.
QString fileSha256(const QString& path);

struct IssuedDocument {
  QString code;
  QString kind;    // "Histórico Escolar", "Diploma (Frente)", ...
  QString rga;
  QString course;
  QString account;
  QDateTime when;
  QString sha256;  // empty for a printed-only document
  bool cancelled = false;
  QString reason;
  QDateTime cancelledAt;
  QString cancelledBy;
};

// Appends the documents in the current transaction (or one of its own).
void registerIssued(db::Database& db, const std::vector<IssuedDocument>& docs);
// The register's row of the code, if any.
std::optional<IssuedDocument> findIssued(db::Database& db, const QString& code);

// What `zepo-admin documento verificar` answers.
struct Verification {
  enum class Outcome { Unknown, Valid, Cancelled, FileMatches, FileDiffers, NoFileRecorded } outcome = Outcome::Unknown;
  std::optional<IssuedDocument> doc;
  QString text;  // the lines shown to the operator
};
// The code's register row and, when a file is given, whether it is the PDF that was issued.
Verification verifyDocument(db::Database& db, const QString& code, const QString& pdfPath = {});

// Cancels a code with a reason; the change log records it. Refused (std::runtime_error with the
// message) for an account above level 1, an unknown code, one already cancelled or an empty reason.
void cancelIssued(db::Database& db, const data::Session& session, const QString& code, const QString& reason);

}  // namespace documents

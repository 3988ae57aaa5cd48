#pragma once
// Issuing documents for real: the students' lines laid out, the PDF written, and each student's
// verification code recorded in the register with the kind, the account, the date and time and the
// SHA-256 of the file, all or nothing (a register that fails leaves no file; a file that cannot be
// written registers nothing).
#include "data/Session.h"
#include "db/Database.h"
#include "documents/Register.h"
#include "documents/TranscriptRules.h"
#include "report/Document.h"

namespace documents {

struct IssueResult {
  std::vector<IssuedDocument> documents;
  QString sha256;
  int pages = 0;
};

// The laid-out document of the students' lines.
report::Document transcriptDocument(const std::vector<TranscriptStudent>& students, const QString& title);

// Writes the PDF and registers the codes of the students (those with a code) under `kind`.
IssueResult issuePdf(db::Database& db, const data::Session& session, const report::Document& doc,
                     const std::vector<TranscriptStudent>& students, const QString& kind, const QString& path);

// Registers the codes of a printed (not saved) document, without a file's hash.
std::vector<IssuedDocument> registerPrinted(db::Database& db, const data::Session& session,
                                            const std::vector<TranscriptStudent>& students, const QString& kind);

// A signatory of the register, by course and sequence: name and title (empty when none).
std::pair<QString, QString> signatory(db::Database& db, const QString& course, int sequence);

}  // namespace documents

/*
 * Turns the students' prepared lines into a report and issues it, either as a PDF whose
 * verification codes are registered with the file's SHA-256 or as a printed copy whose codes are
 * registered without a hash. issuePdf writes to "<path>.parcial" and hashes that file. Then, in
 * one transaction, it inserts the register rows and renames the partial file onto the path,
 * committing only after the rename succeeds. Any exception removes the partial file and is thrown
 * on, so the register rows and the final file stand or fall together. signatory reads a name and
 * title from the rubrica table.
 */
#include "documents/Issue.h"

#include "data/WriteBracket.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "report/Layout.h"
#include "report/Render.h"

#include <QFile>

namespace documents {

report::Document transcriptDocument(const std::vector<TranscriptStudent>& students, const QString& title) {
  report::ReportDef def = linesReport(title);
  // Each change of ACD_RGA starts a new page, so no page holds two students.
  def.groups.push_back(report::Group{.column = "ACD_RGA", .newPage = true});
  report::VectorSource src(allLines(students));
  return report::layout(def, src);
}

namespace {
std::vector<IssuedDocument> issuedOf(db::Database& db, const data::Session& session,
                                     const std::vector<TranscriptStudent>& students, const QString& kind,
                                     const QString& sha) {
  // One server time stamps every document of the batch.
  const QDateTime now = data::DataServidor(db);
  std::vector<IssuedDocument> docs;
  // A student without a code, as in test runs, gets no register row.
  for (const TranscriptStudent& s : students)
    if (!s.code.isEmpty())
      docs.push_back(IssuedDocument{.code = s.code, .kind = kind, .rga = s.rga, .course = s.course,
                                    .account = session.loginUsuario, .when = now, .sha256 = sha});
  return docs;
}
}  // namespace

IssueResult issuePdf(db::Database& db, const data::Session& session, const report::Document& doc,
                     const std::vector<TranscriptStudent>& students, const QString& kind, const QString& path) {
  const QString part = path + ".parcial";
  // A partial file left from an earlier run is removed before writing.
  QFile::remove(part);
  try {
    report::writePdf(doc, part);
  } catch (...) {
    QFile::remove(part);
    throw;
  }
  IssueResult r;
  r.sha256 = fileSha256(part);
  r.pages = int(doc.pages.size());
  try {
    db::Transaction tx(db);
    r.documents = issuedOf(db, session, students, kind, r.sha256);
    registerIssued(db, r.documents);
    // The old file at the path is removed first, because QFile::rename does not overwrite an
    // existing target.
    QFile::remove(path);
    if (!QFile::rename(part, path)) throw std::runtime_error(("Não foi possível gravar o arquivo " + path).toStdString());
    tx.commit();
  } catch (...) {
    QFile::remove(part);
    throw;
  }
  return r;
}

std::vector<IssuedDocument> registerPrinted(db::Database& db, const data::Session& session,
                                            const std::vector<TranscriptStudent>& students, const QString& kind) {
  db::Transaction tx(db);
  auto docs = issuedOf(db, session, students, kind, {});
  registerIssued(db, docs);
  tx.commit();
  return docs;
}

std::pair<QString, QString> signatory(db::Database& db, const QString& course, int sequence) {
  auto r = db::Query(db, "select rub_nome, rub_titulo from rubrica where rub_curso = :c and rub_seq = :s")
               .bind("c", course)
               .bind("s", sequence)
               .first();
  if (!r) return {};
  return {(*r)[0].trimmed(), (*r)[1].trimmed()};
}

}  // namespace documents

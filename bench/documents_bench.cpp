// Transcripts over a scale-1 sample: one student's transcript of about thirty records laid out and
// written to PDF with its code registered, and the 200 first students of the largest intake class
// to one PDF (the register's rows roll back: the database stays as found).
#include "subsystem_bench.h"
#include "bench_support.h"

#include "db/Query.h"
#include "db/Transaction.h"
#include "documents/Issue.h"
#include "documents/TranscriptRules.h"
#include "report/Render.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <memory>

namespace {

double issue(db::Database& db, const data::Session& session, const documents::TranscriptFilter& f, const QString& pdf,
             int* students = nullptr) {
  QElapsedTimer t;
  t.start();
  db::Transaction tx(db);  // never committed
  const auto read = documents::readTranscripts(db, session, f, {});
  const report::Document doc = documents::transcriptDocument(read, "Histórico");
  report::writePdf(doc, pdf);
  for (const auto& s : read)
    documents::registerIssued(db, {{.code = s.code, .kind = "Histórico Escolar", .rga = s.rga, .course = s.course,
                                    .account = session.loginUsuario, .when = QDateTime::currentDateTime(),
                                    .sha256 = documents::fileSha256(pdf)}});
  const double ms = double(t.nsecsElapsed()) / 1e6;
  if (students) *students = int(read.size());
  tx.rollback();
  return ms;
}

}  // namespace

void runDocumentBenchmarks(const QString& database, std::ostream& out) {
  std::unique_ptr<QGuiApplication> app;
  if (!QCoreApplication::instance()) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "zepo-bench";
    static char* argv[] = {name, nullptr};
    app = std::make_unique<QGuiApplication>(argc, argv);
  }
  db::Database db;
  attachBenchDatabase(db, database);
  const data::Session session = benchSession("BENCH", 0);
  QTemporaryDir dir;

  // the stricto sensu student whose record count is nearest to thirty
  const auto one = db::Query(db, "select first 1 h.hst_rga from hist h join curso c on c.cur_cod = h.hst_curso "
                                 "where c.cur_nivel <> '1' group by h.hst_rga order by abs(count(*) - 30), h.hst_rga")
                       .first();
  if (!one) {
    out << "transcript_pdf_one: skipped (no student)\n";
    return;
  }
  issue(db, session, {.rga = (*one)[0].trimmed()}, dir.filePath("warm.pdf"));  // caches and fonts warmed
  out << "transcript_pdf_one: " << issue(db, session, {.rga = (*one)[0].trimmed()}, dir.filePath("one.pdf")) << " ms\n";

  const auto cls = db::Query(db, "select first 1 a.acd_curso, a.acd_anoturma, a.acd_semturma from academic a "
                                 "join curso c on c.cur_cod = a.acd_curso where c.cur_nivel <> '1' "
                                 "group by 1, 2, 3 order by count(*) desc")
                       .first();
  if (!cls) return;
  int students = 0;
  const double ms = issue(db, session,
                          {.course = (*cls)[0].trimmed(), .year = (*cls)[1].toInt(), .semester = (*cls)[2].toInt()},
                          dir.filePath("class.pdf"), &students);
  out << "transcripts_pdf_class_" << students << ": " << ms << " ms\n";
}

// Transcripts over a scale-1 sample: one student's transcript of about thirty records laid out and
// written to PDF with its code registered, and the 200 first students of the largest intake class
// to one PDF, and the generation of diplomas for up to 100 students of one course with their log
// and queue rows (the register's and the generation's rows roll back: the database stays as found).
#include "subsystem_bench.h"
#include "bench_support.h"

#include "db/Query.h"
#include "db/Transaction.h"
#include "documents/Generation.h"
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

  // the course with the most students awaiting their diploma, every record passed in the run
  const auto course = db::Query(db, "select first 1 a.acd_curso, a.acd_anoconc, a.acd_semconc from academic a "
                                    "where a.acd_ocor = 'EXD' and a.acd_especial = 'R' group by 1, 2, 3 "
                                    "order by count(*) desc")
                          .first();
  if (!course) return;
  db::Transaction tx(db);  // never committed
  documents::GenerationInput in;
  in.course = (*course)[0].trimmed();
  in.versionYear = (*course)[1].text();
  in.versionSemester = (*course)[2].text();
  in.completion = in.diploma = "10/02/2025";
  in.withoutWork = true;  // as the menu entry that waives the final work (many of these courses have none)
  db::Query pick(db, "select first 100 acd_rga, acd_nome from academic where acd_curso = :c and acd_ocor = 'EXD' "
                     "and acd_especial = 'R' order by acd_nome");
  pick.bind("c", in.course);
  std::vector<std::pair<QString, QString>> list;
  while (pick.next()) list.emplace_back(pick.row()[0].trimmed(), pick.row()[1].trimmed());
  for (const auto& [rga, name] : list) {
    db::Query(db, "update hist set hst_tiposit = 'APR' where hst_rga = :r and hst_tiposit in ('REP', 'MAT')")
        .bind("r", rga)
        .exec();
    db::Query(db, "update trab_aluno set tra_conceito = 'A' where tra_rga = :r").bind("r", rga).exec();
  }
  // the sample's students fall short of the version's hours; the run asks for what they have
  db::Query(db, "update est_curso set ecr_chruva = 30 where ecr_curso = :c and ecr_anoini = :a and ecr_semini = :s")
      .bind("c", in.course)
      .bind("a", in.versionYear.toInt())
      .bind("s", in.versionSemester.toInt())
      .exec();
  QElapsedTimer t;
  t.start();
  const auto res = documents::generateDiplomas(db, session, in, list);
  out << "diploma_generation_" << list.size() << ": " << double(t.nsecsElapsed()) / 1e6 << " ms (" << res.generated
      << " generated" << (res.skipped.isEmpty() ? "" : ", first refusal: " + res.skipped.first().toStdString()) << ")\n";
  tx.rollback();
}

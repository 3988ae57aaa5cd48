/*
 * Times the student listings over a sample database and writes each result to a temporary
 * directory: kind 0 over every student as a painted first preview page and as a PDF, kind 6 (the
 * class diaries) for about 50 classes of the latest term in one PDF, and the term's enrolment
 * sheet as a spreadsheet. One report run, made from the listing declaration and the session,
 * serves both kind 0 and kind 6. Each part reads rows, lays them into a document, and then paints
 * or writes it.
 */
#include "listings_bench.h"

#include "bench_support.h"
#include "db/Query.h"
#include "listings/EnrolmentSheet.h"
#include "listings/StudentListing.h"
#include "report/Render.h"

#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

void runListingBenchmarks(const QString& database, std::ostream& out) {
  // Layout measures fonts, so this pointer must outlive every document built below; it is empty
  // when an application already exists.
  const auto app = guiAppForFonts();
  db::Database db;
  attachBenchDatabase(db, database);
  const data::Session session = benchSession("BENCH", 0);
  const ui::ReportSpec decl = listings::studentListingDeclaration();
  const ui::ReportRun run(decl, session);
  QTemporaryDir dir;
  {
    // What "&Visualizar" waits for: the rows, the laid-out report and its first page painted.
    QElapsedTimer t;
    t.start();
    const auto rows = run.rows(db, 0, {});
    // The read time is taken apart from the total so that the output splits database time from
    // layout and paint.
    const auto read = t.elapsed();
    const report::Document doc = run.document(0, {}, rows);
    // The image is 1123 by 794 pixels, so the scale of 1123 / 297 pixels per millimetre fits the
    // width of a 297 mm landscape page.
    QImage page(QSize(1123, 794), QImage::Format_ARGB32_Premultiplied);
    page.fill(Qt::white);
    QPainter p(&page);
    report::paintPage(p, doc.pages.front(), 1123 / 297.0);
    p.end();
    out << "students_list_kind1_all_preview: " << t.elapsed() << " ms (" << rows.size() << " students, " << read
        << " ms reading them, " << doc.pages.size() << " pages)\n";
    t.restart();
    // The PDF figure reads the rows and lays them out again rather than reusing the preview's, so
    // it stands on its own.
    run.writePdf(run.document(0, {}, run.rows(db, 0, {})), dir.filePath("alunos.pdf"));
    out << "students_list_kind1_all: " << t.elapsed() << " ms (PDF)\n";
  }
  {
    // The diaries of 50 classes of the latest term, as a clerk prints them: one run per course
    // (the courses with the most classes first) until 50 classes are in, then one PDF.
    db::Query term(db, "select first 1 hst_ano, hst_sem from hist order by hst_ano desc, hst_sem desc");
    const auto r = term.first();
    if (r) {
      const ui::ReportValues v = {{"ano", (*r)[0].trimmed()}, {"sem", (*r)[1].trimmed()}};
      db::Query courses(db, "select hst_curso, count(distinct hst_disc || hst_turma) from hist"
                            " where hst_ano = :a and hst_sem = :s and hst_tiposit = 'MAT'"
                            " group by hst_curso order by 2 desc");
      courses.bind("a", (*r)[0]).bind("s", (*r)[1]);
      QStringList codes;
      int classes = 0;
      for (const db::Row& c : courses) {
        // The check comes before a course is added, so the last course can overshoot: 30 classes
        // plus a course of 25 gives 55.
        if (classes >= 50) break;
        codes << c[0].trimmed();
        classes += c[1].toInt();
      }
      QElapsedTimer t;
      t.start();
      std::vector<report::Row> all;
      for (const QString& curso : codes) {
        ui::ReportValues one = v;
        one["curso"] = curso;
        // Each course gets its own kind 6 run with the term values plus its code; the rows are
        // joined, and the document gets only the term values.
        auto rows = run.rows(db, 6, one);
        all.insert(all.end(), rows.begin(), rows.end());
      }
      run.writePdf(run.document(6, v, all), dir.filePath("diarios.pdf"));
      out << "class_diaries_50: " << t.elapsed() << " ms (" << classes << " classes of " << codes.size()
          << " courses, " << all.size() << " students)\n";
      const ui::ReportSpec sheet = listings::enrolmentSheetDeclaration();
      const ui::ReportRun sheetRun(sheet, session);
      t.restart();
      // The sheet covers the whole term (no course value) and is written as a table, not laid out
      // as pages.
      const auto rows = sheetRun.rows(db, 0, v);
      sheetRun.writeTable(0, rows, dir.filePath("seguro.xlsx"));
      out << "enrolment_sheet_term: " << t.elapsed() << " ms (" << rows.size() << " rows)\n";
    }
  }
}

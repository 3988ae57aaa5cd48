/*
 * Times three outputs of one headless report run over 5 000 generated student rows: laying out the
 * document and painting its first page into a screen-sized image, writing the PDF, and writing the
 * .xlsx table. listingDeclaration builds a spec with one report kind, students fills the rows, and
 * runReportBenchmarks drives a ui::ReportRun with both. Each figure is printed as "<name>: <N>
 * ms". The output files go to a temporary directory.
 */
#include "report_bench.h"

#include "bench_support.h"
#include "report/Listing.h"
#include "report/Render.h"
#include "ui/Report.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <memory>

namespace {

// Only one kind is declared, so every run call below passes index 0. The listing's column keys
// match the keys students() puts in each row.
ui::ReportSpec listingDeclaration() {
  ui::ReportSpec s;
  s.screenClass = "TFrmBenchRelatorio";
  s.kinds = {ui::ReportKind{
      .caption = "&1.Relação de Alunos por Curso",
      .page =
          [](const ui::ReportValues&, const data::Session&) {
            return report::listing({.title = "Relação de Alunos por Curso",
                                    .columns = {{"RGA", "ACD_RGA", 35}, {"Nome", "ACD_NOME", 95}, {"Curso", "ACD_CURSO", 22},
                                                {"Ingresso", "ACD_DTINGRESSO", 25}},
                                    .printedOn = "14/12/2026",
                                    .totalLabel = "Total de Alunos:"});
          },
      .table = {{"RGA", "ACD_RGA"}, {"Nome", "ACD_NOME"}, {"Curso", "ACD_CURSO", report::ColumnKind::Text},
                {"Ingresso", "ACD_DTINGRESSO"}}}};
  return s;
}

// For row i the RGA is "2020" followed by 100000+i padded to six digits (i = 7 gives 2020100007).
// The course code cycles through 40 values by i % 40. The intake date cycles over 700 days from
// 2020-03-01.
std::vector<report::Row> students(int n) {
  std::vector<report::Row> rows;
  rows.reserve(size_t(n));
  for (int i = 0; i < n; ++i)
    rows.push_back({{"ACD_RGA", QStringLiteral("2020%1").arg(100000 + i, 6, 10, QLatin1Char('0'))},
                    {"ACD_NOME", QStringLiteral("ALUNO DE TESTE NUMERO %1 DA SILVA").arg(i)},
                    {"ACD_CURSO", QStringLiteral("062%1").arg(i % 40, 5, 10, QLatin1Char('0'))},
                    {"ACD_DTINGRESSO", QDate(2020, 3, 1).addDays(i % 700)}});
  return rows;
}

}  // namespace

void runReportBenchmarks(std::ostream& out) {
  // Held for the whole function, so the layout and painting below run while an application object
  // exists.
  const auto app = guiAppForFonts();
  const ui::ReportSpec decl = listingDeclaration();
  data::Session session;
  const ui::ReportRun run(decl, session);
  const auto rows = students(5000);
  QTemporaryDir dir;
  {
    // What "&Visualizar" waits for: the laid-out report and its first page painted at screen size.
    QElapsedTimer t;
    t.start();
    const report::Document doc = run.document(0, {}, rows);
    // 794 × 1123 pixels is an A4 page at 96 dpi, and 794 / 210.0 is the scale in pixels per
    // millimetre of its 210 mm width.
    QImage page(QSize(794, 1123), QImage::Format_ARGB32_Premultiplied);
    page.fill(Qt::white);
    QPainter p(&page);
    report::paintPage(p, doc.pages.front(), 794 / 210.0);
    p.end();
    out << "report_preview_first_page_5000: " << t.elapsed() << " ms\n";
  }
  {
    QElapsedTimer t;
    t.start();
    // The document is laid out again inside the timing, so this figure covers layout as well as
    // writing the PDF.
    run.writePdf(run.document(0, {}, rows), dir.filePath("alunos.pdf"));
    out << "report_pdf_5000: " << t.elapsed() << " ms\n";
  }
  {
    QElapsedTimer t;
    t.start();
    // The table export takes the rows directly and needs no laid-out document.
    run.writeTable(0, rows, dir.filePath("alunos.xlsx"));
    out << "report_xlsx_5000: " << t.elapsed() << " ms\n";
  }
}

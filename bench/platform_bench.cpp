/*
 * Measures two report-platform figures on generated rows. One lays out a grouped student listing
 * of 1 000 rows and writes it to PDF; the other exports 100 000 rows to a spreadsheet. listing()
 * defines the report and studentRows() supplies its rows one per callback call. Each figure is
 * wall-clock milliseconds of a single run, and the output files go to a temporary folder that is
 * removed afterwards.
 */
#include "platform_bench.h"

#include "bench_support.h"
#include "report/Layout.h"
#include "report/Render.h"
#include "report/TableExport.h"

#include <QDate>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <memory>

using namespace report;

namespace {

// A text item at a rectangle, left-aligned and vertically centred and not bold unless told
// otherwise.
Text field(QRectF at, Value v, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter, bool bold = false)
{
    Text t;
    t.at = at;
    t.value = std::move(v);
    t.align = align;
    t.font.bold = bold;
    return t;
}

ReportDef listing()
{
    ReportDef def;
    def.title = QStringLiteral("Relação de Alunos");
    def.pageHeader.height = 12;
    def.pageHeader.items = {field({0, 0, 180, 8}, Value::literal(def.title), Qt::AlignCenter, true), Line{{0, 10}, {180, 10}}};
    def.columnTitles.height = 6;
    def.columnTitles.items = {field({0, 0, 40, 6}, Value::literal(QStringLiteral("RGA")), Qt::AlignLeft, true),
                              field({45, 0, 90, 6}, Value::literal(QStringLiteral("Nome")), Qt::AlignLeft, true),
                              field({140, 0, 40, 6}, Value::literal(QStringLiteral("Créditos")), Qt::AlignRight, true)};
    // The group breaks on CURSO. Scope::group(0) in its footer refers to this group, the first and
    // only one pushed into def.groups.
    Group g;
    g.column = QStringLiteral("CURSO");
    g.header.height = 8;
    g.header.items = {field({0, 1, 180, 6}, Value::column(QStringLiteral("CURSO")), Qt::AlignLeft, true)};
    g.footer.height = 8;
    g.footer.items = {field({0, 2, 100, 6}, Value::count(Scope::group(0))),
                      field({140, 2, 40, 6}, Value::sum(QStringLiteral("CREDITOS"), Scope::group(0), 1), Qt::AlignRight)};
    def.groups.push_back(g);
    def.detail.height = 5;
    def.detail.items = {field({0, 0, 40, 5}, Value::column(QStringLiteral("RGA"))),
                        field({45, 0, 90, 5}, Value::column(QStringLiteral("NOME"))),
                        field({140, 0, 40, 5}, Value::column(QStringLiteral("CREDITOS"), 1), Qt::AlignRight)};
    def.summary.height = 8;
    def.summary.items = {field({140, 2, 40, 6}, Value::sum(QStringLiteral("CREDITOS"), Scope::report(), 1), Qt::AlignRight, true)};
    def.pageFooter.height = 8;
    def.pageFooter.items = {field({0, 2, 180, 5}, Value::literal(QStringLiteral("Página {page} de {pages}")), Qt::AlignRight)};
    return def;
}

// Rows made on the fly, so the figure measures the engine, not the copying of test data.
CallbackSource studentRows(int count, int perCourse)
{
    // The counter sits in a shared_ptr, so every copy of the callback advances the same position.
    // The callback returns false once count rows have been made.
    auto i = std::make_shared<int>(0);
    return CallbackSource([i, count, perCourse](Row& row) {
        if (*i >= count) return false;
        const int n = (*i)++;
        // With n = 250 and perCourse = 100, the course is "Curso 2", so each course covers
        // perCourse consecutive rows. The RGA suffix is n % 1000, which means RGAs repeat after 1
        // 000 rows. The dates fall on days 1 to 28 of March.
        row = {{QStringLiteral("CURSO"), QStringLiteral("Curso %1").arg(n / perCourse)},
               {QStringLiteral("RGA"), QStringLiteral("2019106200001%1").arg(n % 1000, 3, 10, QLatin1Char('0'))},
               {QStringLiteral("NOME"), QStringLiteral("Aluno Conceição da Silva %1").arg(n)},
               {QStringLiteral("CPF"), QStringLiteral("%1").arg(n, 11, 10, QLatin1Char('0'))},
               {QStringLiteral("DTINGRESSO"), QDate(2019, 3, 1 + n % 28)},
               {QStringLiteral("CREDITOS"), 1.5 + n % 4},
               {QStringLiteral("FALTAS"), n % 7},
               {QStringLiteral("NOTA"), double(n % 11)}};
        return true;
    });
}

} // namespace

void runPlatformBenchmarks(std::ostream& out)
{
    // The returned value is held until the function returns.
    const auto app = guiAppForFonts();
    QTemporaryDir dir;
    QElapsedTimer t;

    {
        // The source is made before the timer starts, but its rows are produced during layout, so
        // generating them falls inside the timed span.
        CallbackSource rows = studentRows(1000, 100);
        t.start();
        writePdf(layout(listing(), rows), dir.filePath(QStringLiteral("listagem.pdf")));
        out << "listing_pdf_1000_rows: " << t.elapsed() << " ms\n";
    }
    {
        // Each entry pairs a spreadsheet heading with the key of a studentRows row.
        const std::vector<Column> columns = {
            {QStringLiteral("RGA"), QStringLiteral("RGA")},       {QStringLiteral("Acadêmico"), QStringLiteral("NOME")},
            {QStringLiteral("CPF"), QStringLiteral("CPF")},       {QStringLiteral("Curso"), QStringLiteral("CURSO")},
            {QStringLiteral("Data de Ingresso"), QStringLiteral("DTINGRESSO")},
            {QStringLiteral("Créditos"), QStringLiteral("CREDITOS")}, {QStringLiteral("Faltas"), QStringLiteral("FALTAS")},
            {QStringLiteral("Nota"), QStringLiteral("NOTA")}};
        // 100 000 rows with 1 000 per course give 100 courses.
        CallbackSource rows = studentRows(100000, 1000);
        // The timer restarts here, so the PDF's time is not counted again.
        t.start();
        exportXlsx(columns, rows, dir.filePath(QStringLiteral("alunos.xlsx")), QStringLiteral("Alunos"));
        out << "xlsx_export_100k_rows: " << t.elapsed() << " ms\n";
    }
}

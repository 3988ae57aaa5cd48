// The page engine: PDFs read back with pdftotext, and laid-out pages checked for what the engine
// promises (nothing lost, nothing cut, totals per group and page).

#include "Files.h"
#include "report/Layout.h"
#include "report/Render.h"

#include <QLocale>
#include <set>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace report;

namespace {

// Sets only the rectangle, value, alignment and the bold flag; any other font or text setting
// keeps whatever default `Text` has. The rectangle is given relative to the band that holds the
// item.
Text text(QRectF at, Value v, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter, bool bold = false)
{
    Text t;
    t.at = at;
    t.value = std::move(v);
    t.align = align;
    t.font.bold = bold;
    return t;
}

// The office's usual listing: students grouped by course, each course on its own page when asked,
// a count and a sum per course, a running total per row, "Página N de M" at the foot.
ReportDef studentListing(bool coursePerPage)
{
    // Each band has its own height, and its items are placed inside it. The detail band is laid
    // out once per row, and the page header, column titles and page footer appear on every page in
    // the tests below.
    ReportDef def;
    def.title = QStringLiteral("Relação de Alunos");
    def.pageHeader.height = 12;
    def.pageHeader.items = {text({0, 0, 180, 8}, Value::literal(QStringLiteral("Relação de Alunos")), Qt::AlignCenter, true),
                            Line{{0, 10}, {180, 10}}};
    def.columnTitles.height = 6;
    def.columnTitles.items = {text({0, 0, 40, 6}, Value::literal(QStringLiteral("RGA")), Qt::AlignLeft, true),
                              text({45, 0, 80, 6}, Value::literal(QStringLiteral("Nome")), Qt::AlignLeft, true),
                              text({130, 0, 20, 6}, Value::literal(QStringLiteral("Créditos")), Qt::AlignRight, true),
                              text({155, 0, 25, 6}, Value::literal(QStringLiteral("Acumulado")), Qt::AlignRight, true)};
    // CURSO is the only grouping column. `students()` emits each course's rows together, so each
    // course forms one run of rows. With `newPage`, each course after the first starts a fresh
    // page, which is what gives the three-page test its third page.
    Group course;
    course.column = QStringLiteral("CURSO");
    course.newPage = coursePerPage;
    course.header.height = 8;
    // A computed value receives the current row and the running totals. The group header reads
    // CURSO from the first row of its group.
    course.header.items = {text({0, 1, 180, 6}, Value::computed([](const Row& r, const Totals&) {
                                    return QStringLiteral("Curso: ") + r.value(QStringLiteral("CURSO")).toString();
                                }), Qt::AlignLeft, true)};
    course.footer.height = 8;
    course.footer.items = {Line{{0, 1}, {180, 1}},
                           text({0, 2, 100, 6}, Value::computed([](const Row&, const Totals& t) {
                                    // `Scope::group(0)` counts within the first (and only) group,
                                    // so the count restarts per course: 70 for Physics, then 20
                                    // for Chemistry.
                                    return QStringLiteral("Total do curso: %1 alunos").arg(t.count(Scope::group(0)));
                                })),
                           text({130, 2, 20, 6}, Value::sum(QStringLiteral("CREDITOS"), Scope::group(0), 1), Qt::AlignRight)};
    def.groups.push_back(course);
    def.detail.height = 5;
    def.detail.items = {text({0, 0, 40, 5}, Value::column(QStringLiteral("RGA"))),
                        text({45, 0, 80, 5}, Value::column(QStringLiteral("NOME"))),
                        text({130, 0, 20, 5}, Value::column(QStringLiteral("CREDITOS"), 1), Qt::AlignRight),
                        text({155, 0, 25, 5}, Value::sum(QStringLiteral("CREDITOS"), Scope::report(), 1), Qt::AlignRight)};
    def.summary.height = 10;
    def.summary.items = {text({0, 2, 100, 6}, Value::computed([](const Row&, const Totals& t) {
                              return QStringLiteral("Total geral: %1 alunos").arg(t.count(Scope::report()));
                          }), Qt::AlignLeft, true),
                         text({130, 2, 20, 6}, Value::sum(QStringLiteral("CREDITOS"), Scope::report(), 1), Qt::AlignRight, true)};
    def.pageFooter.height = 8;
    // `{page}` and `{pages}` come out as "Página 2 de 3" in the PDF, so the page count must be
    // known before any footer is written.
    def.pageFooter.items = {text({0, 2, 180, 5}, Value::literal(QStringLiteral("Página {page} de {pages}")), Qt::AlignRight)};
    return def;
}

// `count` students per course; credits 1.5 each except every tenth, which has 2.
std::vector<Row> students(const std::vector<std::pair<QString, int>>& courses)
{
    // `seq` never resets between courses, so RGA and name are unique across the whole report. For
    // example, the first Chemistry student after 70 Physics students is number 071.
    std::vector<Row> rows;
    int seq = 0;
    for (const auto& [course, count] : courses)
        for (int i = 1; i <= count; ++i) {
            ++seq;
            rows.push_back({{QStringLiteral("CURSO"), course},
                            {QStringLiteral("RGA"), QStringLiteral("2019.1.06200001.%1").arg(seq, 3, 10, QLatin1Char('0'))},
                            {QStringLiteral("NOME"), QStringLiteral("Aluno Conceição %1").arg(seq, 3, 10, QLatin1Char('0'))},
                            {QStringLiteral("CREDITOS"), i % 10 == 0 ? 2.0 : 1.5}});
        }
    return rows;
}

// Brazilian Portuguese uses a comma as the decimal separator, so `br(108.5)` gives "108,5" and
// `br(31.0)` gives "31,0".
QString br(double d) { return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(d, 'f', 1); }

// Collects each page's text ops in drawing order, skipping lines and other ops. This lets tests
// check the layout without writing a PDF.
std::vector<QStringList> pageTexts(const Document& doc)
{
    std::vector<QStringList> out;
    for (const Page& p : doc.pages) {
        QStringList texts;
        for (const Op& op : p.ops)
            if (const TextOp* t = std::get_if<TextOp>(&op)) texts << t->text;
        out.push_back(texts);
    }
    return out;
}

TEST(PageEngine, ThreePageListingWithGroupTotalsReadsBackFromPdf)
{
    // Physics spans two pages; Chemistry starts a page of its own.
    VectorSource rows(students({{QStringLiteral("Mestrado em Física"), 70}, {QStringLiteral("Mestrado em Química"), 20}}));
    // Seventy 5-high detail rows overflow one page, and `newPage` puts Chemistry on its own page,
    // so exactly three pages are expected.
    const Document doc = layout(studentListing(true), rows);
    ASSERT_EQ(doc.pages.size(), 3u);

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("listagem.pdf"));
    writePdf(doc, pdf);
    const QStringList pages = testfiles::pdfPages(pdf);
    // `pdfPages` gives an empty list when pdftotext is missing or fails, so this check also guards
    // the tool.
    ASSERT_EQ(pages.size(), 3) << "pdftotext missing or PDF unreadable";

    for (int p = 0; p < 3; ++p) {
        EXPECT_TRUE(pages[p].contains(QStringLiteral("Relação de Alunos"))) << "page header on page " << p + 1;
        EXPECT_TRUE(pages[p].contains(QStringLiteral("Créditos"))) << "column titles on page " << p + 1;
        EXPECT_TRUE(pages[p].contains(QStringLiteral("Página %1 de 3").arg(p + 1))) << pages[p].toStdString();
    }
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Curso: Mestrado em Física")));
    // A group header is printed only where its group begins, not again on a page the group
    // continues onto.
    EXPECT_FALSE(pages[1].contains(QStringLiteral("Curso: Mestrado em Física"))) << "a group header repeated";
    // 63 students at 1.5 and 7 at 2.0 = 108.5; 18 at 1.5 and 2 at 2.0 = 31.0.
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Total do curso: 70 alunos")));
    EXPECT_TRUE(pages[1].contains(br(108.5)));
    EXPECT_FALSE(pages[1].contains(QStringLiteral("Mestrado em Química"))) << "new group did not start a new page";
    EXPECT_TRUE(pages[2].contains(QStringLiteral("Curso: Mestrado em Química")));
    EXPECT_TRUE(pages[2].contains(QStringLiteral("Total do curso: 20 alunos")));
    EXPECT_TRUE(pages[2].contains(br(31.0)));
    EXPECT_TRUE(pages[2].contains(QStringLiteral("Total geral: 90 alunos")));
    // The grand total is 108.5 + 31.0 = 139.5.
    EXPECT_TRUE(pages[2].contains(br(139.5)));

    // Every student exactly once, in order, accents intact; the running total on the last row.
    const QString all = pages.join(QString());
    // Each name must be found strictly after the previous one, which proves the order. A count of
    // one proves no row was printed twice across pages. Names are zero-padded to three digits and
    // 90 < 1000, so no name is a prefix of another.
    int last = -1;
    for (int i = 1; i <= 90; ++i) {
        const QString name = QStringLiteral("Aluno Conceição %1").arg(i, 3, 10, QLatin1Char('0'));
        const int at = int(all.indexOf(name));
        ASSERT_GT(at, last) << name.toStdString();
        EXPECT_EQ(all.count(name), 1) << name.toStdString();
        last = at;
    }
    // The text is cut from student 90 to the end of that line. With `-layout` the whole detail row
    // stays on one line, so the running total ends it.
    const QString lastLine = all.mid(last).section(QLatin1Char('\n'), 0, 0);
    EXPECT_TRUE(lastLine.trimmed().endsWith(br(139.5))) << lastLine.toStdString();

    // Fonts travel inside the file.
    const QString fonts = QString::fromUtf8(testfiles::run(QStringLiteral("pdffonts"), {pdf}));
    // pdffonts prints a title line and a dashed rule before one line per font; `mid(2)` drops
    // those two. Each remaining font line must carry a "yes" in its flag columns.
    const QStringList fontLines = fonts.split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
    ASSERT_FALSE(fontLines.isEmpty());
    for (const QString& l : fontLines) EXPECT_TRUE(l.contains(QStringLiteral(" yes "))) << l.toStdString();
}

TEST(PageEngine, PageTotalsCountOnlyTheRowsPrintedOnThatPage)
{
    // Without `newPage`, courses flow on from one another, so a page can hold the end of one
    // course and the start of the next. The page count must follow only the rows actually printed
    // on that page.
    ReportDef def = studentListing(false);
    // `Scope::page()` is read in the page footer, so its count covers the rows laid out since the
    // last page break.
    def.pageFooter.items.push_back(text({0, 2, 100, 5}, Value::computed([](const Row&, const Totals& t) {
                                            return QStringLiteral("Nesta página: %1").arg(t.count(Scope::page()));
                                        })));
    // Course sizes of 37, 41 and 55 let page breaks fall in the middle of groups rather than on
    // group edges.
    VectorSource rows(students({{QStringLiteral("A"), 37}, {QStringLiteral("B"), 41}, {QStringLiteral("C"), 55}}));
    const Document doc = layout(def, rows);
    ASSERT_GE(doc.pages.size(), 3u);
    int total = 0;
    for (const QStringList& texts : pageTexts(doc)) {
        // The anchored pattern matches only the detail names, not the headers or the "Página"
        // footer. The page's detail count is then compared with what its footer printed.
        const int details = int(texts.filter(QRegularExpression(QStringLiteral("^Aluno Conceição \\d+$"))).size());
        const QStringList footer = texts.filter(QStringLiteral("Nesta página: "));
        ASSERT_EQ(footer.size(), 1);
        EXPECT_EQ(footer[0], QStringLiteral("Nesta página: %1").arg(details));
        total += details;
    }
    // The per-page counts must add up to all 37 + 41 + 55 = 133 rows, so no row is missed or
    // counted twice.
    EXPECT_EQ(total, 37 + 41 + 55);
}

TEST(PageEngine, EmptySourceGivesOnePageWithHeadersAndSummary)
{
    // No rows at all.
    VectorSource rows({});
    // No rows means no group ever opens. The test therefore expects neither a course header nor a
    // course footer, only the report-level bands on one page.
    const Document doc = layout(studentListing(true), rows);
    ASSERT_EQ(doc.pages.size(), 1u);
    const QStringList texts = pageTexts(doc)[0];
    EXPECT_TRUE(texts.contains(QStringLiteral("Relação de Alunos")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Total geral: 0 alunos")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Página 1 de 1")));
    EXPECT_TRUE(texts.filter(QStringLiteral("Curso:")).isEmpty());
}

// A wrapped text (an abstract) makes its band grow. A band that does not fit the rest of the page
// moves whole to the next; one taller than a page is split between lines. No line ever crosses the
// page footer, and every line is printed once, in order.
TEST(PageEngine, WrappedBandsMoveWholeOrSplitBetweenLines)
{
    // Each case sets how long the abstract is and whether a row may be split across pages.
    struct Case {
        const char* name;
        int words;       // words of the abstract
        bool splitAllowed;
    };
    // 400 words can push a row to the next page but fits within one; 4000 words is taller than a
    // whole page.
    const Case cases[] = {{"short abstract stays in one piece", 400, false},
                          {"abstract taller than a page is split", 4000, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReportDef def;
        def.pageFooter.height = 8;
        def.pageFooter.items = {text({0, 2, 180, 5}, Value::literal(QStringLiteral("Página {page} de {pages}")))};
        def.detail.height = 6;
        // The band is declared 6 high. With `wrap` the text becomes several line ops, and the band
        // grows to hold them.
        Text abstract = text({0, 0, 180, 6}, Value::column(QStringLiteral("RESUMO")));
        abstract.wrap = true;
        def.detail.items = {abstract};
        QStringList words;
        for (int i = 0; i < c.words; ++i) words << QStringLiteral("palavra%1").arg(i);
        std::vector<Row> rowList;
        for (int r = 0; r < 3; ++r)
            rowList.push_back({{QStringLiteral("RESUMO"), QStringLiteral("R%1 ").arg(r) + words.join(QLatin1Char(' '))}});
        VectorSource rows(rowList);
        const Document doc = layout(def, rows);

        // The lowest point a detail line may reach: page height minus the bottom margin minus the
        // page footer band.
        const double footerTop = def.page.pageMm().height() - def.page.bottom - def.pageFooter.height;
        QString printed;
        std::vector<std::set<int>> rowPages(3);
        for (size_t p = 0; p < doc.pages.size(); ++p)
            for (const Op& op : doc.pages[p].ops) {
                const TextOp* t = std::get_if<TextOp>(&op);
                if (!t || t->text.startsWith(QStringLiteral("Página"))) continue;
                EXPECT_LE(t->rect.bottom(), footerTop + 1e-6) << "a line crosses the page footer";
                EXPECT_GE(t->rect.top(), def.page.top - 1e-6);
                // A line starting with "R" names its row through the digit after it. Any other
                // line is charged to the highest-numbered row already seen, which is the row being
                // printed.
                if (t->text.startsWith(QLatin1Char('R'))) rowPages[size_t(t->text.mid(1, 1).toInt())].insert(int(p));
                else for (int r = 2; r >= 0; --r) if (!rowPages[size_t(r)].empty()) { rowPages[size_t(r)].insert(int(p)); break; }
                printed += t->text + QLatin1Char(' ');
            }
        QString expected;
        for (const Row& r : rowList) expected += r.value(QStringLiteral("RESUMO")).toString() + QLatin1Char(' ');
        // `simplified()` collapses the spaces and breaks introduced by wrapping. The comparison
        // then checks that every word appears once and in order.
        EXPECT_EQ(printed.simplified(), expected.simplified());
        for (int r = 0; r < 3; ++r)
            if (!c.splitAllowed) EXPECT_EQ(rowPages[size_t(r)].size(), 1u) << "row " << r << " was split";
            else EXPECT_GT(rowPages[size_t(r)].size(), 1u);
    }
}

// Pre-printed forms and landscape listings: the PDF page has the declared size, and an item sits at
// its absolute position when the margins are zero.
TEST(PageEngine, PageSizesAndAbsolutePositions)
{
    struct Case {
        const char* name;
        PageSetup setup;
        double widthPt, heightPt;
    };
    // One millimetre is 72/25.4 points. So 210 × 297 mm gives 595.28 × 841.89 pt, and `custom(280,
    // 200)` gives 793.70 × 566.93 pt.
    const Case cases[] = {{"A4 portrait", PageSetup::a4(), 595.28, 841.89},
                          {"A4 landscape", PageSetup::a4(QPageLayout::Landscape), 841.89, 595.28},
                          {"diploma form 297x210 custom", PageSetup::custom(280, 200), 793.70, 566.93}};
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReportDef def;
        def.page = c.setup;
        def.detail.height = 20;
        // No header or footer bands are defined, so the name is the page's first op, placed at the
        // band offset of 70, 12.5.
        def.detail.items = {text({70, 12.5, 100, 7}, Value::column(QStringLiteral("NOME")))};
        VectorSource rows({{{QStringLiteral("NOME"), QStringLiteral("Maria da Conceição")}}});
        const Document doc = layout(def, rows);
        ASSERT_EQ(doc.pages.size(), 1u);
        const TextOp* t = std::get_if<TextOp>(&doc.pages[0].ops[0]);
        ASSERT_NE(t, nullptr);
        // The position is compared exactly, so `layout` must add the margins to the offset with no
        // further shift.
        EXPECT_DOUBLE_EQ(t->rect.left(), c.setup.left + 70);
        EXPECT_DOUBLE_EQ(t->rect.top(), c.setup.top + 12.5);

        const QString pdf = dir.filePath(QStringLiteral("p.pdf"));
        writePdf(doc, pdf);
        const QString info = QString::fromUtf8(testfiles::run(QStringLiteral("pdfinfo"), {pdf}));
        // pdfinfo reports "Page size: W x H pts". A 0.5 pt tolerance allows for its rounding.
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts")).match(info);
        ASSERT_TRUE(m.hasMatch()) << info.toStdString();
        EXPECT_NEAR(m.captured(1).toDouble(), c.widthPt, 0.5);
        EXPECT_NEAR(m.captured(2).toDouble(), c.heightPt, 0.5);
        // `value(0)` yields an empty string when no page is read, so the check fails instead of
        // indexing out of range.
        EXPECT_TRUE(testfiles::pdfPages(pdf).value(0).contains(QStringLiteral("Maria da Conceição")));
    }
}

TEST(PageEngine, UnwritablePdfIsAnError)
{
    VectorSource rows({});
    const Document doc = layout(studentListing(false), rows);
    QTemporaryDir dir;
    // `writePdf` must report a missing folder by throwing `Error`, rather than returning as if the
    // file were written.
    EXPECT_THROW(writePdf(doc, dir.filePath(QStringLiteral("no/such/folder/x.pdf"))), Error);
}

} // namespace

// Table export: the .xlsx opened back (sheet XML read out of the zip, and by openpyxl) and the CSV
// read back as bytes and as LibreOffice imports it for a Brazilian clerk.

#include "Files.h"
#include "report/Error.h"
#include "report/TableExport.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QMap>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

using namespace report;

namespace {

// After `readSheet`, `type` is "text" for shared and inline strings and "n" when the cell has no
// `t` attribute. Any other `t` value, such as "str", is kept as it is.
struct XCell {
    QString type; // "s"/"inlineStr"/"str" text, "n" or empty number
    QString value;
};

// Cells of the first sheet by reference ("A1"), with shared strings resolved.
QMap<QString, XCell> readSheet(const QString& xlsx)
{
    // Shared strings are indexed by their position; an "s" cell stores that index in its `<v>`. If
    // the member is missing, `unzip` yields nothing and `shared` stays empty.
    QStringList shared;
    QXmlStreamReader ss(testfiles::zipMember(xlsx, QStringLiteral("xl/sharedStrings.xml")));
    while (!ss.atEnd())
        if (ss.readNext() == QXmlStreamReader::StartElement && ss.name() == QLatin1String("si"))
            shared << ss.readElementText(QXmlStreamReader::IncludeChildElements);
    QMap<QString, XCell> cells;
    QXmlStreamReader x(testfiles::zipMember(xlsx, QStringLiteral("xl/worksheets/sheet1.xml")));
    QString ref, type;
    while (!x.atEnd()) {
        if (x.readNext() != QXmlStreamReader::StartElement) continue;
        // The reference and type from the `<c>` start are remembered for the `<v>` or `<is>`
        // element that follows inside it. A cell with neither keeps an empty value.
        if (x.name() == QLatin1String("c")) {
            ref = x.attributes().value(QStringLiteral("r")).toString();
            type = x.attributes().value(QStringLiteral("t")).toString();
            cells[ref] = {type.isEmpty() ? QStringLiteral("n") : type, {}};
        } else if (x.name() == QLatin1String("v") || x.name() == QLatin1String("is")) {
            QString v = x.readElementText(QXmlStreamReader::IncludeChildElements);
            // `shared.value` returns an empty string for an index outside the table, instead of
            // failing.
            cells[ref].value = type == QLatin1String("s") ? shared.value(v.toInt()) : v;
            if (type == QLatin1String("s") || type == QLatin1String("inlineStr")) cells[ref].type = QStringLiteral("text");
        }
    }
    return cells;
}

// The rows give Turma plain integers, yet the column is declared `ColumnKind::Text`, so H2 is
// expected as the text "1". Faltas, also an integer, stays a number.
const std::vector<Column> kColumns = {
    {QStringLiteral("RGA"), QStringLiteral("ACD_RGA")},
    {QStringLiteral("Acadêmico"), QStringLiteral("ACD_NOME")},
    {QStringLiteral("CPF"), QStringLiteral("ACD_CPF")},
    {QStringLiteral("Curso"), QStringLiteral("CUR_COD")},
    {QStringLiteral("Data de Ingresso"), QStringLiteral("ACD_DTINGRESSO")},
    {QStringLiteral("Faltas"), QStringLiteral("HST_FALTAS")},
    {QStringLiteral("Nota"), QStringLiteral("HST_NOTA")},
    {QStringLiteral("Turma"), QStringLiteral("TURMA"), ColumnKind::Text},
};

std::vector<Row> sampleRows()
{
    // The first row tests a comma and quotes inside a name. The second tests an embedded newline,
    // a null date and a grade of 0.0.
    return {
        {{QStringLiteral("ACD_RGA"), QStringLiteral("2019106200001001")}, {QStringLiteral("ACD_NOME"), QStringLiteral("Inês Araújo, \"Nena\"")},
         {QStringLiteral("ACD_CPF"), QStringLiteral("01234567890")}, {QStringLiteral("CUR_COD"), QStringLiteral("06200001")},
         {QStringLiteral("ACD_DTINGRESSO"), QDate(2019, 3, 5)}, {QStringLiteral("HST_FALTAS"), 3},
         {QStringLiteral("HST_NOTA"), 8.5}, {QStringLiteral("TURMA"), 1}},
        {{QStringLiteral("ACD_RGA"), QStringLiteral("2019106200001002")}, {QStringLiteral("ACD_NOME"), QStringLiteral("João\nSegunda linha")},
         {QStringLiteral("ACD_CPF"), QStringLiteral("00000000191")}, {QStringLiteral("CUR_COD"), QStringLiteral("00200002")},
         {QStringLiteral("ACD_DTINGRESSO"), QVariant()}, {QStringLiteral("HST_FALTAS"), 0},
         {QStringLiteral("HST_NOTA"), 0.0}, {QStringLiteral("TURMA"), 2}},
    };
}

TEST(TableExport, XlsxKeepsCodesAndDatesAsTextAndNumbersAsNumbers)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("alunos.xlsx"));
    VectorSource rows(sampleRows());
    exportXlsx(kColumns, rows, path, QStringLiteral("Relação de Alunos"));
    const QMap<QString, XCell> c = readSheet(path);
    // `readSheet` returns an empty map when `unzip` fails or the sheet member is absent.
    ASSERT_FALSE(c.isEmpty()) << "unzip missing or sheet unreadable";

    struct Expect {
        const char* ref;
        const char* type; // "text", "n" or "" for an absent/empty cell
        QString value;
    };
    const Expect expected[] = {
        {"A1", "text", QStringLiteral("RGA")}, {"B1", "text", QStringLiteral("Acadêmico")},
        {"A2", "text", QStringLiteral("2019.1.06200001.001")}, {"B2", "text", QStringLiteral("Inês Araújo, \"Nena\"")},
        {"C2", "text", QStringLiteral("01234567890")}, {"D2", "text", QStringLiteral("06200001")},
        {"E2", "n", QStringLiteral("43529")}, // 05/03/2019 as a date serial
        {"F2", "n", QStringLiteral("3")},
        {"G2", "n", QStringLiteral("8.5")}, {"H2", "text", QStringLiteral("1")},
        {"A3", "text", QStringLiteral("2019.1.06200001.002")}, {"C3", "text", QStringLiteral("00000000191")},
        {"D3", "text", QStringLiteral("00200002")}, {"E3", "", {}}, {"F3", "n", QStringLiteral("0")},
        {"G3", "", {}}, // a grade of 0 leaves the cell empty
    };
    for (const Expect& e : expected) {
        SCOPED_TRACE(e.ref);
        const XCell cell = c.value(QString::fromLatin1(e.ref));
        // An empty expected type means the cell may be missing or empty. `c.value` gives a default
        // `XCell` for a missing reference, so only the empty value is checked.
        if (!*e.type) {
            EXPECT_TRUE(cell.value.isEmpty());
            continue;
        }
        EXPECT_EQ(cell.type, QString::fromLatin1(e.type));
        // Numbers are compared as doubles, so "8.5" and "8.50" count as the same value.
        if (cell.type == QLatin1String("n")) EXPECT_DOUBLE_EQ(cell.value.toDouble(), e.value.toDouble());
        else EXPECT_EQ(cell.value, e.value);
    }
    const QString sheet = QString::fromUtf8(testfiles::zipMember(path, QStringLiteral("xl/worksheets/sheet1.xml")));
    // A pane with `ySplit="1"` freezes the first row. `<cols>` holds the fitted column widths.
    EXPECT_TRUE(sheet.contains(QStringLiteral("<pane ")) && sheet.contains(QStringLiteral("ySplit=\"1\"")))
        << "header row not frozen";
    EXPECT_TRUE(sheet.contains(QStringLiteral("<cols>"))) << "column widths not fitted";
    const QString workbook = QString::fromUtf8(testfiles::zipMember(path, QStringLiteral("xl/workbook.xml")));
    // The fourth argument of `exportXlsx` becomes the sheet's name in workbook.xml.
    EXPECT_TRUE(workbook.contains(QStringLiteral("name=\"Relação de Alunos\""))) << workbook.toStdString();
}

TEST(TableExport, CsvInternationalProfileFollowsRfc4180InUtf8)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("alunos.csv"));
    VectorSource rows(sampleRows());
    // The international profile means: comma separator, CRLF row ends, and quoted fields with
    // doubled inner quotes. The newline inside a name stays a bare LF within the quotes, and the
    // null date and zero grade come out empty.
    exportCsv(kColumns, rows, path, CsvOptions::international());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray data = f.readAll();
    // EF BB BF is the UTF-8 byte order mark. It is dropped before the text is compared.
    ASSERT_TRUE(data.startsWith("\xEF\xBB\xBF"));
    const QString text = QString::fromUtf8(data.mid(3));
    const QString expected =
        QStringLiteral("RGA,Acadêmico,CPF,Curso,Data de Ingresso,Faltas,Nota,Turma\r\n"
                       "2019.1.06200001.001,\"Inês Araújo, \"\"Nena\"\"\",01234567890,06200001,05/03/2019,3,8.5,1\r\n"
                       "2019.1.06200001.002,\"João\nSegunda linha\",00000000191,00200002,,0,,2\r\n");
    EXPECT_EQ(text, expected);
}

TEST(TableExport, UnwritableFileIsAnError)
{
    QTemporaryDir dir;
    // The intermediate folders do not exist, so neither export can create its file.
    const QString path = dir.filePath(QStringLiteral("no/such/folder/x"));
    VectorSource a(sampleRows()), b(sampleRows());
    EXPECT_THROW(exportXlsx(kColumns, a, path + QStringLiteral(".xlsx")), Error);
    // Separate sources are used, so the CSV export does not receive rows that the failed xlsx
    // export may already have read.
    EXPECT_THROW(exportCsv(kColumns, b, path + QStringLiteral(".csv")), Error);
}

// Values a clerk sorts and filters on, and texts a spreadsheet could take for formulas.
const std::vector<Column> kMixedColumns = {
    {QStringLiteral("RGA"), QStringLiteral("RGA")},
    {QStringLiteral("CPF"), QStringLiteral("CPF")},
    {QStringLiteral("Nascimento"), QStringLiteral("NASC")},
    {QStringLiteral("Ocorrência"), QStringLiteral("QUANDO")},
    {QStringLiteral("Valor"), QStringLiteral("VALOR")},
    {QStringLiteral("Saldo"), QStringLiteral("SALDO")},
    {QStringLiteral("Observação"), QStringLiteral("OBS")},
};

// A formula text whose arguments are separated by ';', which is also the Brazilian CSV separator.
const QString kLink = QStringLiteral("=HYPERLINK(\"http://exemplo.invalid/\";\"clique\")");

std::vector<Row> mixedRows()
{
    // Each observation begins with a character that spreadsheets may read as the start of a
    // formula (=, +, -, @, tab), except the last. The last instead contains the ';' separator.
    const QStringList obs = {kLink, QStringLiteral("+55 67 3345-0000"), QStringLiteral("-sem nota-"),
                             QStringLiteral("@secretaria"), QStringLiteral("\tcom tabulação"), QStringLiteral("Atenção; ok")};
    std::vector<Row> rows;
    // `i` runs from 0 to 5, giving RGAs ending in 0–5 and birth dates from 31/12/1990 to
    // 26/12/1995.
    for (int i = 0; i < obs.size(); ++i)
        rows.push_back({{QStringLiteral("RGA"), QStringLiteral("201910620000100%1").arg(i)},
                        {QStringLiteral("CPF"), QStringLiteral("0123456789%1").arg(i)},
                        {QStringLiteral("NASC"), QDate(1990 + i, 12, 31 - i)},
                        {QStringLiteral("QUANDO"), QDateTime(QDate(2024, 2, 29), QTime(13, 45, 7))},
                        {QStringLiteral("VALOR"), 1234567.891},
                        {QStringLiteral("SALDO"), -3.5 * (i + 1)},
                        {QStringLiteral("OBS"), obs[i]}});
    return rows;
}

// The reader's JSON holds "cells" keyed by reference such as "G8". Each cell has "type" and
// "value", and dates also have "format". A missing cell comes back as an empty object.
QJsonObject cellAt(const QJsonObject& table, const QString& ref) { return table[QStringLiteral("cells")][ref].toObject(); }

TEST(TableExport, OpenpyxlReadsDatesAsDatesAndTextsAsTexts)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("matriculados.xlsx"));
    std::vector<Row> all = mixedRows();
    // A vertical tab pasted from a word processor: XML cannot hold it raw, yet the file must open.
    all.push_back({{QStringLiteral("OBS"), QStringLiteral("Linha\u000Bdois")}});
    VectorSource rows(all);
    exportXlsx(kMixedColumns, rows, path, QStringLiteral("Período 2024/1"));
    const QJsonObject t = testfiles::readWith(QStringLiteral("openpyxl"), QStringLiteral("read_table.py"), {path});
    // An empty result has two possible causes: no Python with openpyxl (the test is skipped) or a
    // reader failure on the workbook (the test fails).
    if (t.isEmpty()) {
        if (testfiles::pythonWith(QStringLiteral("openpyxl")).isEmpty()) GTEST_SKIP() << "python3-openpyxl not installed";
        FAIL() << "openpyxl could not read the workbook";
    }
    // "/" cannot appear in a sheet name, so the name "Período 2024/1" is expected to come back
    // with a space in its place.
    EXPECT_EQ(t[QStringLiteral("sheet")].toString(), QStringLiteral("Período 2024 1"));
    for (int i = 0; i < 6; ++i) {
        const QString r = QString::number(i + 2);
        SCOPED_TRACE(r.toStdString());
        const QJsonObject rga = cellAt(t, QStringLiteral("A") + r), cpf = cellAt(t, QStringLiteral("B") + r),
                          nasc = cellAt(t, QStringLiteral("C") + r), quando = cellAt(t, QStringLiteral("D") + r),
                          valor = cellAt(t, QStringLiteral("E") + r), obs = cellAt(t, QStringLiteral("G") + r);
        // In openpyxl's cell types, "s" is a string, "d" a date or time, and "n" a number.
        EXPECT_EQ(rga[QStringLiteral("type")].toString(), QStringLiteral("s"));
        EXPECT_EQ(rga[QStringLiteral("value")].toString(), QStringLiteral("2019.1.06200001.00%1").arg(i));
        EXPECT_EQ(cpf[QStringLiteral("type")].toString(), QStringLiteral("s"));
        EXPECT_EQ(cpf[QStringLiteral("value")].toString(), QStringLiteral("0123456789%1").arg(i));
        EXPECT_EQ(nasc[QStringLiteral("type")].toString(), QStringLiteral("d"));
        // A date is read back as a datetime at midnight, with a day/month/year number format
        // attached.
        EXPECT_EQ(nasc[QStringLiteral("value")].toString(), QStringLiteral("%1-12-%2 00:00:00").arg(1990 + i).arg(31 - i));
        EXPECT_EQ(nasc[QStringLiteral("format")].toString(), QStringLiteral("dd/mm/yyyy"));
        EXPECT_EQ(quando[QStringLiteral("type")].toString(), QStringLiteral("d"));
        EXPECT_EQ(quando[QStringLiteral("value")].toString(), QStringLiteral("2024-02-29 13:45:07"));
        EXPECT_EQ(quando[QStringLiteral("format")].toString(), QStringLiteral("dd/mm/yyyy hh:mm:ss"));
        EXPECT_EQ(valor[QStringLiteral("type")].toString(), QStringLiteral("n"));
        EXPECT_DOUBLE_EQ(valor[QStringLiteral("value")].toDouble(), 1234567.891);
        // A text that looks like a formula stays the text it was, never a formula.
        EXPECT_EQ(obs[QStringLiteral("type")].toString(), QStringLiteral("s"));
        // `mixedRows()` builds the same rows on each call, so a fresh copy serves as the expected
        // text.
        EXPECT_EQ(obs[QStringLiteral("value")].toString(), mixedRows()[size_t(i)][QStringLiteral("OBS")].toString());
    }
    // The workbook opens; the character travels as the format's escape, which spreadsheet programs
    // turn back into it (openpyxl leaves the escape as it is).
    const QString vt = cellAt(t, QStringLiteral("G8"))[QStringLiteral("value")].toString();
    // `_x000B_` is the spreadsheet XML escape for character 0x0B. Either form is accepted.
    EXPECT_TRUE(vt == QStringLiteral("Linha\u000Bdois") || vt == QStringLiteral("Linha_x000B_dois")) << vt.toStdString();
}

TEST(TableExport, XlsxTextOverTheCellLimitIsAnErrorAndKeepsTheEarlierFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("alunos.xlsx"));
    VectorSource first(sampleRows());
    // A valid file is written first; the failed export later must leave it as it was.
    exportXlsx(kColumns, first, path);
    const QByteArray before = testfiles::zipMember(path, QStringLiteral("xl/worksheets/sheet1.xml"));
    ASSERT_FALSE(before.isEmpty());

    std::vector<Row> rows = sampleRows();
    // 32768 characters is one over the 32767-character cell limit that the error message must
    // quote.
    rows[1][QStringLiteral("ACD_NOME")] = QString(32768, QLatin1Char('x'));
    VectorSource tooLong(rows);
    try {
        exportXlsx(kColumns, tooLong, path);
        FAIL() << "a text over the cell limit was accepted";
    } catch (const Error& e) {
        // The second data row is sheet row 3, because the header takes row 1. The column is named
        // by its title, not its field.
        EXPECT_TRUE(e.text().contains(QStringLiteral("linha 3, coluna \"Acadêmico\""))) << e.what();
        EXPECT_TRUE(e.text().contains(QStringLiteral("32767"))) << e.what();
    }
    // Unchanged sheet bytes show the earlier file was kept. The directory listing shows no
    // leftover temporary file beside it.
    EXPECT_EQ(testfiles::zipMember(path, QStringLiteral("xl/worksheets/sheet1.xml")), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("alunos.xlsx")});

    // At the limit the text is written whole.
    rows[1][QStringLiteral("ACD_NOME")] = QString(32767, QLatin1Char('x'));
    VectorSource atLimit(rows);
    exportXlsx(kColumns, atLimit, path);
    // B3 is the name cell of the second data row; all 32767 characters must survive.
    EXPECT_EQ(readSheet(path).value(QStringLiteral("B3")).value.size(), 32767);
}

TEST(TableExport, CsvIsReadByABrazilianSpreadsheetAsTheSameValues)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("matriculados.csv"));
    VectorSource rows(mixedRows());
    // With default options the expected output is the Brazilian form: ';' separator, comma
    // decimals and dd/mm/yyyy dates.
    exportCsv(kMixedColumns, rows, path);

    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray data = f.readAll();
    f.close();
    ASSERT_TRUE(data.startsWith("\xEF\xBB\xBF"));
    const QStringList lines = QString::fromUtf8(data.mid(3)).split(QStringLiteral("\r\n"));
    EXPECT_EQ(lines[0], QStringLiteral("RGA;CPF;Nascimento;Ocorrência;Valor;Saldo;Observação"));
    // The formula gains a leading apostrophe. Because it holds ';' and '"', it is also quoted,
    // with its quotes doubled.
    EXPECT_EQ(lines[1], QStringLiteral("2019.1.06200001.000;01234567890;31/12/1990;29/02/2024 13:45:07;1234567,891;-3,5;"
                                       "\"'=HYPERLINK(\"\"http://exemplo.invalid/\"\";\"\"clique\"\")\""));
    // The next five rows end with their neutralised texts. The last contains the separator, so it
    // is quoted and gets no apostrophe.
    const QString neutral[] = {QStringLiteral("'+55 67 3345-0000"), QStringLiteral("'-sem nota-"), QStringLiteral("'@secretaria"),
                               QStringLiteral("'\tcom tabulação"), QStringLiteral("\"Atenção; ok\"")};
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(lines[i + 2].endsWith(QLatin1Char(';') + neutral[i])) << lines[i + 2].toStdString();

    // A bare formula added by hand shows that the reader would take one as a formula.
    ASSERT_TRUE(f.open(QIODevice::Append));
    // The appended row becomes sheet row 8 after the header and six data rows, with a bare formula
    // in column G.
    f.write("x;x;x;x;x;x;=1+1\r\n");
    f.close();

    // `--csv-pt-br` asks the reader script to import the CSV as a Brazilian user would. The
    // temporary folder is passed as a further argument.
    const QJsonObject t = testfiles::readWith(QStringLiteral("openpyxl"), QStringLiteral("read_table.py"),
                                              {QStringLiteral("--csv-pt-br"), path, dir.path()});
    if (t.isEmpty()) {
        if (testfiles::pythonWith(QStringLiteral("openpyxl")).isEmpty() || QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
            GTEST_SKIP() << "LibreOffice (soffice) or python3-openpyxl not installed";
        FAIL() << "LibreOffice could not import the CSV";
    }
    // G8 being read as a formula ("f") shows the import does evaluate bare formulas, so the "s"
    // types below are meaningful.
    EXPECT_EQ(cellAt(t, QStringLiteral("G8"))[QStringLiteral("type")].toString(), QStringLiteral("f"));
    for (int i = 0; i < 6; ++i) {
        const QString r = QString::number(i + 2);
        SCOPED_TRACE(r.toStdString());
        const QJsonObject rga = cellAt(t, QStringLiteral("A") + r), nasc = cellAt(t, QStringLiteral("C") + r),
                          quando = cellAt(t, QStringLiteral("D") + r), valor = cellAt(t, QStringLiteral("E") + r),
                          saldo = cellAt(t, QStringLiteral("F") + r), obs = cellAt(t, QStringLiteral("G") + r);
        EXPECT_EQ(rga[QStringLiteral("value")].toString(), QStringLiteral("2019.1.06200001.00%1").arg(i));
        EXPECT_EQ(nasc[QStringLiteral("type")].toString(), QStringLiteral("d"));
        EXPECT_EQ(nasc[QStringLiteral("value")].toString(), QStringLiteral("%1-12-%2 00:00:00").arg(1990 + i).arg(31 - i));
        EXPECT_EQ(quando[QStringLiteral("type")].toString(), QStringLiteral("d"));
        EXPECT_EQ(quando[QStringLiteral("value")].toString(), QStringLiteral("2024-02-29 13:45:07"));
        EXPECT_EQ(valor[QStringLiteral("type")].toString(), QStringLiteral("n"));
        EXPECT_DOUBLE_EQ(valor[QStringLiteral("value")].toDouble(), 1234567.891);
        EXPECT_EQ(saldo[QStringLiteral("type")].toString(), QStringLiteral("n"));
        EXPECT_DOUBLE_EQ(saldo[QStringLiteral("value")].toDouble(), -3.5 * (i + 1));
        // Texts stay texts: the formula-like ones keep the apostrophe that made them harmless.
        EXPECT_EQ(obs[QStringLiteral("type")].toString(), QStringLiteral("s"));
        const QString text = mixedRows()[size_t(i)][QStringLiteral("OBS")].toString();
        // `endsWith` is used because the stored value keeps the apostrophe that prefixed the
        // formula-like texts.
        EXPECT_TRUE(obs[QStringLiteral("value")].toString().endsWith(text)) << obs[QStringLiteral("value")].toString().toStdString();
    }
}

} // namespace

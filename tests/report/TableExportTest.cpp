// Table export: the .xlsx opened back (sheet XML read out of the zip) and the CSV read back.

#include "Files.h"
#include "report/Error.h"
#include "report/TableExport.h"

#include <QDate>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

using namespace report;

namespace {

struct XCell {
    QString type; // "s"/"inlineStr"/"str" text, "n" or empty number
    QString value;
};

// Cells of the first sheet by reference ("A1"), with shared strings resolved.
QMap<QString, XCell> readSheet(const QString& xlsx)
{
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
        if (x.name() == QLatin1String("c")) {
            ref = x.attributes().value(QStringLiteral("r")).toString();
            type = x.attributes().value(QStringLiteral("t")).toString();
            cells[ref] = {type.isEmpty() ? QStringLiteral("n") : type, {}};
        } else if (x.name() == QLatin1String("v") || x.name() == QLatin1String("is")) {
            QString v = x.readElementText(QXmlStreamReader::IncludeChildElements);
            cells[ref].value = type == QLatin1String("s") ? shared.value(v.toInt()) : v;
            if (type == QLatin1String("s") || type == QLatin1String("inlineStr")) cells[ref].type = QStringLiteral("text");
        }
    }
    return cells;
}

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
        {"E2", "text", QStringLiteral("05/03/2019")}, {"F2", "n", QStringLiteral("3")},
        {"G2", "n", QStringLiteral("8.5")}, {"H2", "text", QStringLiteral("1")},
        {"A3", "text", QStringLiteral("2019.1.06200001.002")}, {"C3", "text", QStringLiteral("00000000191")},
        {"D3", "text", QStringLiteral("00200002")}, {"E3", "", {}}, {"F3", "n", QStringLiteral("0")},
        {"G3", "", {}}, // a grade of 0 leaves the cell empty
    };
    for (const Expect& e : expected) {
        SCOPED_TRACE(e.ref);
        const XCell cell = c.value(QString::fromLatin1(e.ref));
        if (!*e.type) {
            EXPECT_TRUE(cell.value.isEmpty());
            continue;
        }
        EXPECT_EQ(cell.type, QString::fromLatin1(e.type));
        if (cell.type == QLatin1String("n")) EXPECT_DOUBLE_EQ(cell.value.toDouble(), e.value.toDouble());
        else EXPECT_EQ(cell.value, e.value);
    }
    const QString sheet = QString::fromUtf8(testfiles::zipMember(path, QStringLiteral("xl/worksheets/sheet1.xml")));
    EXPECT_TRUE(sheet.contains(QStringLiteral("<pane ")) && sheet.contains(QStringLiteral("ySplit=\"1\"")))
        << "header row not frozen";
    EXPECT_TRUE(sheet.contains(QStringLiteral("<cols>"))) << "column widths not fitted";
    const QString workbook = QString::fromUtf8(testfiles::zipMember(path, QStringLiteral("xl/workbook.xml")));
    EXPECT_TRUE(workbook.contains(QStringLiteral("name=\"Relação de Alunos\""))) << workbook.toStdString();
}

TEST(TableExport, CsvFollowsRfc4180InUtf8)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("alunos.csv"));
    VectorSource rows(sampleRows());
    exportCsv(kColumns, rows, path);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray data = f.readAll();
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
    const QString path = dir.filePath(QStringLiteral("no/such/folder/x"));
    VectorSource a(sampleRows()), b(sampleRows());
    EXPECT_THROW(exportXlsx(kColumns, a, path + QStringLiteral(".xlsx")), Error);
    EXPECT_THROW(exportCsv(kColumns, b, path + QStringLiteral(".csv")), Error);
}

TEST(TableExport, RgaDotsOnlyOnAFullRga)
{
    EXPECT_EQ(dottedRga(QStringLiteral("2019106200001001")), QStringLiteral("2019.1.06200001.001"));
    EXPECT_EQ(dottedRga(QStringLiteral("2019.1.06200001.001")), QStringLiteral("2019.1.06200001.001"));
    EXPECT_EQ(dottedRga(QStringLiteral("20191")), QStringLiteral("20191"));
}

} // namespace

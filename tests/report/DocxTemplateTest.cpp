// Filling .docx templates: the template is built here with libzip the way a word processor saves it
// (placeholders split over runs, tables, header and footer), filled, and read back out of the zip.

#include "Files.h"
#include "report/DocxTemplate.h"
#include "report/Error.h"

#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>
#include <zip.h>

using namespace report;

namespace {

// The WordprocessingML namespace declaration, placed on every part's root element.
const char* const kNs = R"(xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main")";

// Wraps body in a w:rootTag root element; for example, part("hdr", x) gives <w:hdr
// xmlns:w=...>x</w:hdr>.
QByteArray part(const QString& rootTag, const QString& body)
{
    return QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?><w:%1 %2>%3</w:%1>)")
        .arg(rootTag, QString::fromLatin1(kNs), body)
        .toUtf8();
}

// A paragraph made of runs; runs starting with "*" are bold, as Word splits text at formatting.
QString para(const QStringList& runs)
{
    // The justification property and the proofErr after each run are the kind of markup a filler
    // must step over when it joins runs.
    QString p = QStringLiteral("<w:p><w:pPr><w:jc w:val=\"both\"/></w:pPr>");
    for (const QString& r : runs) {
        const bool bold = r.startsWith(QLatin1Char('*'));
        // xml:space="preserve" keeps the edge spaces of runs such as "Aos ". Text is inserted
        // without escaping, so runs here hold no < or &.
        p += QStringLiteral("<w:r>%1<w:t xml:space=\"preserve\">%2</w:t></w:r><w:proofErr w:type=\"spellStart\"/>")
                 .arg(bold ? QStringLiteral("<w:rPr><w:b/></w:rPr>") : QString(), bold ? r.mid(1) : r);
    }
    return p + QStringLiteral("</w:p>");
}

// libzip gets the buffers with freep 0, so it neither frees nor owns them. A failed ASSERT here
// returns from this helper only, not from the calling test.
void writeZip(const QString& path, const QMap<QString, QByteArray>& members)
{
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(z, nullptr);
    for (auto it = members.begin(); it != members.end(); ++it) {
        zip_source_t* s = zip_source_buffer(z, it.value().constData(), zip_uint64_t(it.value().size()), 0);
        ASSERT_GE(zip_file_add(z, it.key().toUtf8().constData(), s, ZIP_FL_ENC_UTF_8), 0);
    }
    ASSERT_EQ(zip_close(z), 0); // reads the buffers, still alive in `members`
}

// The minutes template: "@Nome" split over three runs, "@InstProf1" beside "@Prof1", a table cell,
// an e-mail address, a placeholder without value, header and footer placeholders.
void writeTemplate(const QString& path)
{
    // "@Nome" is split as "*@N", "om", "*e", so both run boundaries and bold change inside it.
    // "{nome_curso}" is split inside a table cell, "@Hora" has no value, and the e-mail address
    // contains an @ that matches no key.
    const QString body =
        para({QStringLiteral("Aos "), QStringLiteral("@Dia dias, o aluno "), QStringLiteral("*@N"), QStringLiteral("om"),
              QStringLiteral("*e"), QStringLiteral(" defendeu o trabalho.")}) +
        para({QStringLiteral("Banca: @Prof1 (@InstProf1), @Prof2 (@InstProf2), @Prof3.")}) +
        QStringLiteral("<w:tbl><w:tblGrid><w:gridCol w:w=\"4000\"/><w:gridCol w:w=\"4000\"/></w:tblGrid><w:tr><w:tc>") + para({QStringLiteral("{nome_"), QStringLiteral("curso}")}) +
        QStringLiteral("</w:tc><w:tc>") + para({QStringLiteral("Hora: @Hora")}) + QStringLiteral("</w:tc></w:tr></w:tbl>") +
        para({QStringLiteral("Contato: secretaria@ufl.edu.br")}) + QStringLiteral("<w:sectPr/>");
    QMap<QString, QByteArray> m;
    m[QStringLiteral("[Content_Types].xml")] =
        R"(<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/></Types>)";
    m[QStringLiteral("_rels/.rels")] =
        R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/></Relationships>)";
    m[QStringLiteral("word/document.xml")] = part(QStringLiteral("document"), QStringLiteral("<w:body>%1</w:body>").arg(body));
    m[QStringLiteral("word/header1.xml")] = part(QStringLiteral("hdr"), para({QStringLiteral("{data_"), QStringLiteral("*emissao}")}));
    m[QStringLiteral("word/footer1.xml")] = part(QStringLiteral("ftr"), para({QStringLiteral("{assinatura1}")}));
    writeZip(path, m);
}

// The text of each paragraph of a part.
QStringList paragraphs(const QByteArray& xml)
{
    // Each w:p start opens a new entry, and every w:t inside it appends its text. name() is the
    // local name, so the w: prefix is ignored.
    QStringList out;
    QXmlStreamReader x(xml);
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == QLatin1String("p")) out << QString();
        else if (x.isStartElement() && x.name() == QLatin1String("t")) out.last() += x.readElementText();
    }
    return out;
}

// Every test gets a fresh temporary directory and a template built anew. Both file names contain
// spaces, and the output does not exist until a fill writes it.
class DocxTemplateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        templ = dir.filePath(QStringLiteral("Modelo Ata.docx"));
        out = dir.filePath(QStringLiteral("Ata Gerada.docx"));
        writeTemplate(templ);
    }
    QTemporaryDir dir;
    QString templ, out;
    // "@Prof3" is only spaces, to show values are inserted as they are. "@Hora" has no entry on
    // purpose.
    const QMap<QString, QString> values{
        {QStringLiteral("@Nome"), QStringLiteral("Maria Conceição")}, {QStringLiteral("@Dia"), QStringLiteral("vinte e um")},
        {QStringLiteral("@Prof1"), QStringLiteral("Profª Dra. Ana Lúcia")}, {QStringLiteral("@InstProf1"), QStringLiteral("UFL")},
        {QStringLiteral("@Prof2"), QStringLiteral("Profº Dr. José")}, {QStringLiteral("@InstProf2"), QStringLiteral("USP")},
        {QStringLiteral("@Prof3"), QStringLiteral("   ")}, {QStringLiteral("{nome_curso}"), QStringLiteral("Mestrado em Física")},
        {QStringLiteral("{data_emissao}"), QStringLiteral("5 de março de 2014")},
        {QStringLiteral("{assinatura1}"), QStringLiteral("Pró-Reitor")}};
};

TEST_F(DocxTemplateTest, FillsSplitPlaceholdersEverywhereAndReportsTheMissingOne)
{
    const FillResult r = fillDocxTemplate(templ, out, values);
    // missing lists the template placeholders that had no value.
    EXPECT_EQ(r.missing, QStringList{QStringLiteral("@Hora")});

    const QStringList body = paragraphs(testfiles::zipMember(out, QStringLiteral("word/document.xml")));
    // Two body paragraphs, one for each of the two table cells, and the contact line.
    ASSERT_EQ(body.size(), 5);
    EXPECT_EQ(body[0], QStringLiteral("Aos vinte e um dias, o aluno Maria Conceição defendeu o trabalho."));
    // The three spaces of "@Prof3" appear before the final "." unchanged.
    EXPECT_EQ(body[1], QStringLiteral("Banca: Profª Dra. Ana Lúcia (UFL), Profº Dr. José (USP),    ."));
    EXPECT_EQ(body[2], QStringLiteral("Mestrado em Física"));
    EXPECT_EQ(body[3], QStringLiteral("Hora: @Hora"));
    // The address survives, since "@ufl" is not a key.
    EXPECT_EQ(body[4], QStringLiteral("Contato: secretaria@ufl.edu.br"));
    EXPECT_EQ(paragraphs(testfiles::zipMember(out, QStringLiteral("word/header1.xml"))),
              QStringList{QStringLiteral("5 de março de 2014")});
    EXPECT_EQ(paragraphs(testfiles::zipMember(out, QStringLiteral("word/footer1.xml"))), QStringList{QStringLiteral("Pró-Reitor")});
    // The name takes the formatting of the run where the placeholder began (bold).
    const QString xml = QString::fromUtf8(testfiles::zipMember(out, QStringLiteral("word/document.xml")));
    // The whole value lands in the run where "@N" began and keeps its bold rPr. The runs that held
    // "om" and "*e" carry none of it.
    EXPECT_TRUE(xml.contains(QStringLiteral("<w:rPr><w:b/></w:rPr><w:t xml:space=\"preserve\">Maria Conceição</w:t>"))) << xml.toStdString();
    // The template itself is untouched.
    EXPECT_TRUE(paragraphs(testfiles::zipMember(templ, QStringLiteral("word/document.xml")))[2] == QStringLiteral("{nome_curso}"));
}

// Values as they come from the database: a vertical tab pasted from a word processor, other control
// characters, a stray surrogate, line breaks of every kind. python-docx must open the document, and
// each line break must be a line break.
TEST_F(DocxTemplateTest, ValuesWithControlCharactersAndLineBreaksOpenInPythonDocx)
{
    QMap<QString, QString> v = values;
    v[QStringLiteral("@Nome")] = QStringLiteral("Maria\u000BConceição\u0001\u001F");
    v[QStringLiteral("@Dia")] = QStringLiteral("vinte") + QChar(0xD800) + QStringLiteral(" e um\u000C");
    v[QStringLiteral("{nome_curso}")] = QStringLiteral("Mestrado em Física\r\nÁrea: Óptica\nLinha: Lasers\rTurma 2024");
    fillDocxTemplate(templ, out, v);

    // An empty object means no Python with docx was found or it could not open the file.
    // pythonWith tells the two apart: skip for the first, fail for the second.
    const QJsonObject d = testfiles::readWith(QStringLiteral("docx"), QStringLiteral("read_docx.py"), {out});
    if (d.isEmpty()) {
        if (testfiles::pythonWith(QStringLiteral("docx")).isEmpty()) GTEST_SKIP() << "python3-docx not installed";
        FAIL() << "python-docx could not open the document";
    }
    const QJsonArray paragraphs = d[QStringLiteral("paragraphs")].toArray();
    ASSERT_GE(paragraphs.size(), 1);
    EXPECT_EQ(paragraphs[0].toString(), QStringLiteral("Aos vinte\uFFFD e um dias, o aluno MariaConceição defendeu o trabalho."));
    const QJsonArray cells = d[QStringLiteral("cells")].toArray();
    ASSERT_GE(cells.size(), 1);
    // CRLF gives one "\n", not two.
    EXPECT_EQ(cells[0].toString(), QStringLiteral("Mestrado em Física\nÁrea: Óptica\nLinha: Lasers\nTurma 2024"));
    // The lines stay in the run of the placeholder, so they keep its formatting.
    const QString xml = QString::fromUtf8(testfiles::zipMember(out, QStringLiteral("word/document.xml")));
    // Each line gets its own w:t inside the same w:r, separated by w:br.
    EXPECT_TRUE(xml.contains(QStringLiteral("<w:r><w:t xml:space=\"preserve\">Mestrado em Física</w:t><w:br/>"
                                            "<w:t xml:space=\"preserve\">Área: Óptica</w:t><w:br/>")))
        << xml.toStdString();
}

// Filling onto an existing output replaces it; the second value must be the one found.
TEST_F(DocxTemplateTest, GeneratingAgainReplacesTheEarlierCopy)
{
    fillDocxTemplate(templ, out, values);
    QMap<QString, QString> other = values;
    other[QStringLiteral("@Nome")] = QStringLiteral("Pedro");
    fillDocxTemplate(templ, out, other);
    EXPECT_TRUE(paragraphs(testfiles::zipMember(out, QStringLiteral("word/document.xml")))[0].contains(QStringLiteral("Pedro")));
}

// Three templates that cannot be filled: a path that does not exist, a file that is not a zip, and
// a zip without word/document.xml. Each must throw report::Error and leave no output file behind.
TEST_F(DocxTemplateTest, BadTemplatesAreErrorsAndLeaveNoOutput)
{
    const QString notZip = dir.filePath(QStringLiteral("antigo.doc"));
    QFile f(notZip);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Any bytes that are not a zip archive will do; only the failure to open matters.
    f.write("\xD0\xCF\x11\xE0 not a docx");
    f.close();
    const QString noDocument = dir.filePath(QStringLiteral("vazio.docx"));
    writeZip(noDocument, {{QStringLiteral("x.txt"), QByteArray("x")}});

    // out never exists beforehand in this fresh directory, so any output file would have to come
    // from a failed fill.
    for (const QString& t : {dir.filePath(QStringLiteral("nao-existe.docx")), notZip, noDocument}) {
        SCOPED_TRACE(t.toStdString());
        EXPECT_THROW(fillDocxTemplate(t, out, values), Error);
        EXPECT_FALSE(QFile::exists(out));
    }
}

} // namespace

/*
 * Fills .docx templates by copying the template to the output path, opening the copy with libzip
 * and replacing each text part whose content fillPart changes; other parts stay as they were in
 * the zip. An Archive guard discards the open archive and deletes the half-made copy on every
 * error path until zip_close succeeds. Placeholders still left in any part are gathered across all
 * parts and returned sorted. PDF conversion runs LibreOffice's soffice in headless mode.
 */
#include "report/DocxTemplate.h"

#include "report/DocxText.h"
#include "report/Error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <cstdlib>
#include <cstring>
#include <zip.h>

namespace report {

namespace {

// The parts of a .docx whose text may hold placeholders.
bool isTextPart(const QString& name)
{
    // For example, word/document.xml and word/header2.xml match, while word/styles.xml and files
    // under word/media do not.
    static const QRegularExpression re(
        QStringLiteral(R"(^word/(document|header\d*|footer\d*|footnotes|endnotes)\.xml$)"));
    return re.match(name).hasMatch();
}

// An archive open for changes; on an error path it is discarded and the half-made copy removed.
struct Archive {
    zip_t* z = nullptr;
    QString path;
    ~Archive()
    {
        if (!z) return;
        zip_discard(z);
        QFile::remove(path);
    }
};

QByteArray readEntry(zip_t* z, zip_uint64_t index)
{
    zip_stat_t st;
    if (zip_stat_index(z, index, 0, &st) != 0) return {};
    zip_file_t* f = zip_fopen_index(z, index, 0);
    if (!f) return {};
    QByteArray data(qsizetype(st.size), Qt::Uninitialized);
    const zip_int64_t n = zip_fread(f, data.data(), st.size);
    zip_fclose(f);
    if (n < 0 || zip_uint64_t(n) != st.size) return {};
    return data;
}

} // namespace

FillResult fillDocxTemplate(const QString& templatePath, const QString& outputPath, const QMap<QString, QString>& values)
{
    const QString templName = QFileInfo(templatePath).fileName();
    const QString outName = QFileInfo(outputPath).fileName();
    if (!QFileInfo::exists(templatePath))
        throw Error(QStringLiteral("O modelo de documento %1 não foi encontrado.").arg(templName));
    // QFile::copy does not overwrite an existing file, so an older output is removed first.
    if (QFileInfo::exists(outputPath) && !QFile::remove(outputPath))
        throw Error(QStringLiteral("Não foi possível substituir o documento %1; verifique se ele não está aberto.").arg(outName));
    if (!QFile::copy(templatePath, outputPath))
        throw Error(QStringLiteral("Não foi possível gravar o documento %1.").arg(outName));
    // The copy keeps the template's permissions; owner write is added so a read-only template
    // still gives a copy libzip can rewrite.
    QFile::setPermissions(outputPath, QFile::permissions(outputPath) | QFile::WriteOwner);

    int err = 0;
    Archive a;
    a.path = outputPath;
    a.z = zip_open(QFile::encodeName(outputPath).constData(), 0, &err);
    // The guard does nothing while z is null, so the copy is removed here.
    if (!a.z) {
        QFile::remove(outputPath);
        throw Error(QStringLiteral("O modelo %1 não é um documento .docx válido.").arg(templName));
    }
    QSet<QString> missing;
    bool sawDocument = false;
    const zip_int64_t count = zip_get_num_entries(a.z, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const QString name = QString::fromUtf8(zip_get_name(a.z, zip_uint64_t(i), 0));
        if (!isTextPart(name)) continue;
        sawDocument |= name == QLatin1String("word/document.xml");
        const QByteArray xml = readEntry(a.z, zip_uint64_t(i));
        const QByteArray filled = fillPart(xml, values, missing);
        // Parts fillPart leaves byte-for-byte equal are not replaced, so the zip keeps their
        // original data.
        if (filled == xml) continue;
        // libzip keeps the buffer until zip_close; it frees it (last argument 1).
        void* copy = std::malloc(size_t(filled.size()));
        std::memcpy(copy, filled.constData(), size_t(filled.size()));
        zip_source_t* src = zip_source_buffer(a.z, copy, zip_uint64_t(filled.size()), 1);
        // On failure the buffer has one owner: a created source frees it along with itself,
        // otherwise it is freed here.
        if (!src || zip_file_replace(a.z, zip_uint64_t(i), src, ZIP_FL_ENC_UTF_8) != 0) {
            if (src) zip_source_free(src);
            else std::free(copy);
            throw Error(QStringLiteral("Não foi possível gravar o documento %1.").arg(outName));
        }
    }
    // A zip without word/document.xml is refused; throwing here lets the guard discard the archive
    // and delete the copy.
    if (!sawDocument) throw Error(QStringLiteral("O modelo %1 não é um documento .docx válido.").arg(templName));
    if (zip_close(a.z) != 0) throw Error(QStringLiteral("Não foi possível gravar o documento %1.").arg(outName));
    // The guard is disarmed only after a successful close, leaving the finished file in place; if
    // the close fails, the guard still discards and deletes.
    a.z = nullptr;

    FillResult result;
    // Going through a set means a placeholder found in several parts or paragraphs is listed once.
    result.missing = QStringList(missing.begin(), missing.end());
    result.missing.sort();
    return result;
}

// Looks for soffice on PATH, the same lookup convertToPdf uses.
bool canConvertToPdf() { return !QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty(); }

QString convertToPdf(const QString& documentPath, const QString& outputDir)
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty()) throw Error(QStringLiteral("O LibreOffice não está instalado; não é possível gerar o PDF."));
    QProcess p;
    p.start(soffice, {QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("pdf"),
                      QStringLiteral("--outdir"), outputDir, documentPath});
    const QString pdf = QDir(outputDir).filePath(QFileInfo(documentPath).completeBaseName() + QStringLiteral(".pdf"));
    // Waits up to 120000 ms, two minutes. soffice names its output after the input, so
    // Ata.final.docx becomes outputDir/Ata.final.pdf, and success needs exit code 0 and that file
    // present.
    if (!p.waitForFinished(120000) || p.exitCode() != 0 || !QFileInfo::exists(pdf))
        throw Error(QStringLiteral("Não foi possível converter %1 para PDF.").arg(QFileInfo(documentPath).fileName()));
    return pdf;
}

} // namespace report

#pragma once
// Word-processor documents filled from the office's .docx templates.
//
// A placeholder is any text the template holds, e.g. "@Nome" or "{nome_aluno}"; the caller names
// each placeholder exactly as written in the template. Every occurrence is replaced, in the body,
// tables, headers, footers, footnotes and endnotes, also when the word processor split the
// placeholder over several formatting runs (the replacement takes the formatting of the first).
// Longer placeholders are replaced first, so "@Prof1" is not taken for "@Prof" + "1".

#include <QMap>
#include <QString>
#include <QStringList>

namespace report {

struct FillResult {
    QStringList missing; // placeholders left in the document because no value was given
};

// Copies `templatePath` to `outputPath` (replacing an older copy) with the placeholders filled.
// Afterwards the filled document is scanned for remaining placeholders of the forms "{name}" and
// "@Name" (an "@" not preceded by a letter, digit, "." or "@", so e-mail addresses are not taken
// for one); they stay visible in the document and are listed in the result.
// Throws Error when the template cannot be read (missing, not a .docx) or the copy cannot be
// written (e.g. an earlier copy is still open).
FillResult fillDocxTemplate(const QString& templatePath, const QString& outputPath,
                            const QMap<QString, QString>& values);

// True when LibreOffice (soffice) is installed, so that convertToPdf can run.
bool canConvertToPdf();

// Converts a document to PDF with LibreOffice into `outputDir`; returns the PDF's path. Throws
// Error when LibreOffice is missing or the conversion fails.
QString convertToPdf(const QString& documentPath, const QString& outputDir);

} // namespace report

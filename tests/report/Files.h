#pragma once
// Reading produced files back with the system's own tools (pdftotext, pdfinfo, pdffonts, unzip).

#include <QProcess>
#include <QString>
#include <QStringList>

namespace testfiles {

// Runs a tool and returns its standard output; empty when it fails.
inline QByteArray run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
    return p.readAllStandardOutput();
}

// The text of each page of a PDF, as `pdftotext -layout` lays it out.
inline QStringList pdfPages(const QString& pdf)
{
    QStringList pages = QString::fromUtf8(run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}))
                            .split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
    return pages;
}

// One member of a zip archive (xlsx, docx).
inline QByteArray zipMember(const QString& zip, const QString& member)
{
    return run(QStringLiteral("unzip"), {QStringLiteral("-p"), zip, member});
}

} // namespace testfiles

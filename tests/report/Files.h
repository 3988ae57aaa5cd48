#pragma once
// Reading produced files back with the system's own tools (pdftotext, pdfinfo, pdffonts, unzip) and
// with independent readers (openpyxl, LibreOffice, python-docx) through the scripts beside this file.

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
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

// The first Python that can import `module` (a Python of the user's own may come first on PATH);
// empty when there is none.
inline QString pythonWith(const QString& module)
{
    QStringList candidates;
    if (qEnvironmentVariableIsSet("ZEPO_PYTHON")) candidates << qEnvironmentVariable("ZEPO_PYTHON");
    candidates << QStandardPaths::findExecutable(QStringLiteral("python3")) << QStringLiteral("/usr/bin/python3");
    for (const QString& py : candidates) {
        if (py.isEmpty()) continue;
        QProcess p;
        p.start(py, {QStringLiteral("-c"), QStringLiteral("import ") + module});
        if (p.waitForFinished(20000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0) return py;
    }
    return {};
}

// Runs one of the reader scripts of tests/report with a Python that has `module`; its JSON output,
// or an empty object when the reader is missing or fails (the caller skips or fails on that).
inline QJsonObject readWith(const QString& module, const QString& script, const QStringList& args)
{
    const QString py = pythonWith(module);
    if (py.isEmpty()) return {};
    const QString path = qEnvironmentVariable("ZEPO_SOURCE_DIR") + QStringLiteral("/tests/report/") + script;
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(py, QStringList{path} + args);
    if (!p.waitForFinished(300000) || p.exitCode() != 0) return {};
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

} // namespace testfiles

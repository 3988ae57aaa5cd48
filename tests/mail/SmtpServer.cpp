/*
 * Runs a test SMTP server as a Python child process and reads its results back from files. The
 * constructor finds a Python that has aiosmtpd and starts smtp_server.py from ZEPO_SOURCE_DIR with
 * a temporary output directory, the credentials, the refuse word and the TLS mode. It then waits
 * for a "PORT n" line. messages(), certificate() and loginAttempts() only read files in that
 * directory, so they also work after kill(). A port of 0 plus error() marks failure.
 */
#include "SmtpServer.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QStandardPaths>

namespace {

// The first Python that can import aiosmtpd (a Python of the user's own may come first on PATH).
QString pythonWithAiosmtpd()
{
    // Order of preference: ZEPO_PYTHON, then python3 on PATH, then /usr/bin/python3.
    QStringList candidates;
    if (qEnvironmentVariableIsSet("ZEPO_PYTHON")) candidates << qEnvironmentVariable("ZEPO_PYTHON");
    candidates << QStandardPaths::findExecutable(QStringLiteral("python3")) << QStringLiteral("/usr/bin/python3");
    for (const QString& py : candidates) {
        // findExecutable returns an empty string when python3 is not on PATH.
        if (py.isEmpty()) continue;
        QProcess p;
        p.start(py, {QStringLiteral("-c"), QStringLiteral("import aiosmtpd")});
        // Each candidate gets up to 20 s to import aiosmtpd. A timeout, crash or nonzero exit
        // moves on to the next one.
        if (p.waitForFinished(20000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0) return py;
    }
    return {};
}

} // namespace

SmtpServer::SmtpServer(Tls tls)
{
    const QString py = pythonWithAiosmtpd();
    if (py.isEmpty()) {
        error_ = QStringLiteral("python3 with aiosmtpd not found");
        return;
    }
    const QString script = qEnvironmentVariable("ZEPO_SOURCE_DIR") + QStringLiteral("/tests/mail/smtp_server.py");
    // The script's stderr goes straight to the test's stderr, so stdout carries only the lines
    // read below.
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(py, {script, QStringLiteral("--outdir"), dir_.path(), QStringLiteral("--user"), QString::fromUtf8(kUser),
                        QStringLiteral("--password"), QString::fromUtf8(kPassword), QStringLiteral("--refuse"),
                        QString::fromUtf8(kRefusedWord), QStringLiteral("--tls"),
                        tls == Tls::StartTls ? QStringLiteral("starttls") : tls == Tls::Implicit ? QStringLiteral("implicit") : QStringLiteral("none")});
    // Each wait allows 20 s. Lines are read until one starts with "PORT ", or until the process
    // stops running.
    while (process_.waitForReadyRead(20000)) {
        const QByteArray line = process_.readLine().trimmed();
        if (line.startsWith("PORT ")) {
            // "PORT 40123" gives 40123. Text that is not a number gives 0, which callers treat as
            // a failed start.
            port_ = line.mid(5).toInt();
            return;
        }
        if (process_.state() != QProcess::Running) break;
    }
    error_ = QStringLiteral("SMTP server did not start");
}

SmtpServer::~SmtpServer() { kill(); }

void SmtpServer::kill()
{
    // Returns early when the process is not running, so the destructor can follow an explicit
    // kill().
    if (process_.state() == QProcess::NotRunning) return;
    process_.kill();
    process_.waitForFinished(10000);
}

QList<QJsonObject> SmtpServer::messages() const
{
    QList<QJsonObject> out;
    const QDir dir(dir_.path());
    // Files are returned in name order, so arrival order depends on the script naming its files in
    // the order they arrive.
    for (const QString& name : dir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
        QFile f(dir.filePath(name));
        if (f.open(QIODevice::ReadOnly)) out << QJsonDocument::fromJson(f.readAll()).object();
    }
    return out;
}

QString SmtpServer::certificate() const
{
    const QString pem = QDir(dir_.path()).filePath(QStringLiteral("cert.pem"));
    // Empty when no cert.pem exists, as with Tls::None.
    return QFile::exists(pem) ? pem : QString();
}

QStringList SmtpServer::loginAttempts() const
{
    QFile f(QDir(dir_.path()).filePath(QStringLiteral("auth.log")));
    // A missing auth.log reads as no login attempts.
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

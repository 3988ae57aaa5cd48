/*
 * Builds vmime certificate verifiers from a PEM bundle: loadPem cuts the file into its certificate
 * blocks and imports each, and certificateVerifier caches the result per path behind a mutex, so
 * each file is read once per process.
 */
#include "mail/Trust.h"

#include <QFile>
#include <QHash>
#include <QMutex>

namespace mail {

namespace {

// Where Debian-like systems keep the bundle of trusted certificate authorities.
const char* const kSystemBundle = "/etc/ssl/certs/ca-certificates.crt";

std::vector<vmime::shared_ptr<vmime::security::cert::X509Certificate>> loadPem(const QString& path)
{
    std::vector<vmime::shared_ptr<vmime::security::cert::X509Certificate>> certs;
    QFile f(path);
    // An unreadable file yields no certificates; that empty list is cached like any other, so the
    // file is not read again.
    if (!f.open(QIODevice::ReadOnly)) return certs;
    const QByteArray all = f.readAll();
    const QByteArray begin("-----BEGIN CERTIFICATE-----"), end("-----END CERTIFICATE-----");
    // Each block runs from a BEGIN marker to the next END marker, markers included; the search
    // resumes just past the BEGIN found, a BEGIN without a later END stops the scan, and blocks
    // vmime cannot import are skipped.
    for (qsizetype at = all.indexOf(begin); at >= 0; at = all.indexOf(begin, at + 1)) {
        const qsizetype stop = all.indexOf(end, at);
        if (stop < 0) break;
        const QByteArray pem = all.mid(at, stop + end.size() - at);
        auto cert = vmime::security::cert::X509Certificate::import(
            reinterpret_cast<const vmime::byte_t*>(pem.constData()), size_t(pem.size()));
        if (cert) certs.push_back(cert);
    }
    return certs;
}

} // namespace

vmime::shared_ptr<vmime::security::cert::certificateVerifier> certificateVerifier(const QString& pemFile)
{
    static QMutex mutex;
    static QHash<QString, std::vector<vmime::shared_ptr<vmime::security::cert::X509Certificate>>> cache;
    const QString path = pemFile.isEmpty() ? QString::fromLatin1(kSystemBundle) : pemFile;
    QMutexLocker lock(&mutex);
    if (!cache.contains(path)) cache.insert(path, loadPem(path));
    auto v = vmime::make_shared<vmime::security::cert::defaultCertificateVerifier>();
    v->setX509RootCAs(cache.value(path));
    // With an explicit file its certificates are also trusted directly, so a server certificate
    // listed in the file is accepted even without a chain to a root.
    if (!pemFile.isEmpty()) v->setX509TrustedCerts(cache.value(path)); // a self-signed office server
    return v;
}

} // namespace mail

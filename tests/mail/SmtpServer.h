#pragma once
// A real SMTP server for the tests (aiosmtpd on 127.0.0.1, a free port), started and stopped by
// the test. Accepted messages are read back decoded by Python's own mail parser.

#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

class SmtpServer {
public:
    static constexpr const char* kUser = "secretaria";
    static constexpr const char* kPassword = "s3nh@-ç";
    static constexpr const char* kRefusedWord = "recusado";

    // How the server secures connections: STARTTLS offered (logins only after it), TLS from the
    // first byte, or no TLS at all (yet taking logins in the clear).
    enum class Tls { StartTls, Implicit, None };

    // Starts the server; port() is 0 when it could not start (python3 with aiosmtpd missing).
    explicit SmtpServer(Tls tls = Tls::StartTls);
    ~SmtpServer();

    int port() const { return port_; }
    QString error() const { return error_; }
    void kill(); // drops every connection at once, as a crashed server would

    // Accepted messages in arrival order.
    QList<QJsonObject> messages() const;

    // The server's certificate (PEM), made when it started; empty without TLS.
    QString certificate() const;

    // One line per login attempt the server saw ("PLAIN tls=True").
    QStringList loginAttempts() const;

private:
    QProcess process_;
    QTemporaryDir dir_;
    int port_ = 0;
    QString error_;
};

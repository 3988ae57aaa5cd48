#pragma once
// SMTP transport: one connection, one message per send, one recipient per message.
//
//   mail::SmtpClient smtp({.host = "smtp.example.org", .port = 25, .user = "secretaria"});
//   smtp.connect(password);                 // the password is used for the login, then forgotten
//   for (address : list)
//       try { smtp.send({.fromName = ..., .fromAddress = ..., .subject = ..., .body = ..., .to = address}); }
//       catch (const mail::Error& e) { failed << address; }
//   smtp.disconnect();

#include "mail/Errors.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace mail {

struct Settings {
    QString host;
    int port = 25;
    QString user; // empty: the server is used without AUTH
    enum class Tls { WhenOffered, Required, Never } tls = Tls::WhenOffered; // STARTTLS
    QString trustedCertificates; // PEM file; empty: the system's certificate authorities
    int timeoutSeconds = 30;
};

struct Message {
    QString fromName;
    QString fromAddress;
    QString subject;
    QStringList body; // plain text lines
    QString to;
};

class SmtpClient {
public:
    explicit SmtpClient(Settings settings);
    ~SmtpClient(); // disconnects
    SmtpClient(const SmtpClient&) = delete;
    SmtpClient& operator=(const SmtpClient&) = delete;

    // Connects, switches to TLS when the server offers STARTTLS (or requires it, by the settings)
    // and logs in with the settings' user and this password. The password is not kept.
    // Throws ConnectionError, AuthenticationError.
    void connect(const QString& password);

    bool isConnected() const;

    // Closes the connection; never throws.
    void disconnect() noexcept;

    // Sends one message (UTF-8, subject and names as encoded words, high priority).
    // Throws RecipientRefused, MessageRefused, ConnectionLost, or Error when not connected or the
    // message lacks sender or recipient.
    void send(const Message& message);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace mail

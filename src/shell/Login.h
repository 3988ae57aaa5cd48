#pragma once
// The login and the end of a session, without widgets: the login window calls these and shows
// what they throw.
#include "data/Connections.h"
#include "data/Session.h"

#include <stdexcept>

namespace shell {

// A refusal of the login: its text is the message to show; focus says which field gets the cursor.
class LoginRefused : public std::runtime_error {
public:
  enum class Focus { None, Account, Password };
  LoginRefused(const QString& message, Focus focus, bool plainBox = false)
      : std::runtime_error(message.toStdString()), message_(message), focus_(focus), plain_(plainBox) {}
  QString message() const { return message_; }
  Focus focus() const { return focus_; }
  // The outdated-client notice is shown in a plain message box rather than the error box.
  bool plainBox() const { return plain_; }

private:
  QString message_;
  Focus focus_;
  bool plain_;
};

// Caption of the main window after a login.
QString loggedInCaption(const QString& siteCode);
// The account's name, trimmed, for the main window's status line (empty when there is none).
QString accountName(db::Database& db, const QString& login);

class Login {
public:
  Login(data::Connections& connections, data::Session& session)
      : conn_(connections), session_(session) {}

  // Runs the login of the account with the typed password, in the office's order: site
  // connection, password and account checks, logged-in mark, session values, correct-database
  // check, session date, permissions and course list, system lock, client version, login times,
  // site file. Throws LoginRefused with the message to show, or db::Error.
  void login(const QString& account, const QString& password);

  // "Encerrar Sessão" and leaving the program: the account row's logged-in mark and login time
  // are cleared (the last login time stays). Does nothing when nobody is logged in or the
  // connection is closed.
  void endSession();

  // The "&Sair" of the login window: clears the logged-in mark of the session's account only.
  void leaveFromLoginWindow();

private:
  data::Connections& conn_;
  data::Session& session_;
};

}  // namespace shell

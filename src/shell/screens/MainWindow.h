#pragma once
// The main window: the menu tree, enabled by level and granted operations, and the dispatch of
// every entry to its screen, chooser or action.
#include "data/Connections.h"
#include "data/Session.h"
#include "shell/Login.h"
#include "shell/MenuTree.h"

#include <QHash>
#include <QMainWindow>

class QAction;
class QLabel;

namespace shell {

class LoginWindow;

class MainWindow : public QMainWindow {
  Q_OBJECT
public:
  MainWindow(data::Connections& connections, data::Session& session, QWidget* parent = nullptr);

  // The action of an entry (a submenu's own action for entries with children), by entry name.
  QAction* entryAction(const QString& name) const { return actions_.value(name); }
  // Chooses a menu entry as a click would.
  void choose(const QString& name);

  // Called by the login window after a successful login.
  void applyLogin();
  // Every top menu on or off.
  void setTopMenusEnabled(bool on);
  LoginWindow* loginWindow() const { return login_; }
  void setLoginWindow(LoginWindow* w) { login_ = w; }

  // "Encerrar Sessão": clears the session's marks and shows the login window again.
  void endSession();
  // The same end of session, without showing the login window (the caller logs in again).
  void endSessionWithoutLoginWindow();
  // "&Sair": asks, then ends the session and closes the program.
  void exitApplication();
  // Closes the program without asking (the login window's "&Sair").
  void closeWithoutAsking();
  // "Trocar Senha": the logged-in clerk changes their own password.
  void changePassword();
  // The status bar's text: login, name, level and session date of the logged-in user.
  QString statusText() const { return statusText_; }

protected:
  void closeEvent(QCloseEvent* e) override;

private:
  void buildMenu();
  void openEntry(const MenuEntry& e);
  void runOwnAction(const QString& name);
  void shutdown();

  data::Connections& conn_;
  data::Session& session_;
  Login rules_;
  QHash<QString, QAction*> actions_;
  LoginWindow* login_ = nullptr;
  bool closing_ = false;
  bool confirmed_ = false;  // the close was asked and confirmed (or needs no question)
  QString statusText_;
  QLabel* status_ = nullptr;
};

// The status bar's text for a logged-in user, e.g.
// "Usuário: ANA - ANA SILVA    Nível: 3 - Secretarias    Data da Sessão: 02/03/2026".
QString sessionStatusText(const QString& login, const QString& name, int level, const QDate& sessionDate);

}  // namespace shell

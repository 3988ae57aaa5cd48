/*
 * Builds the menu bar from the menu tree and keeps every entry's action by name. The top menus
 * stay off until applyLogin enables the entries that the user's level and granted operations
 * allow. A chosen entry goes through choose, which applies the level-bound refusals. It then
 * either runs one of the window's own actions or opens a registered screen through openEntry, with
 * an OpenContext over the shared connections and session. Ending a session turns the menus off and
 * shows the login window again. A close asks first unless already confirmed, then ends the session
 * once and detaches the main connection.
 */
#include "shell/screens/MainWindow.h"

#include "data/Version.h"
#include "shell/HistoryRepair.h"
#include "ui/ScreenRegistry.h"
#include "shell/screens/LoginWindow.h"
#include "shell/screens/PasswordDialog.h"
#include "shell/Login.h"
#include "ui/Dialogs.h"

#include <QApplication>
#include <QStatusBar>

#include <QCloseEvent>
#include <QDesktopServices>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QUrl>

namespace shell {

namespace {
// The stretched background of the client area.
class Background : public QWidget {
public:
  using QWidget::QWidget;

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    QLinearGradient g(rect().topLeft(), rect().bottomRight());
    g.setColorAt(0, QColor(24, 64, 112));
    g.setColorAt(1, QColor(150, 180, 210));
    p.fillRect(rect(), g);
    QFont f = font();
    // The title's bold font grows with the height, never below 12 points; e.g. a 700-pixel-high
    // area gets 700 / 14 = 50 points.
    f.setPointSize(std::max(12, height() / 14));
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(255, 255, 255, 200));
    p.drawText(rect(), Qt::AlignCenter, "ZEPO\nSistema Zepo de Pós-Graduação");
  }
};
}  // namespace

MainWindow::MainWindow(data::Connections& connections, data::Session& session, QWidget* parent)
    : QMainWindow(parent), conn_(connections), session_(session), rules_(connections, session) {
  setWindowTitle(QStringLiteral("Versão %1 [%2]").arg(data::kClientVersion, data::kClientVersionDate));
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  QFont f = font();
  f.setBold(true);
  setFont(f);
  auto* bg = new Background(this);
  setCentralWidget(bg);
  auto* change = new QLabel("<a href=\"#\" style=\"color: white\">Trocar Senha</a>", bg);
  change->setObjectName("lbTrocarSenha");
  change->setGeometry(16, 8, 200, 24);
  connect(change, &QLabel::linkActivated, this, [this] {
    // The link does anything only while someone is logged in and the "rocarSenha1" entry is
    // enabled for them, so it follows the menu's permissions.
    if (session_.loggedIn() && actions_.value("rocarSenha1")->isEnabled()) changePassword();
  });
  auto* version = new QLabel(data::kClientVersion, bg);
  version->setObjectName("lb_versao");
  version->hide();
  buildMenu();
  setTopMenusEnabled(false);
  status_ = new QLabel(this);
  status_->setObjectName("lbSessao");
  statusBar()->addWidget(status_, 1);
}

QString sessionStatusText(const QString& login, const QString& name, int level, const QDate& sessionDate) {
  static const char* const levels[] = {"Adm. Sistema", "Administrador", "Daven", "Secretarias", "Deptos"};
  // Levels 0 to 4 get their name, e.g. 3 gives "3 - Secretarias"; any other level shows just its
  // number.
  const QString levelText = level >= 0 && level <= 4 ? QStringLiteral("%1 - %2").arg(level).arg(levels[level])
                                                     : QString::number(level);
  return QStringLiteral("Usuário: %1 - %2    Nível: %3    Data da Sessão: %4")
      .arg(login, name, levelText, sessionDate.toString("dd/MM/yyyy"));
}

void MainWindow::buildMenu() {
  std::vector<QMenu*> parents;  // the menu at each depth
  for (const MenuEntry& e : menuEntries()) {
    // parents holds the open submenu at each depth, and resizing it to the entry's depth drops the
    // deeper ones. An entry at depth d therefore lands in the last submenu opened at depth d-1,
    // which relies on the entries coming in tree order.
    parents.resize(size_t(e.depth));
    const bool hasChildren = !descendants(e.name).isEmpty();
    QAction* action = nullptr;
    // An entry with children becomes a submenu, and its menu action is stored. Only leaf entries
    // are connected to choose.
    if (hasChildren) {
      QMenu* m = e.depth == 0 ? menuBar()->addMenu(e.caption) : parents.back()->addMenu(e.caption);
      action = m->menuAction();
      parents.push_back(m);
    } else {
      action = e.depth == 0 ? menuBar()->addAction(e.caption) : parents.back()->addAction(e.caption);
      const QString name = e.name;
      connect(action, &QAction::triggered, this, [this, name] { choose(name); });
    }
    action->setObjectName(e.name);
    actions_.insert(e.name, action);
  }
}

void MainWindow::setTopMenusEnabled(bool on) {
  for (const QString& n : topMenus()) actions_.value(n)->setEnabled(on);
}

void MainWindow::applyLogin() {
  const QSet<QString> on = enabledEntries(session_.nivelUsuario, session_.permissions);
  for (const MenuEntry& e : menuEntries())
    if (e.depth > 0) actions_.value(e.name)->setEnabled(on.contains(e.name));
  show();
  activateWindow();
  setTopMenusEnabled(true);
  actions_.value("UserSessao")->setEnabled(true);
  const QString name = accountName(conn_.main(), session_.loginUsuario);
  statusText_ = sessionStatusText(session_.loginUsuario, name, session_.nivelUsuario, session_.dataSessao);
  status_->setText(statusText_);
}

void MainWindow::changePassword() {
  PasswordDialog d(conn_, session_, this);
  d.exec();
}

void MainWindow::choose(const QString& name) {
  const MenuEntry* e = findEntry(name);
  if (!e) return;
  const int level = session_.nivelUsuario;
  // Entries whose use depends on the level, whatever they open.
  if (name == "TABOPER01" && level != 0) return;
  if ((name == "CONUSER01" || name == "ConEnvio") && level > 2)
    throw std::runtime_error("Usuário não tem permissão para efetuar esta operação!");
  if (name == "AltAnoSemMat" && level != 0) return ui::Mensagem("Acesso Negado!");
  if (name == "FincElemDesp") throw std::runtime_error("Rotina não disponível");
  if (e->target == Target::None) runOwnAction(name);
  else openEntry(*e);
}

void MainWindow::openEntry(const MenuEntry& e) {
  // Browse flag before the screen opens.
  if (e.flag == Flag::View || e.flag == Flag::ViewLeftOn) session_.modoConsulta = true;
  else if (e.flag == Flag::Clear) session_.modoConsulta = false;

  const int level = session_.nivelUsuario;
  const QString name = e.name;
  std::unique_ptr<db::Database> web;
  if (e.web) {
    // The web database lives only as long as this call. With webCheck, any level but 0 is refused
    // when its server is not the session's internet server.
    web = conn_.openWeb();
    if (e.webCheck && level != 0 && web->serverName() != session_.servidorInternet)
      throw std::runtime_error(
          "O sistema não está acessando o banco de dados correto! Entre em contato com o "
          "administrador do sistema...");
  }

  // The course list is put back after the "CADIAO01" screen returns, whatever that screen did to
  // it.
  const QStringList savedCourses = session_.cursosUsuario;
  ui::OpenContext ctx{conn_, session_, this, e.mode, e.windowCaption, web.get()};
  ctx.viewOnly = session_.modoConsulta;
  // Course choosers get the entry's caption without its "&" marks as their window caption.
  if (e.target == Target::CourseChooser) ctx.windowCaption = QString(e.caption).remove('&');
  const bool opened = ui::ScreenRegistry::instance().open(e.screenClass, ctx);
  if (name == "CADIAO01") session_.cursosUsuario = savedCourses;
  // A View flag lasts only for the one screen; ViewLeftOn leaves browse mode on after the screen
  // returns.
  if (e.flag == Flag::View) session_.modoConsulta = false;
  if (!opened) ui::Mensagem(ui::kNotAvailable);
}

void MainWindow::runOwnAction(const QString& name) {
  const int level = session_.nivelUsuario;
  // Ending the session and leaving return before browse mode is cleared; every other own action
  // clears it first.
  if (name == "UserSessao") return endSession();
  if (name == "Sair1") return exitApplication();
  session_.modoConsulta = false;
  if (name == "UserBancodados") {
    if (level == 0) ui::plainMessage(conn_.main().serverName(), this);
    return;
  }
  if (name == "UserAtualizacao") {
    ui::plainMessage("0", this);
    ui::plainMessage("Operação Finalizada", this);
    return;
  }
  if (name == "AcessarInternet1") {
    const QString url = conn_.config().webAddress();
    if (url.isEmpty()) ui::Mensagem("O endereço da página da pós-graduação não está configurado.");
    else QDesktopServices::openUrl(QUrl(url));
    return;
  }
  if (name == "rocarSenha1") return changePassword();
  if (name == "Ajuda2") {  // the user guide, registered by the help library
    ui::OpenContext ctx{conn_, session_, this, {}, {}, nullptr};
    if (!ui::ScreenRegistry::instance().open("TFrmAjuda", ctx)) ui::Mensagem(ui::kNotAvailable);
    return;
  }
  if (name == "Corrigirdesaparecimentodedisciplinanohistorico1") {
    repairHistoryAreas(conn_.main());
    return ui::Mensagem("Operação Finalizada!");
  }
  if (name == "Segur1") {
    ui::OpenContext ctx{conn_, session_, this, {}, {}, nullptr};
    if (!ui::ScreenRegistry::instance().open("TFrmSelCrsSeguro", ctx)) ui::Mensagem(ui::kNotAvailable);
    return;
  }
  // Entries that open nothing: "Centros", "Coordenador", "Trocar Senha", ...
}

void MainWindow::endSessionWithoutLoginWindow() {
  // Nothing behind the login box stays usable until the next login.
  setTopMenusEnabled(false);
  rules_.endSession();
  statusText_.clear();
  status_->clear();
}

void MainWindow::endSession() {
  endSessionWithoutLoginWindow();
  // Without a login window set, the session just ends; exec then blocks until a new login is
  // accepted or "&Sair" closes the program.
  if (login_) {
    login_->clearFields();
    login_->exec();
  }
}

void MainWindow::exitApplication() {
  if (ui::Pergunta("Confirma o encerramento ?") == "N") return;
  closeWithoutAsking();
}

void MainWindow::closeWithoutAsking() {
  confirmed_ = true;
  close();
}

void MainWindow::shutdown() {
  // closing_ makes the shutdown run once however many close events arrive. A failing end of
  // session is ignored, so the connection is still detached.
  if (closing_) return;
  closing_ = true;
  try {
    rules_.endSession();
  } catch (...) {
  }
  conn_.main().detach();
}

void MainWindow::closeEvent(QCloseEvent* e) {
  if (!confirmed_ && !closing_) {
    // The window's own close button: never under an open screen, and only when confirmed.
    QWidget* modal = QApplication::activeModalWidget();
    // An unconfirmed close is refused while any modal widget other than the login window is open.
    // Otherwise it goes on unless the question is answered "N".
    if ((modal && modal != login_) || ui::Pergunta("Confirma o encerramento ?") == "N") {
      e->ignore();
      return;
    }
  }
  shutdown();
  if (login_) login_->hide();
  e->accept();
}

}  // namespace shell

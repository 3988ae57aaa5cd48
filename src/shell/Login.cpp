/*
 * Carries out the login against the site connection, fills the shared Session, and marks the
 * account's session state through a server procedure. login connects the site first. On a remote
 * server it then opens the main connection as the clerk's server user. After that it checks the
 * usuario row, marks the login and copies the account's values into the session. It loads
 * permissions and courses, then checks the system lock and client version before the second mark
 * and the site file. The session's login stays empty until the account and password pass, and
 * endSession and leaveFromLoginWindow do nothing while it is empty.
 */
#include "shell/Login.h"

#include "data/Password.h"
#include "data/ServerUsers.h"
#include "data/Version.h"
#include "db/Error.h"
#include "db/Query.h"

namespace shell {

using Focus = LoginRefused::Focus;

QString accountName(db::Database& db, const QString& login) {
  return db::Query(db, "select user_nome from usuario where user_login = :l").bind("l", login).scalar().trimmed();
}

namespace {
// The account's own session marks, written by the server's procedure (a clerk on a server marks
// only their own row): 1 logged in, 2 login times, 3 session ended, 4 left the login window.
void markSession(db::Database& db, int action, const QString& login) {
  db::Query(db, "execute procedure zepo_marca_sessao(:acao, :login)").bind("acao", action).bind("login", login).exec();
}
}  // namespace

QString loggedInCaption(const QString& siteCode) {
  return QStringLiteral("NUTA - Coordenadoria de Informática - LOMI") + QString(10, ' ') + "-" +
         QString(10, ' ') + siteCode;
}

void Login::login(const QString& account, const QString& password) {
  data::Session& s = session_;
  db::Database& db = conn_.main();

  // Site connection with the site account.
  s.codFaculdade = "06";
  // The site code is fixed to "06" before connecting.
  conn_.connectSite(s.codFaculdade, data::SiteTarget::Main, s);

  // Level and login are cleared first, so a refused attempt leaves no earlier account in the
  // session.
  s.nivelUsuario = 0;
  s.loginUsuario.clear();
  // Accounts are looked up trimmed and upper-cased, so " abc" and "ABC" reach the same row.
  const QString login = account.trimmed().toUpper();
  // On a server the engine checks the password: the main connection is opened as the clerk's
  // own server user, and a refused login opens nothing.
  const bool server = db::Database::isRemote(s.servidorBanco);
  if (server) {
    // On a server, an empty password or account is refused before any connection attempt.
    if (password.isEmpty()) throw LoginRefused("senha inválida !", Focus::Password);
    if (login.isEmpty()) throw LoginRefused("Usuário não Cadastrado !", Focus::Account);
    try {
      data::serverLogin(conn_, s.servidorBanco, login, password);
    } catch (const db::Error& e) {
      // Only an engine login refusal becomes the wrong-password message; other database errors
      // propagate unchanged.
      if (data::isLoginRefusal(e.engineCodes())) throw LoginRefused("senha não corresponde!", Focus::Password);
      throw;
    }
  }
  // Reached on both paths; the error text is the last connect error when there is one.
  if (!db.isAttached())
    throw db::Error(db::Condition::Connection,
                    conn_.lastConnectError().isEmpty()
                        ? QStringLiteral("Não há conexão com o banco de dados.")
                        : conn_.lastConnectError());

  if (password.isEmpty()) throw LoginRefused("senha inválida !", Focus::Password);

  auto user = db::Query(db, "select * from usuario where user_login = :login")
                  .bind("login", login)
                  .first();
  if (!user) throw LoginRefused("Usuário não Cadastrado !", Focus::Account);
  const db::Row& u = *user;
  if (u["USER_ATIVO"].trimmed() != "S")
    throw LoginRefused("Usuário não está ativo no sistema! Não tem permissão para acessá-lo!",
                       Focus::Account);
  // On a server the engine already proved the password, so the stored hash is not compared.
  if (!server && !data::verifyPassword(u["USER_SENHA"].trimmed(), password))
    throw LoginRefused("senha não corresponde!", Focus::Password);

  // Written once the account and password pass; the checks that follow can still refuse the login.
  markSession(db, 1, login);

  s.loginUsuario = login;
  s.nivelUsuario = u["USER_NIVEL"].toInt();
  s.deptoUsuario = u["USER_DEPTO"].trimmed();
  s.centroUsuario = u["USER_CENTRO"].trimmed();
  s.nivCursoUsuario = u["USER_NIVCURSO"].trimmed();

  // Level 0 accounts skip the comparison of the connected server with the configured one.
  if (s.nivelUsuario != 0 && db.serverName() != s.servidorBanco)
    throw LoginRefused(
        "O sistema não está acessando o banco de dados correto! Entre em contato com o "
        "administrador do sistema...",
        Focus::None);

  s.dataSessao = db::Query(db, "select data from datasistema").scalar().date();

  s.permissions.clear();
  db::Query perms(db,
                  "select operacao.oper_programa from rotina, operacao "
                  "where rot_cod = oper_cod and rot_usuario = :usuario");
  perms.bind("usuario", login);
  for (const db::Row& r : perms) s.permissions << r[0].text();

  s.cursosUsuario.clear();
  // Only levels above 2 get a course list, each code cut to 8 characters.
  if (s.nivelUsuario > 2) {
    db::Query courses(db,
                      "select user_curso.usrc_curso from user_curso, curso "
                      "where usrc_curso = cur_cod and usrc_usuario = :usuario");
    courses.bind("usuario", login);
    for (const db::Row& r : courses) s.cursosUsuario << r[0].text().left(8);
  }

  auto control = db::Query(db, "select cnt_bloqsistema, cnt_versao from controle").first();
  // A missing controle row is not treated as locked, but it fails the version check below.
  if (control && (*control)["CNT_BLOQSISTEMA"].trimmed() == "S")
    throw LoginRefused("O sistema está temporariamente bloqueado!", Focus::None);
  if (!control || (*control)["CNT_VERSAO"].trimmed() != data::kClientVersion) {
    // The outdated-client refusal clears the browse flag and asks for the plain message box.
    s.modoConsulta = false;
    throw LoginRefused("Essa versão do sistema está desatualizada. É necessário instalar novamente!",
                       Focus::None, true);
  }

  // Reached only when every check passed; the site file is written after this mark.
  markSession(db, 2, login);

  conn_.config().writeSiteFile(s.codFaculdade);
}

void Login::endSession() {
  // A login refused before its account was stored leaves loginUsuario empty, so no mark is
  // written.
  if (session_.loginUsuario.isEmpty() || !conn_.main().isAttached()) return;
  markSession(conn_.main(), 3, session_.loginUsuario);
}

void Login::leaveFromLoginWindow() {
  if (session_.loginUsuario.isEmpty() || !conn_.main().isAttached()) return;
  markSession(conn_.main(), 4, session_.loginUsuario);
}

}  // namespace shell

// Accounts and permissions through their screens.
#include "data/Password.h"
#include "shell/Login.h"
#include "shell/MenuTree.h"
#include "shell/users/AccountRules.h"
#include "shell/users/AccountScreen.h"
#include "shell/users/PermissionScreen.h"
#include "Support.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <gtest/gtest.h>

using namespace shelltest;

TEST(UserScreens, PermissionGivenOnTheBulkScreenEnablesTheEntryAtTheNextLogin) {
  Client c;
  c.addAccount("DAVEN", 2, "Secretaria Daven", "daven1");
  c.addAccount("OUTRA", 2, "Secretaria Outra", "outra1");
  {
    data::Session s;
    shell::Login(*c.connections, s).login("DAVEN", "daven1");
    EXPECT_FALSE(shell::enabledEntries(2, s.permissions).contains("TABUF01"));
    shell::Login(*c.connections, s).endSession();
  }
  shell::users::PermissionScreen p(c.ctx());
  p.modulo->setCurrentIndex(1);  // Tabelas
  p.codigo->setText("9");        // UF
  p.loadOperations();
  ASSERT_EQ(p.operacoes->rowCount(), 1);
  p.operacoes->toggle(0);
  p.nome1->setText("Daven");
  p.loadAccounts();
  ASSERT_EQ(p.usuarios->rowCount(), 1);
  p.usuarios->toggle(0);
  Answerer a;
  a.answer(2);
  ASSERT_TRUE(p.executar());
  EXPECT_EQ(a.texts, QStringList({"Deseja realmente dar permissão para os usuários?", "Operação realizada com sucesso!"}));
  EXPECT_EQ(c.count("select count(*) from rotina where rot_usuario = 'OUTRA'"), 0);
  EXPECT_EQ(c.count("select count(*) from log where log_tabela = 'Rotina' and log_tipo = 'I' and log_chave = '9 DAVEN' "
                    "and log_obs = 'Permissão: UF'"), 1);

  // giving it again changes nothing and writes no log row
  a.answer(2);
  ASSERT_TRUE(p.executar());
  EXPECT_EQ(c.count("select count(*) from log"), 1);

  data::Session s;
  shell::Login(*c.connections, s).login("DAVEN", "daven1");
  EXPECT_TRUE(shell::enabledEntries(2, s.permissions).contains("TABUF01"));
}

TEST(UserScreens, BulkRefusalsAndRemoval) {
  Client c;
  c.addAccount("DAVEN", 2, "Secretaria Daven");
  shell::users::PermissionScreen p(c.ctx());
  Answerer a;
  // queries need no permission
  p.modulo->setCurrentIndex(2);
  p.loadOperations();
  if (p.operacoes->rowCount() > 0) {
    a.answer(2);
    EXPECT_FALSE(p.executar());
    EXPECT_EQ(a.texts.value(1), shell::users::kQueriesFree);
  }
  // removal of every operation of the module from the marked account
  c.exec("insert into rotina (rot_cod, rot_usuario) values (9, 'DAVEN')");
  p.modulo->setCurrentIndex(1);
  p.nome1->setText("Daven");
  p.loadAccounts();
  p.usuarios->toggle(0);
  p.combinacao->setCurrentIndex(2);  // every operation, marked accounts
  p.remover->setChecked(true);
  a.texts.clear();
  a.answer(2);
  ASSERT_TRUE(p.executar());
  EXPECT_EQ(c.count("select count(*) from rotina where rot_usuario = 'DAVEN'"), 0);
  EXPECT_EQ(c.count("select count(*) from log where log_tipo = 'E' and log_obs = 'Pela permissão...'"), 1);
}

TEST(UserScreens, AccountScreenStoresOnlyAHash) {
  Client c;
  shell::users::AccountScreen s(c.ctx());
  using State = shell::users::AccountScreen::State;
  EXPECT_EQ(s.login->text(), "ROOT");  // opens on the user's own account
  s.novo();
  ASSERT_EQ(s.state(), State::Insert);
  s.login->setText("novo");
  s.nome->setText("Conta Nova");
  s.nivel->setCurrentText("2");
  s.senha->setText("abc123");
  s.confirmacao->setText("abc124");
  Answerer a;
  a.answer(1);
  EXPECT_FALSE(s.gravar());
  EXPECT_EQ(a.texts.value(0), "Senha Incompatível !");
  s.confirmacao->setText("abc123");
  ASSERT_TRUE(s.gravar());
  auto stored = [&] { return db::Query(c.db(), "select user_senha from usuario where user_login = 'NOVO'").scalar().trimmed(); };
  const QString hash = stored();
  EXPECT_NE(hash, "abc123");
  EXPECT_FALSE(hash.contains("abc123"));
  EXPECT_TRUE(data::verifyPassword(hash, "abc123"));
  EXPECT_EQ(c.count("select count(*) from usuario where user_login = 'NOVO' and user_ativo = 'S'"), 1);

  // saving without touching the password keeps the stored hash
  s.editar();
  ASSERT_EQ(s.state(), State::Edit);
  EXPECT_FALSE(s.login->isEnabled());
  s.nome->setText("Conta Renomeada");
  ASSERT_TRUE(s.gravar());
  EXPECT_EQ(stored(), hash);
  // a new password is hashed again
  s.editar();
  s.senha->setText("xyz9");
  s.confirmacao->setText("xyz9");
  ASSERT_TRUE(s.gravar());
  EXPECT_NE(stored(), hash);
  EXPECT_TRUE(data::verifyPassword(stored(), "xyz9"));
  EXPECT_FALSE(data::verifyPassword(stored(), "abc123"));
  // the password keeps its rule of up to 8 letters or digits
  s.editar();
  s.senha->setText("ab-12");
  s.confirmacao->setText("ab-12");
  a.texts.clear();
  a.answer(1);
  EXPECT_FALSE(s.gravar());
  EXPECT_TRUE(data::verifyPassword(stored(), "xyz9"));
  s.cancelar();

  // deactivation asks first and never removes the account
  a.texts.clear();
  a.answer(1);
  EXPECT_TRUE(s.excluir());
  EXPECT_EQ(a.texts.value(0), "Deseja realmente desativar o usuário ?");
  EXPECT_EQ(c.count("select count(*) from usuario where user_login = 'NOVO' and user_ativo = 'N'"), 1);
}

TEST(UserScreens, AccountRulesByLevel) {
  Client c;
  c.addAccount("CHEFE3", 3, "Chefe Centro");
  c.addAccount("SEC3", 3, "Outra Secretaria");
  c.addAccount("SEC4", 4, "Secretaria Depto");
  c.addAccount("LONGE", 4, "Secretaria Longe");
  c.addAccount("ALTO", 1, "Administrador");
  c.exec("update usuario set user_depto = '0601' where user_login in ('CHEFE3', 'SEC3', 'SEC4', 'ALTO')");
  c.exec("update usuario set user_depto = '0702' where user_login = 'LONGE'");
  data::Session s;
  s.loginUsuario = "CHEFE3";
  s.nivelUsuario = 3;
  s.deptoUsuario = "0601";
  db::Query q(c.db(), shell::users::visibleAccountsSql(s) + " order by user_login");
  shell::users::bindVisibleAccounts(q, s);
  QStringList seen;
  for (const db::Row& r : q) seen << r["USER_LOGIN"].trimmed();
  EXPECT_EQ(seen, QStringList({"CHEFE3", "SEC3", "SEC4"}));

  shell::users::AccountForm f{"X", "Nome", 1, "06", "0601", "2", "a1", "a1"};
  EXPECT_EQ(shell::users::accountRefusal(s, f), "Nível do usuário deve ser inferior ao nível informado!");
  f.nivel = 4;
  EXPECT_EQ(shell::users::accountRefusal(s, f), "");
  // grants and courses of one's own account cannot be changed
  EXPECT_THROW(shell::users::grant(c.db(), s, "CHEFE3", {9}), std::runtime_error);
  c.exec("update or insert into centro (cent_cod, cent_nome) values ('06', 'Centro 06')");
  c.exec("update or insert into depto (dep_cent, dep_cod, dep_nome) values ('06', '0601', 'Departamento 0601')");
  c.exec("insert into curso (cur_cod, cur_nome, cur_cent, cur_depto, cur_nivel, cur_garea, cur_area) "
         "values ('06200001', 'Curso A', '06', '0601', '2', '01', '010000000')");
  EXPECT_EQ(shell::users::addCourses(c.db(), s, "SEC4", {"06200001"}), 1);
  EXPECT_EQ(c.count("select count(*) from log where log_tabela = 'User_curso' and log_chave = 'SEC4 06200001' "
                    "and log_obs = 'Curso A'"), 1);
  s.nivelUsuario = 4;
  EXPECT_THROW(shell::users::removeCourses(c.db(), s, "SEC3", {"06200001"}), std::runtime_error);
}

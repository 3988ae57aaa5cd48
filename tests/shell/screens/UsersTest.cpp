// Accounts and permissions through their screens.
#include "data/Password.h"
#include "shell/Login.h"
#include "shell/MenuTree.h"
#include "shell/users/AccountRules.h"
#include "shell/users/AccountScreen.h"
#include "shell/users/PermissionScreen.h"
#include "Support.h"

#include "shell/chooser/ChooserDialog.h"
#include "shell/chooser/ChooserModes.h"
#include "ui/Browse.h"
#include "ui/MaintenanceScreen.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace shelltest;

// DAVEN starts with no grant, so at level 2 the TABUF01 entry is not enabled. The session is ended
// before the bulk screen changes the grants.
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
  // Module index 1 with operation code 9 must load exactly one operation. The name word "Daven"
  // must leave DAVEN as the only account, so OUTRA is never marked.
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
  // Two dialogs are expected: the confirmation, answered "&Sim", and the success message.
  a.answer(2);
  ASSERT_TRUE(p.executar());
  EXPECT_EQ(a.texts, QStringList({"Deseja realmente dar permissão para os usuários?", "Operação realizada com sucesso!"}));
  EXPECT_EQ(c.count("select count(*) from rotina where rot_usuario = 'OUTRA'"), 0);
  // The log key is "code login", e.g. '9 DAVEN', and the note carries the operation's description.
  EXPECT_EQ(c.count("select count(*) from log where log_tabela = 'Rotina' and log_tipo = 'I' and log_chave = '9 DAVEN' "
                    "and log_obs = 'Permissão: UF'"), 1);

  // giving it again changes nothing and writes no log row
  a.answer(2);
  // A repeated grant is neither inserted again nor logged. The log still holds exactly the one row
  // from the first run.
  ASSERT_TRUE(p.executar());
  EXPECT_EQ(c.count("select count(*) from log"), 1);

  // A fresh login reads the new grant, so the entry becomes enabled without any other step.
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
  // The Answerer keeps the texts of earlier rounds, so they are cleared before the next count.
  a.texts.clear();
  a.answer(2);
  ASSERT_TRUE(p.executar());
  EXPECT_EQ(c.count("select count(*) from rotina where rot_usuario = 'DAVEN'"), 0);
  // Removal writes one 'E' log row with this note for the grant it took away.
  EXPECT_EQ(c.count("select count(*) from log where log_tipo = 'E' and log_obs = 'Pela permissão...'"), 1);
}

TEST(UserScreens, AccountScreenStoresOnlyAHash) {
  Client c;
  shell::users::AccountScreen s(c.ctx());
  using State = shell::users::AccountScreen::State;
  EXPECT_EQ(s.login->text(), "ROOT");  // opens on the user's own account
  // "Novo" puts the screen in Insert state; the lower-case login typed next is stored as 'NOVO'.
  s.novo();
  ASSERT_EQ(s.state(), State::Insert);
  s.login->setText("novo");
  s.nome->setText("Conta Nova");
  s.nivel->setCurrentIndex(s.nivel->findText("2 - Daven"));
  s.senha->setText("abc123");
  // The confirmation differs from the password. Saving is refused with one message and nothing is
  // written.
  s.confirmacao->setText("abc124");
  Answerer a;
  a.answer(1);
  EXPECT_FALSE(s.gravar());
  EXPECT_EQ(a.texts.value(0), "Senha Incompatível !");
  s.confirmacao->setText("abc123");
  ASSERT_TRUE(s.gravar());
  // The lambda rereads the stored value on every call, so each check below sees the row as it is
  // after the last save.
  auto stored = [&] { return db::Query(c.db(), "select user_senha from usuario where user_login = 'NOVO'").scalar().trimmed(); };
  const QString hash = stored();
  // The stored value is neither the password nor contains it, yet verifyPassword accepts it.
  EXPECT_NE(hash, "abc123");
  EXPECT_FALSE(hash.contains("abc123"));
  EXPECT_TRUE(data::verifyPassword(hash, "abc123"));
  // A new account is stored as active ('S').
  EXPECT_EQ(c.count("select count(*) from usuario where user_login = 'NOVO' and user_ativo = 'S'"), 1);

  // saving without touching the password keeps the stored hash
  s.editar();
  ASSERT_EQ(s.state(), State::Edit);
  // In Edit state the login field is disabled, so the key of the row being updated cannot change.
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
  // The hyphen breaks the letters-or-digits rule. Saving is refused with one message and the
  // stored hash still matches "xyz9".
  s.senha->setText("ab-12");
  s.confirmacao->setText("ab-12");
  a.texts.clear();
  a.answer(1);
  EXPECT_FALSE(s.gravar());
  EXPECT_TRUE(data::verifyPassword(stored(), "xyz9"));
  // Cancelling leaves the refused edit, so "Excluir" below starts from Browse state.
  s.cancelar();

  // deactivation asks first and never removes the account
  a.texts.clear();
  a.answer(1);
  // One confirmation is answered. The row stays with user_ativo 'N', and the screen keeps showing
  // it with "&Excluir" still enabled.
  EXPECT_TRUE(s.excluir());
  EXPECT_EQ(a.texts.value(0), "Deseja realmente desativar o usuário ?");
  EXPECT_EQ(c.count("select count(*) from usuario where user_login = 'NOVO' and user_ativo = 'N'"), 1);
  EXPECT_EQ(s.login->text(), "NOVO");  // the deactivated account stays on the screen
  EXPECT_TRUE(s.button("&Excluir")->isEnabled());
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
  // The binding is applied to the query built from that SQL text, after construction and before
  // the rows are read.
  db::Query q(c.db(), shell::users::visibleAccountsSql(s) + " order by user_login");
  shell::users::bindVisibleAccounts(q, s);
  QStringList seen;
  for (const db::Row& r : q) seen << r["USER_LOGIN"].trimmed();
  // CHEFE3 at level 3 in 0601 sees its own department's level-3 and level-4 accounts. It does not
  // see ALTO (level 1, same department), LONGE (department 0702) or ROOT.
  EXPECT_EQ(seen, QStringList({"CHEFE3", "SEC3", "SEC4"}));

  // The form is given by position: login, name, level, centre, department, one more field,
  // password and confirmation. Level 1 is above a level-3 user, so it is refused with this
  // message; level 4 yields an empty refusal.
  shell::users::AccountForm f{"X", "Nome", 1, "06", "0601", "2", "a1", "a1"};
  EXPECT_EQ(shell::users::accountRefusal(s, f), "Nível do usuário deve ser inferior ao nível informado!");
  f.nivel = 4;
  EXPECT_EQ(shell::users::accountRefusal(s, f), "");
  // grants and courses of one's own account cannot be changed
  EXPECT_THROW(shell::users::grant(c.db(), s, "CHEFE3", {9}), std::runtime_error);
  c.exec("update or insert into centro (cent_cod, cent_nome) values ('06', 'Centro 06')");
  c.exec("update or insert into depto (dep_cent, dep_cod, dep_nome) values ('06', '0601', 'Departamento 0601')");
  c.exec("insert into curso (cur_cod, cur_nome, cur_cent, cur_depto, cur_nivel, cur_garea, cur_area) "
         "values ('06200001', 'Curso A', '06', '0601', '2', '01', '000000000')");
  // The call returns 1 for the one course added. Its log row uses the key "login course" and the
  // course name as note.
  EXPECT_EQ(shell::users::addCourses(c.db(), s, "SEC4", {"06200001"}), 1);
  EXPECT_EQ(c.count("select count(*) from log where log_tabela = 'User_curso' and log_chave = 'SEC4 06200001' "
                    "and log_obs = 'Curso A'"), 1);
  // A level-4 user may not remove courses from a level-3 account.
  s.nivelUsuario = 4;
  EXPECT_THROW(shell::users::removeCourses(c.db(), s, "SEC3", {"06200001"}), std::runtime_error);
}

namespace {
// Clicks a button of the screen by its caption, as the clerk does.
void click(shell::users::AccountScreen& s, const char* caption) {
  QPushButton* b = s.button(caption);
  // A missing or disabled button fails here, instead of a click that silently does nothing. ASSERT
  // only leaves this helper, so the test goes on.
  ASSERT_TRUE(b) << caption;
  ASSERT_TRUE(b->isEnabled()) << caption;
  QTest::mouseClick(b, Qt::LeftButton);
}
void doubleClickRow(QTableWidget* list, int row) {
  // The row is scrolled into view first so visualItemRect gives a point on screen. A single click
  // comes before the double click, as a clerk's would.
  list->scrollToItem(list->item(row, 1));
  const QRect r = list->visualItemRect(list->item(row, 1));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, r.center());
}
void showTab(QWidget& screen, const QString& caption) {
  // The tab is changed by clicking its rectangle on the tab bar. The short wait lets the screen
  // react before the next step; a caption not found records a failure.
  auto* tabs = screen.findChild<QTabWidget*>();
  ASSERT_TRUE(tabs);
  for (int i = 0; i < tabs->count(); ++i)
    if (tabs->tabText(i) == caption)
      return QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(i).center()),
             QTest::qWait(50);
  ADD_FAILURE() << caption.toStdString();
}
// Compares the trimmed column value and returns -1 when no row matches. Callers use that to check
// whether an item is offered.
int rowWith(const shell::users::MarkList* list, const char* column, const QString& value) {
  for (int i = 0; i < int(list->rows().size()); ++i)
    if (list->rows()[size_t(i)][column].trimmed() == value) return i;
  return -1;
}
// Picks an item of a drop-down with the keyboard until its text starts with `prefix`.
void pickItem(QComboBox* combo, const QString& prefix) {
  // With nothing chosen, the first Down key selects index 0. The search then walks down to the
  // last item and back up to the first, so items above the start are reached too.
  combo->setFocus();
  if (combo->currentIndex() < 0) QTest::keyClick(combo, Qt::Key_Down);
  while (!combo->currentText().startsWith(prefix) && combo->currentIndex() < combo->count() - 1)
    QTest::keyClick(combo, Qt::Key_Down);
  while (!combo->currentText().startsWith(prefix) && combo->currentIndex() > 0) QTest::keyClick(combo, Qt::Key_Up);
  ASSERT_TRUE(combo->currentText().startsWith(prefix)) << prefix.toStdString();
}
}  // namespace

// The centre and department are lookups with names; the department list follows the centre and
// is emptied when the centre changes; the level list names the levels and never offers 0.
TEST(UserScreens, AccountLookupsFollowTheCentre) {
  Client c;
  for (const char* sql : {"insert into centro (cent_cod, cent_sigla, cent_nome) values ('06', 'CCET', 'Ciências Exatas')",
                          "insert into centro (cent_cod, cent_sigla, cent_nome) values ('07', 'CCBS', 'Ciências Biológicas')",
                          "insert into depto (dep_cent, dep_cod, dep_sigla, dep_nome) values ('06', '0601', 'DMAT', 'Matemática')",
                          "insert into depto (dep_cent, dep_cod, dep_sigla, dep_nome) values ('06', '0602', 'DFIS', 'Física')",
                          "insert into depto (dep_cent, dep_cod, dep_sigla, dep_nome) values ('07', '0701', 'DBIO', 'Biologia')"})
    c.exec(sql);
  c.addAccount("SEC", 3, "Secretaria", "secr1");
  // SEC starts in centre 06, department 0602, which the screen must show by code and name once
  // loaded.
  c.exec("update usuario set user_centro = '06', user_depto = '0602', user_nivcurso = '0' where user_login = 'SEC'");
  shell::users::AccountScreen s(c.ctx());
  s.show();
  QStringList levels;
  for (int i = 0; i < s.nivel->count(); ++i) levels << s.nivel->itemText(i);
  // Levels 1 to 4 are offered with names, and level 0 is not among them.
  EXPECT_EQ(levels, QStringList({"1 - Administrador", "2 - Daven", "3 - Secretarias", "4 - Deptos"}));
  EXPECT_EQ(s.nivel->currentIndex(), -1);  // ROOT's level 0 is shown, never offered
  EXPECT_EQ(s.nivel->placeholderText(), "0 - Adm. Sistema");

  ASSERT_TRUE(s.load("SEC"));
  EXPECT_EQ(s.centro->currentText(), "06 - Ciências Exatas");
  EXPECT_EQ(s.depto->currentText(), "0602 - Física");
  EXPECT_EQ(s.nivel->currentText(), "3 - Secretarias");
  // In Edit state "&Sair" is disabled, and Escape asks before dropping changes.
  click(s, "&Editar");
  EXPECT_FALSE(s.button("&Sair")->isEnabled());  // nothing is left half-edited
  Answerer keep;
  // yes=false makes the Answerer press "&Não", so the screen stays in Edit and stays open.
  keep.answer(1, false);
  QTest::keyClick(&s, Qt::Key_Escape);  // asked; "Não" keeps editing
  EXPECT_EQ(keep.texts.value(0), "Deseja cancelar as alterações?");
  EXPECT_EQ(s.state(), shell::users::AccountScreen::State::Edit);
  EXPECT_TRUE(s.isVisible());
  // Choosing centre 07 clears the department. Its list is rebuilt with an empty first item and
  // only 0701.
  pickItem(s.centro, "07");
  EXPECT_EQ(s.depto->currentText(), "");  // cleared
  QStringList depts;
  for (int i = 0; i < s.depto->count(); ++i) depts << s.depto->itemText(i);
  EXPECT_EQ(depts, QStringList({"", "0701 - Biologia"}));
  pickItem(s.depto, "0701");
  // the login and the name are upper case as typed; the password takes only letters and digits
  QTest::keyClicks(s.nome, "nova");
  EXPECT_TRUE(s.nome->text().endsWith("NOVA"));
  // selectAll makes the typed text replace the old value. "ab-c.1!" is reduced to "abc1" as it is
  // typed.
  s.senha->selectAll();
  QTest::keyClicks(s.senha, "ab-c.1!");
  EXPECT_EQ(s.senha->text(), "abc1");
  s.confirmacao->selectAll();
  QTest::keyClicks(s.confirmacao, "abc1");
  // The save returns the screen to Browse. The row then holds the new centre, department,
  // unchanged level 3 and a hash of "abc1".
  click(s, "&Gravar");
  EXPECT_EQ(s.state(), shell::users::AccountScreen::State::Browse);
  const db::Row row = *db::Query(c.db(), "select * from usuario where user_login = 'SEC'").first();
  EXPECT_EQ(row["USER_CENTRO"].trimmed(), "07");
  EXPECT_EQ(row["USER_DEPTO"].trimmed(), "0701");
  EXPECT_EQ(row["USER_NIVEL"].toInt(), 3);
  EXPECT_TRUE(data::verifyPassword(row["USER_SENHA"].trimmed(), "abc1"));

  click(s, "&Novo");
  QTest::keyClicks(s.login, "conta9");
  // The login is upper-cased as typed, like the name.
  EXPECT_EQ(s.login->text(), "CONTA9");
}

// A walk on the users screen: the administrator finds the account with "C&onsultar", edits it,
// gives it an operation and a course; that account's menu and chooser then show them.
TEST(UserScreens, GrantWalkReachesTheAccountsMenuAndChooser) {
  Client c;
  c.addAccount("SEC3", 3, "Secretaria Tres", "secr1");
  c.exec("update usuario set user_centro = '06', user_depto = '0601', user_nivcurso = '0' where user_login = 'SEC3'");
  for (const char* sql : {
           "insert into centro (cent_cod, cent_sigla, cent_nome) values ('06', 'CCET', 'Ciências Exatas')",
           "insert into depto (dep_cent, dep_cod, dep_sigla, dep_nome) values ('06', '0601', 'DMAT', 'Matemática')",
           "insert into curso (cur_cod, cur_nome, cur_cent, cur_depto, cur_nivel, cur_garea, cur_area) "
           "values ('06200001', 'Mestrado A', '06', '0601', '2', '01', '000000000')",
           "insert into curso (cur_cod, cur_nome, cur_cent, cur_depto, cur_nivel, cur_garea, cur_area) "
           "values ('06200002', 'Mestrado B', '06', '0601', '2', '01', '000000000')",
           "insert into turma_curso (tur_curso, tur_ano, tur_sem) values ('06200002', 2021, 1)"})
    c.exec(sql);
  c.session.loginUsuario = "ROOT";
  c.session.nivelUsuario = 0;
  shell::users::AccountScreen s(c.ctx());
  s.show();
  // None of the page arrows work while the screen is only browsing.
  for (const char* arrow : {">", ">>", "<", "<<", "Incluir >", "< Excluir"})
    EXPECT_FALSE(s.button(arrow)->isEnabled()) << arrow;  // not while only browsing

  testing_support::ModalHandler pick;
  // The handler finds SEC3 in the browse dialog, selects its row and presses Space. The test then
  // expects SEC3 loaded on the screen.
  pick.answer(true, [](QDialog* d) {
    auto* b = qobject_cast<ui::BrowseScreen*>(d);
    ASSERT_TRUE(b);
    for (int i = 0; i < b->model()->rowCount(); ++i)
      if (b->model()->rowAt(i)["USER_LOGIN"].trimmed() == "SEC3") b->grid()->selectRow(i);
    QTest::keyClick(b->grid(), Qt::Key_Space);
  });
  click(s, "C&onsultar");
  ASSERT_EQ(s.login->text(), "SEC3");
  click(s, "&Editar");

  // permissions tab: module "1 - Cadastro"; the operation is listed with its code, marked, given
  showTab(s, "Permissões");
  pickItem(s.modulo, "1");
  const int op = rowWith(s.operacoes, "OPER_PROGRAMA", "CADTURMA");
  ASSERT_GE(op, 0);
  // CADTURMA is listed with code 22 in column 1, beside its description.
  EXPECT_EQ(s.operacoes->item(op, 1)->text(), "22");  // the code beside the description
  doubleClickRow(s.operacoes, op);
  EXPECT_TRUE(s.operacoes->marked(op));
  // ">" moves the marked operation to the granted list as "code - description".
  click(s, ">");
  ASSERT_EQ(s.permissoes->count(), 1);
  EXPECT_EQ(s.permissoes->item(0)->text(), "22 - Turmas de Ingresso");

  // courses tab: level "2", the course picked and moved over
  showTab(s, "Cursos");
  // Courses of level "2" are offered; 06200002 is clicked and moved with "Incluir >".
  pickItem(s.nivelCursos, "2");
  const int course = rowWith(s.cursosLivres, "CUR_COD", "06200002");
  ASSERT_GE(course, 0);
  QTest::mouseClick(s.cursosLivres->viewport(), Qt::LeftButton, {},
                    s.cursosLivres->visualItemRect(s.cursosLivres->item(course, 1)).center());
  click(s, "Incluir >");
  ASSERT_EQ(s.cursos->count(), 1);
  // Saving is done from the first tab, as in the other walks.
  showTab(s, "Cadastro de Usuários");
  click(s, "&Gravar");
  ASSERT_EQ(s.state(), shell::users::AccountScreen::State::Browse);
  EXPECT_EQ(c.count("select count(*) from log where log_tabela = 'User_curso' and log_chave = 'SEC3 06200002'"), 1);

  data::Session sec;
  shell::Login(*c.connections, sec).login("SEC3", "secr1");
  // A login as SEC3 picks up the new grant, and its menu enables the CadTurma entry.
  EXPECT_TRUE(shell::enabledEntries(sec.nivelUsuario, sec.permissions).contains("CadTurma"));
  ui::OpenContext ctx{*c.connections, sec, nullptr, {}, {}, nullptr};
  // SEC3 holds a single course, so the chooser fills it in. The year is taken from that course's
  // turma_curso row, 2021.
  shell::chooser::ChooserDialog chooser(*shell::chooser::findMode("SituacaoCurso"), ctx);
  EXPECT_EQ(chooser.courseEdit()->text(), "06200002");  // the only course of its list
  EXPECT_EQ(chooser.input().ano, "2021");
}

// The operations screen: its proposal for a new operation, module, level and interior chosen by
// name, every save queued as type "1" and a removal as "3", and the removal's closing message.
TEST(UserScreens, OperationScreenQueuesAndReportsTheRemoval) {
  Client c;
  // The new operation is expected to be proposed with the next free code after the highest
  // existing one.
  const int next = c.count("select max(oper_cod) + 1 from operacao");
  QStringList removalTexts;
  testing_support::ModalHandler screen;
  // The callback drives the whole maintenance dialog while open() runs. Its final "&Sair" lets
  // open() return so the checks below can read the results.
  screen.answer(true, [&](QDialog* d) {
    auto* m = qobject_cast<ui::MaintenanceScreen*>(d);
    ASSERT_TRUE(m);
    QTest::mouseClick(m->button("&Novo"), Qt::LeftButton);
    EXPECT_EQ(m->fieldText("OPER_COD"), QString::number(next));
    auto* tipo = qobject_cast<QComboBox*>(m->fieldWidget("OPER_TIPO"));
    auto* interior = qobject_cast<QComboBox*>(m->fieldWidget("OPER_INTERIOR"));
    auto* nivel = qobject_cast<QComboBox*>(m->fieldWidget("OPER_NIVELUSER"));
    ASSERT_TRUE(tipo && interior && nivel);
    // A new operation starts with type "5 - Internet" and interior "N - Não".
    EXPECT_EQ(tipo->currentText(), "5 - Internet");
    EXPECT_EQ(interior->currentText(), "N - Não");
    QTest::keyClicks(qobject_cast<QLineEdit*>(m->fieldWidget("OPER_DESC")), "Rotina de teste");
    QTest::keyClicks(qobject_cast<QLineEdit*>(m->fieldWidget("OPER_PROGRAMA")), "tstrot01");
    // The program name typed in lower case is stored in upper case.
    EXPECT_EQ(m->fieldText("OPER_PROGRAMA"), "TSTROT01");
    pickItem(nivel, "3 - Secretarias");
    QTest::mouseClick(m->button("&Gravar"), Qt::LeftButton);
    ASSERT_EQ(m->state(), ui::MaintenanceScreen::State::Browse);
    QTest::mouseClick(m->button("&Editar"), Qt::LeftButton);
    pickItem(interior, "S - Sim");
    QTest::mouseClick(m->button("&Gravar"), Qt::LeftButton);
    Answerer a;
    // Two dialogs come with the removal: the confirmation and the closing message.
    a.answer(2);
    QTest::mouseClick(m->button("E&xcluir"), Qt::LeftButton);
    removalTexts = a.texts;
    QTest::mouseClick(m->button("&Sair"), Qt::LeftButton);
  });
  ASSERT_TRUE(ui::ScreenRegistry::instance().open("TFrmCadOper", c.ctx()));
  EXPECT_EQ(removalTexts, QStringList({"Deseja realmente excluir o registro ?", "Operação realizada com sucesso!"}));
  QStringList kinds;
  // Each queued row carries the operation's code and allcent 1. Their types in order are insert,
  // edit and removal: "1", "1", "3".
  db::Query q(c.db(), "select tipo, valorchave, allcent from atualiza where tabela = 'Operacao' order by seq");
  for (const db::Row& r : q) {
    kinds << r[0].trimmed();
    EXPECT_EQ(r[1].trimmed(), QString::number(next));
    EXPECT_EQ(r[2].toInt(), 1);
  }
  EXPECT_EQ(kinds, QStringList({"1", "1", "3"}));
  // Each of the three changes writes one log row noted with the description.
  EXPECT_EQ(c.count("select count(*) from log where log_tabela = 'Operacao' and log_obs = 'Rotina de teste'"), 3);
  // The removal really deletes the operation.
  EXPECT_EQ(c.count("select count(*) from operacao where oper_programa = 'TSTROT01'"), 0);
}

namespace {
int grantsOf(Client& c, const char* login) {
  // The login is formatted into the SQL text; it is called only with fixed logins.
  return c.count(QString("select count(*) from rotina where rot_usuario = '%1'").arg(login));
}
}  // namespace

// The arrows of the permissions and courses pages only change what the screen shows: "&Cancelar"
// drops it, "&Gravar" writes it with its change-log rows. The administrator (level 0) works on a
// fresh database, where the module's operations the account lacks are offered.
TEST(UserScreens, ArrowsWriteNothingBeforeGravar) {
  Client c;
  c.addAccount("SEC3", 3, "Secretaria Tres");
  c.exec("update usuario set user_centro = '06', user_depto = '0601', user_nivcurso = '0' where user_login = 'SEC3'");
  for (const char* sql : {
           "insert into centro (cent_cod, cent_sigla, cent_nome) values ('06', 'CCET', 'Ciências Exatas')",
           "insert into depto (dep_cent, dep_cod, dep_sigla, dep_nome) values ('06', '0601', 'DMAT', 'Matemática')",
           "insert into curso (cur_cod, cur_nome, cur_cent, cur_depto, cur_nivel, cur_garea, cur_area) "
           "values ('06200001', 'Mestrado A', '06', '0601', '2', '01', '000000000')"})
    c.exec(sql);
  // At level 0 the screen works on the fresh database, where SEC3 lacks module 1's CADTURMA.
  c.session.nivelUsuario = 0;
  shell::users::AccountScreen s(c.ctx());
  s.show();
  ASSERT_TRUE(s.load("SEC3"));
  using State = shell::users::AccountScreen::State;
  // Enters Edit, marks CADTURMA and moves it over, then returns to the first tab where "&Cancelar"
  // and "&Gravar" sit. An ASSERT inside only leaves the lambda.
  auto grantTurmas = [&] {
    click(s, "&Editar");
    showTab(s, "Permissões");
    pickItem(s.modulo, "1");
    const int op = rowWith(s.operacoes, "OPER_PROGRAMA", "CADTURMA");
    ASSERT_GE(op, 0) << "the module lists " << s.operacoes->rowCount() << " operations";
    doubleClickRow(s.operacoes, op);
    click(s, ">");
    ASSERT_EQ(s.permissoes->count(), 1);
    EXPECT_EQ(s.permissoes->item(0)->text(), "22 - Turmas de Ingresso");
    // Once moved, the operation is no longer offered on the left.
    EXPECT_LT(rowWith(s.operacoes, "OPER_PROGRAMA", "CADTURMA"), 0);  // no longer offered
    showTab(s, "Cadastro de Usuários");
  };

  // ">" then "&Cancelar": nothing written, the operation offered again
  grantTurmas();
  EXPECT_EQ(grantsOf(c, "SEC3"), 0);
  // Cancelling writes nothing and puts the list back: no grant, no log row, and CADTURMA is
  // offered again.
  click(s, "&Cancelar");
  EXPECT_EQ(grantsOf(c, "SEC3"), 0);
  EXPECT_EQ(s.permissoes->count(), 0);
  EXPECT_GE(rowWith(s.operacoes, "OPER_PROGRAMA", "CADTURMA"), 0);
  EXPECT_EQ(c.count("select count(*) from log"), 0);

  // ">" then "&Gravar": the grant and its log row
  grantTurmas();
  // Only "&Gravar" writes the grant, logged as '22 SEC3', and the granted list still shows it
  // after the reload.
  click(s, "&Gravar");
  ASSERT_EQ(s.state(), State::Browse);
  EXPECT_EQ(c.count("select count(*) from rotina where rot_usuario = 'SEC3' and rot_cod = 22"), 1);
  EXPECT_EQ(c.count("select count(*) from log where log_tabela = 'Rotina' and log_tipo = 'I' and log_chave = '22 SEC3'"), 1);
  EXPECT_EQ(s.permissoes->count(), 1);

  // "<" then "&Cancelar": the grant is still there
  click(s, "&Editar");
  showTab(s, "Permissões");
  s.permissoes->setCurrentRow(0);
  // "<" only changes the screen. The grant stays in the database, and cancelling brings it back on
  // the list.
  click(s, "<");
  EXPECT_EQ(s.permissoes->count(), 0);
  EXPECT_EQ(grantsOf(c, "SEC3"), 1);
  showTab(s, "Cadastro de Usuários");
  click(s, "&Cancelar");
  EXPECT_EQ(grantsOf(c, "SEC3"), 1);
  EXPECT_EQ(s.permissoes->count(), 1);

  // "<" then "&Gravar" takes it away, logged; a course given and taken back writes nothing
  click(s, "&Editar");
  showTab(s, "Permissões");
  s.permissoes->setCurrentRow(0);
  click(s, "<");
  showTab(s, "Cursos");
  pickItem(s.nivelCursos, "2");
  ASSERT_GE(rowWith(s.cursosLivres, "CUR_COD", "06200001"), 0);
  // The course is selected and then taken back before saving. It must leave no user_curso row and
  // no course log row, while the removed grant is logged once as 'E'.
  s.cursosLivres->setCurrentCell(rowWith(s.cursosLivres, "CUR_COD", "06200001"), 1);
  click(s, "Incluir >");
  ASSERT_EQ(s.cursos->count(), 1);
  s.cursos->setCurrentRow(0);
  click(s, "< Excluir");
  EXPECT_EQ(s.cursos->count(), 0);
  showTab(s, "Cadastro de Usuários");
  click(s, "&Gravar");
  ASSERT_EQ(s.state(), State::Browse);
  EXPECT_EQ(grantsOf(c, "SEC3"), 0);
  EXPECT_EQ(c.count("select count(*) from log where log_tabela = 'Rotina' and log_tipo = 'E' and log_chave = '22 SEC3'"), 1);
  EXPECT_EQ(c.count("select count(*) from user_curso"), 0);
  EXPECT_EQ(c.count("select count(*) from log where log_tabela = 'User_curso'"), 0);
}

// A fresh database offers, module by module, the operations an administrator gives: each one
// opens something a clerk without it cannot (or, for the proficiency exams, is asked for by the
// student screen); queries, entries everybody has and those only the system administrator opens
// are not offered.
TEST(UserScreens, FreshDatabaseOffersTheGrantableOperations) {
  Client c;
  data::Session admin;
  admin.loginUsuario = "ROOT";
  admin.nivelUsuario = 0;
  // The entries a level-2 clerk has with no grant form the baseline each offered operation must
  // add to.
  const QSet<QString> plain = shell::enabledEntries(2, {});
  // Modules 1 to 8 are checked. Module 3 must offer nothing; every other module must offer at
  // least one operation.
  for (int module = 1; module <= 8; ++module) {
    SCOPED_TRACE(module);
    const auto offered = shell::users::grantableOperations(c.db(), admin, QString::number(module), "NOVA");
    if (module == 3) {
      EXPECT_TRUE(offered.empty());
      continue;
    }
    EXPECT_FALSE(offered.empty());
    for (const db::Row& op : offered) {
      const QString program = op["OPER_PROGRAMA"].trimmed();
      // ALTEXAME is skipped: by the test's heading it is asked for by the student screen rather
      // than enabling an entry.
      if (program == "ALTEXAME") continue;
      const QSet<QString> with = shell::enabledEntries(2, {program});
      EXPECT_GT(with.size(), plain.size()) << program.toStdString() << " enables nothing new";
    }
  }
  // These programs must not be marked interior 'S'. ALTEXAME must be marked so exactly once.
  for (const char* program : {"TABOPER01", "ALTANOSEMMAT", "USERSESSAO", "FINCCONMENS", "CONALN01", "TABCENTRO01"})
    EXPECT_EQ(c.count(QString("select count(*) from operacao where oper_programa = '%1' and oper_interior = 'S'").arg(program)), 0)
        << program;
  EXPECT_EQ(c.count("select count(*) from operacao where oper_programa = 'ALTEXAME' and oper_interior = 'S'"), 1);
}

// The bulk screen's account list: the accounts the user sees, narrowed by both name words (any
// case, typed with spaces around), the centre and the department.
TEST(UserScreens, BulkAccountListFilters) {
  Client c;
  c.addAccount("ANA", 3, "Ana Maria Souza");
  c.addAccount("BETO", 3, "Alberto Souza");
  c.addAccount("CARLA", 4, "Carla Maria");
  c.exec("update usuario set user_centro = '54', user_depto = '5401' where user_login in ('ANA', 'CARLA')");
  c.exec("update usuario set user_centro = '06', user_depto = '0601' where user_login = 'BETO'");
  using shell::users::BulkAccountFilter;
  // Expected lists are in name order: "Administrador Raiz", "Alberto Souza", "Ana Maria Souza",
  // "Carla Maria", i.e. ROOT, BETO, ANA, CARLA.
  const struct Case {
    const char* what;
    int level;
    const char* login;
    const char* depto;
    BulkAccountFilter filter;
    QStringList accounts;  // by name
  } cases[] = {
      {"administrator, no filter", 0, "ROOT", "", {}, {"ROOT", "BETO", "ANA", "CARLA"}},
      {"one word", 0, "ROOT", "", {"souza", "", "", ""}, {"BETO", "ANA"}},
      {"both words", 0, "ROOT", "", {"souza", "MARIA", "", ""}, {"ANA"}},
      {"typed with spaces", 0, "ROOT", "", {"  maria ", "", "", ""}, {"ANA", "CARLA"}},
      {"centre", 0, "ROOT", "", {"", "", "54", ""}, {"ANA", "CARLA"}},
      {"department", 0, "ROOT", "", {"", "", "", "0601"}, {"BETO"}},
      {"centre and another centre's department", 0, "ROOT", "", {"", "", "54", "0601"}, {}},
      {"centre secretariat: its department", 3, "ANA", "5401", {}, {"ANA", "CARLA"}},
      {"department secretariat: itself only", 4, "CARLA", "5401", {}, {"CARLA"}},
  };
  for (const Case& k : cases) {
    // Each case works on its own copy of the session, so its level, login and department do not
    // carry into the next case.
    data::Session s = c.session;
    s.nivelUsuario = k.level;
    s.loginUsuario = k.login;
    s.deptoUsuario = k.depto;
    QStringList got;
    // Words match in any case and with surrounding spaces: "  maria " finds ANA and CARLA.
    for (const db::Row& r : shell::users::bulkAccounts(c.db(), s, k.filter)) got << r["USER_LOGIN"].trimmed();
    EXPECT_EQ(got, k.accounts) << k.what;
  }
}

/*
 * Gives or removes many operations for many accounts in one run. The left list holds operations,
 * filtered by module, description and code through bulkOperations. The right list holds accounts,
 * filtered by two name words, centre and department through bulkAccounts. executar takes operation
 * codes and logins, marked or all according to the combination chosen. It passes them to applyBulk
 * and then reloads both lists.
 */
#include "shell/users/PermissionScreen.h"

#include "shell/users/AccountRules.h"
#include "ui/Dialogs.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace shell::users {

// executar reads the index, so the order matters: indexes 0 and 1 take only the marked operations,
// and indexes 0 and 2 take only the marked accounts.
const QStringList& bulkCombinations() {
  static const QStringList c{"Rotinas selecionadas e usuários selecionados", "Rotinas selecionadas  e todos usuários",
                             "Todas rotinas e usuários selecionados", "Todas rotinas e todos usuários"};
  return c;
}

PermissionScreen::PermissionScreen(const ui::OpenContext& ctx) : QDialog(ctx.parent), ctx_(ctx) {
  setWindowTitle("Permissão de Usuários");
  auto* tabs = new QTabWidget(this);
  auto* page = new QWidget(tabs);
  tabs->addTab(page, "Dar/Remover Permissão");
  auto* lay = new QVBoxLayout(page);
  auto* lists = new QHBoxLayout;

  auto* left = new QFormLayout;
  modulo = new QComboBox(page);
  // The module sent is the index plus one, so each item must stay at the position its number
  // prefix gives; for example index 2, "3 - Consulta", sends "3".
  modulo->addItems({"1 - Cadastro", "2 - Tabelas", "3 - Consulta", "4 - Relatórios", "5 - Internet", "6 - Financeiro",
                    "7 - Bolsas/Prod.Científica", "8 - Usuários/Utilitários"});
  descricao = new QLineEdit(page);
  codigo = new QLineEdit(page);
  operacoes = new MarkList({{"OPER_COD", "Código"}, {"OPER_DESC", "Operação"}}, page);
  auto* opsButton = new QPushButton("Consultar Rotinas", page);
  left->addRow("Módulo:", modulo);
  left->addRow("Descrição:", descricao);
  left->addRow("Código:", codigo);
  left->addRow(opsButton);
  left->addRow(operacoes);

  auto* right = new QFormLayout;
  nome1 = new QLineEdit(page);
  nome2 = new QLineEdit(page);
  centro = new QLineEdit(page);
  depto = new QLineEdit(page);
  usuarios = new MarkList({{"USER_LOGIN", "Login"}, {"USER_NOME", "Nome"}}, page);
  auto* usersButton = new QPushButton("Consultar Usuários", page);
  right->addRow("Nome:", nome1);
  right->addRow("", nome2);  // a second word of the name
  right->addRow("Centro:", centro);
  right->addRow("Departamento:", depto);
  right->addRow(usersButton);
  right->addRow(usuarios);
  lists->addLayout(left);
  lists->addLayout(right);
  lay->addLayout(lists);

  auto* bottom = new QHBoxLayout;
  combinacao = new QComboBox(page);
  combinacao->addItems(bulkCombinations());
  dar = new QRadioButton("Dar Permissão", page);
  remover = new QRadioButton("Remover Permissão", page);
  // Giving is the default; executar reads only dar, so removing is simply dar unchecked.
  dar->setChecked(true);
  auto* run = new QPushButton("Executar Operação", page);
  auto* leave = new QPushButton("&Sair", page);
  for (QWidget* w : std::initializer_list<QWidget*>{combinacao, dar, remover, run, leave}) bottom->addWidget(w);
  lay->addLayout(bottom);
  auto* outer = new QVBoxLayout(this);
  outer->addWidget(tabs);
  resize(900, 600);

  // A module change reloads at once, while description and code take effect only on the next load.
  connect(modulo, &QComboBox::currentIndexChanged, this, [this] { loadOperations(); });
  connect(opsButton, &QPushButton::clicked, this, [this] { loadOperations(); });
  connect(usersButton, &QPushButton::clicked, this, [this] { loadAccounts(); });
  connect(run, &QPushButton::clicked, this, [this] { executar(); });
  connect(leave, &QPushButton::clicked, this, &QDialog::reject);
  // Both lists are filled on opening with the filters still empty.
  loadOperations();
  loadAccounts();
}

void PermissionScreen::loadOperations() {
  operacoes->setRows(bulkOperations(ctx_.connections.main(), ctx_.session, QString::number(modulo->currentIndex() + 1),
                                    descricao->text(), codigo->text()));
}

void PermissionScreen::loadAccounts() {
  usuarios->setRows(
      bulkAccounts(ctx_.connections.main(), ctx_.session, {nome1->text(), nome2->text(), centro->text(), depto->text()}));
}

bool PermissionScreen::executar() {
  // An empty list refuses before the question is asked; the comma expression shows the error and
  // then returns false.
  if (operacoes->rows().empty()) return ui::showError("Não há rotinas!", this), false;
  if (usuarios->rows().empty()) return ui::showError("Não há usuários!", this), false;
  if (ui::Pergunta("Deseja realmente dar permissão para os usuários?") != "S") return false;
  const db::Row* cur = operacoes->current();
  // When giving, a current operation row whose OPER_TIPO is "3" is refused with kQueriesFree
  // before anything is written; removing skips this test.
  if (dar->isChecked() && cur && (*cur)["OPER_TIPO"].trimmed() == "3")
    return ui::showError(kQueriesFree, this), false;
  const int c = combinacao->currentIndex();
  QList<int> ops;
  for (const QString& code : operacoes->values("OPER_COD", c == 0 || c == 1)) ops << code.toInt();
  const QStringList accounts = usuarios->values("USER_LOGIN", c == 0 || c == 2);
  // Any std::exception from applyBulk becomes the generic failure message, and the lists are then
  // left as they were.
  try {
    applyBulk(ctx_.connections.main(), ctx_.session, ops, accounts, dar->isChecked());
  } catch (const std::exception&) {
    ui::showError("Falha - Não foi possível realizar a operação!", this);
    return false;
  }
  ui::Mensagem("Operação realizada com sucesso!");
  // After success both lists are reloaded, and setRows clears every mark.
  loadOperations();
  loadAccounts();
  return true;
}

}  // namespace shell::users

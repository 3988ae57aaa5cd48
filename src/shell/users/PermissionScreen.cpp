#include "shell/users/PermissionScreen.h"

#include "data/ops/Rows.h"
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
  dar->setChecked(true);
  auto* run = new QPushButton("Executar Operação", page);
  auto* leave = new QPushButton("&Sair", page);
  for (QWidget* w : std::initializer_list<QWidget*>{combinacao, dar, remover, run, leave}) bottom->addWidget(w);
  lay->addLayout(bottom);
  auto* outer = new QVBoxLayout(this);
  outer->addWidget(tabs);
  resize(900, 600);

  connect(modulo, &QComboBox::currentIndexChanged, this, [this] { loadOperations(); });
  connect(opsButton, &QPushButton::clicked, this, [this] { loadOperations(); });
  connect(usersButton, &QPushButton::clicked, this, [this] { loadAccounts(); });
  connect(run, &QPushButton::clicked, this, [this] { executar(); });
  connect(leave, &QPushButton::clicked, this, &QDialog::reject);
  loadOperations();
  loadAccounts();
}

void PermissionScreen::loadOperations() {
  QString sql = "select operacao.* from operacao where oper_tipo = :tipo and oper_niveluser >= :nivel";
  if (!descricao->text().trimmed().isEmpty()) sql += " and oper_desc containing :desc";
  if (!codigo->text().trimmed().isEmpty()) sql += " and oper_cod = :cod";
  db::Query q(ctx_.connections.main(), sql + " order by oper_desc");
  q.bind("tipo", QString::number(modulo->currentIndex() + 1)).bind("nivel", ctx_.session.nivelUsuario);
  if (!descricao->text().trimmed().isEmpty()) q.bind("desc", descricao->text().trimmed());
  if (!codigo->text().trimmed().isEmpty()) q.bind("cod", codigo->text().trimmed().toInt());
  operacoes->setRows(data::ops::rowsOf(q));
}

void PermissionScreen::loadAccounts() {
  QString sql = visibleAccountsSql(ctx_.session);
  const struct { QLineEdit* e; const char* cond; const char* key; } filters[] = {
      {nome1, " and user_nome containing :nome1", "nome1"}, {nome2, " and user_nome containing :nome2", "nome2"},
      {centro, " and user_centro = :centro", "centro"}, {depto, " and user_depto = :depto", "depto"}};
  for (const auto& f : filters)
    if (!f.e->text().trimmed().isEmpty()) sql += f.cond;
  db::Query q(ctx_.connections.main(), sql + " order by user_nome");
  bindVisibleAccounts(q, ctx_.session);
  for (const auto& f : filters)
    if (!f.e->text().trimmed().isEmpty()) q.bind(f.key, f.e->text().trimmed());
  usuarios->setRows(data::ops::rowsOf(q));
}

bool PermissionScreen::executar() {
  if (operacoes->rows().empty()) return ui::showError("Não há rotinas!", this), false;
  if (usuarios->rows().empty()) return ui::showError("Não há usuários!", this), false;
  if (ui::Pergunta("Deseja realmente dar permissão para os usuários?") != "S") return false;
  const db::Row* cur = operacoes->current();
  if (dar->isChecked() && cur && (*cur)["OPER_TIPO"].trimmed() == "3")
    return ui::showError(kQueriesFree, this), false;
  const int c = combinacao->currentIndex();
  QList<int> ops;
  for (const QString& code : operacoes->values("OPER_COD", c == 0 || c == 1)) ops << code.toInt();
  const QStringList accounts = usuarios->values("USER_LOGIN", c == 0 || c == 2);
  try {
    applyBulk(ctx_.connections.main(), ctx_.session, ops, accounts, dar->isChecked());
  } catch (const std::exception&) {
    ui::showError("Falha - Não foi possível realizar a operação!", this);
    return false;
  }
  ui::Mensagem("Operação realizada com sucesso!");
  loadOperations();
  loadAccounts();
  return true;
}

}  // namespace shell::users

// Accounts, operations and permissions.
#include "shell/ShellScreens.h"
#include "shell/users/AccountScreen.h"
#include "shell/users/PermissionScreen.h"
#include "shell/users/UserBrowse.h"
#include "shell/users/UserBrowseScreen.h"
#include "data/WriteBracket.h"
#include "report/Layout.h"
#include "report/Preview.h"
#include "report/RowSource.h"
#include "ui/Dialogs.h"
#include "ui/Browse.h"
#include "ui/Maintenance.h"

#include <QBoxLayout>
#include <QPushButton>

namespace shell {

namespace {
using ui::MaintenanceField;

// The session's own grants are read again when a screen that changes grants closes.
template <class Screen>
void registerGrantScreen(const QString& screenClass) {
  ui::ScreenRegistry::instance().add(screenClass, [](const ui::OpenContext& ctx) {
    {
      Screen s(ctx);
      s.exec();
    }
    users::reloadPermissions(ctx.connections.main(), ctx.session);
  });
}

// The visible-account rule as locked filters: the level floor always, the department for a
// centre secretariat, the login for a department secretariat.
std::vector<ui::BrowseFilter> accountFilters() {
  std::vector<ui::BrowseFilter> f = {
      {"nivelmin", "Nível mínimo:", 1, " and user_nivel >= :nivelmin"},
      {"login", "Login:", 8, " and user_login = :login", true},
      {"nome1", "Nome:", 20, " and user_nome containing :nome1"},
      {"nome2", "Nome:", 20, " and user_nome containing :nome2"},
      {"centro", "Centro:", 2, " and user_centro = :centro"},
      {"depto", "Departamento:", 4, " and user_depto = :depto"},
      {"nivel", "Nível:", 0, " and user_nivel = :nivel"}};
  f[0].locked = [](const data::Session& s) { return std::optional<QString>(QString::number(s.nivelUsuario)); };
  f[1].locked = [](const data::Session& s) {
    return s.nivelUsuario == 4 ? std::optional<QString>(s.loginUsuario) : std::nullopt;
  };
  f[5].locked = [](const data::Session& s) {
    return s.nivelUsuario == 3 ? std::optional<QString>(s.deptoUsuario) : std::nullopt;
  };
  f[6].options = {"", "0", "1", "2", "3", "4"};  // empty: every level
  return f;
}

void accountBrowse() {
  ui::BrowseSpec b;
  b.screenClass = "TFrmConUser";
  b.caption = "Consulta de Usuários";
  b.select = "select * from usuario where 1 = 1";
  b.orderBy = "user_nome";
  b.filters = accountFilters();
  b.columns = {{"USER_LOGIN", "Login", 10}, {"USER_NOME", "Nome", 40}, {"USER_NIVEL", "Nível", 5},
               {"USER_CENTRO", "Centro", 6}, {"USER_DEPTO", "Depto", 6}, {"USER_ATIVO", "Ativo", 5},
               {"USER_DTULTLOG", "Último acesso", 18}};
  b.emptyMessage = "Nenhum dado foi encontrado!";
  b.keyColumn = "USER_LOGIN";
  b.runOnOpen = true;
  ui::registerBrowse(b);
}

class OperationScreen : public ui::MaintenanceScreen {
public:
  explicit OperationScreen(const ui::OpenContext& ctx)
      : MaintenanceScreen(*ui::findMaintenanceSpec("TFrmCadOper"), ctx), ctx_(ctx) {
    // Removal ends with its own success or failure message.
    QPushButton* del = button("&Excluir");
    del->disconnect(this);
    connect(del, &QPushButton::clicked, this, [this] { excluirOperacao(); });
    auto* print = new QPushButton("&Imprimir", this);
    connect(print, &QPushButton::clicked, this, [this] { imprimir(); });
    if (auto* box = qobject_cast<QBoxLayout*>(layout())) box->addWidget(print, 0, Qt::AlignRight);
  }

  void excluirOperacao() {
    removing_ = false;
    if (excluir()) ui::Mensagem("Operação realizada com sucesso!");
    else if (removing_) ui::Mensagem("Falha na operação!");  // the transaction was rolled back
  }

  // Every operation but 0, by module, dated with the server clock.
  void imprimir() {
    try {
      db::Database& db = ctx_.connections.main();
      auto rows = users::operationRows(db);
      report::VectorSource src(rows);
      report::preview(report::layout(users::operationsReport(data::DataServidor(db)), src), this);
    } catch (const std::exception& e) {
      ui::showError(QString::fromUtf8(e.what()), this);
    }
  }

protected:
  void beforeDelete(const ui::Record&) override { removing_ = true; }
  void onNew(ui::Record& v) override {
    v["OPER_COD"] = users::nextOperationCode(database());
    v["OPER_INTERIOR"] = "N";
    v["OPER_TIPO"] = "5";
  }
  QString changeText(const ui::Record&, const ui::Record& after, QChar) const override {
    return after.value("OPER_DESC").trimmed();
  }

private:
  ui::OpenContext ctx_;
  bool removing_ = false;  // the removal got past the question
};

void operations() {
  ui::MaintenanceSpec m;
  m.screenClass = "TFrmCadOper";
  m.caption = "Cadastro de Operações";
  m.table = "OPERACAO";
  m.logTable = "Operacao";
  m.keyColumns = {"OPER_COD"};
  m.fields = {
      {"OPER_COD", "Código:", 9, MaintenanceField::Kind::Integer, false, "Código da Operação deve ser preenchido!"},
      {"OPER_DESC", "Descrição:", 120, MaintenanceField::Kind::Text, false, "Descrição da Operação deve ser preenchida!"},
      {"OPER_PROGRAMA", "Programa:", 15, MaintenanceField::Kind::Text, true, "O nome do programa deve ser preenchido!"},
      {"OPER_TIPO", "Módulo:", 1, MaintenanceField::Kind::Text, false, "O Tipo de operação  deve ser preenchido!"},
      {"OPER_NIVELUSER", "Nível:", 1, MaintenanceField::Kind::Integer, false,
       "O Nível de acesso do usuário deve ser preenchido!"},
      {"OPER_INTERIOR", "Interior:", 1, MaintenanceField::Kind::Text, true}};
  m.browseScreen = "TFrmConOper";
  m.deleteQuestion = "Deseja realmente excluir o registro ?";
  m.queue = ui::QueueRule{"Operacao", {"oper_cod"}, "I", 1,
                          [](const ui::Record&, const data::Session&) { return std::optional<QString>(""); }};
  m.navigator = true;
  ui::registerMaintenance(m);
  ui::registerMaintenanceScreen<OperationScreen>("TFrmCadOper");

  ui::BrowseSpec b;
  b.screenClass = "TFrmConOper";
  b.caption = "Consulta de Operações";
  b.select = "select * from operacao where oper_cod <> 0";
  b.orderBy = "oper_cod";
  b.filters = {{"cod", "Código:", 9, " and oper_cod = :cod"},
               {"desc", "Descrição:", 40, " and oper_desc containing :desc"},
               {"prog", "Nome da entrada:", 15, " and oper_programa containing :prog", true},
               {"nivel", "Nível:", 1, " and oper_niveluser = :nivel"},
               {"tipo", "Módulo:", 1, " and oper_tipo = :tipo"}};
  b.columns = {{"OPER_COD", "Código", 8}, {"OPER_DESC", "Descrição", 40}, {"OPER_PROGRAMA", "Programa", 16},
               {"OPER_TIPO", "Módulo", 6}, {"OPER_NIVELUSER", "Nível", 6}, {"OPER_INTERIOR", "Interior", 6}};
  b.emptyMessage = "Nenhum dado foi encontrado!";
  b.keyColumn = "OPER_COD";
  b.runOnOpen = true;
  ui::registerBrowse(b);
}
}  // namespace

void registerUserScreens() {
  registerGrantScreen<users::AccountScreen>("TFrmCadUser");
  registerGrantScreen<users::PermissionScreen>("TFrmPermissao");
  accountBrowse();  // the picker of the account screen
  ui::ScreenRegistry::instance().add("TFrmConUser", [](const ui::OpenContext& ctx) {
    users::UserBrowseScreen s(ctx);
    s.exec();
  });
  operations();
}

}  // namespace shell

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
#include "ui/Application.h"
#include "ui/Dialogs.h"
#include "ui/Browse.h"
#include "ui/MaintenanceScreen.h"

#include <QPushButton>

namespace shell {

namespace {
using ui::MaintenanceField;

// The session's own grants are read again when a screen that changes grants closes.
template <class Screen>
void registerGrantScreen(const QString& screenClass) {
  // The factory is stored under screenClass. Each time that class is opened, it builds the screen
  // from the open context, runs it modally and then reloads the session's grants. The result of
  // exec is not looked at, so the reload happens after a cancel as well as after a save.
  ui::ScreenRegistry::instance().add(screenClass, [](const ui::OpenContext& ctx) {
    {
      // The braces end the screen's lifetime before the reload runs. If exec throws, the reload is
      // skipped.
      Screen s(ctx);
      s.exec();
    }
    users::reloadPermissions(ctx.connections.main(), ctx.session);
  });
}

// The visible-account rule as locked filters: the level floor always, the department for a
// centre secretariat, the login for a department secretariat.
std::vector<ui::BrowseFilter> accountFilters() {
  using Locked = std::optional<QString>;
  // Example: a level-3 session gets nivelmin locked to "3" and depto locked to its own department,
  // with login left open. A level-4 session gets nivelmin "4" and login locked to itself. In both
  // cases only accounts at the session's own level number or above are listed.
  return {
      {.key = "nivelmin", .label = "Nível mínimo:", .maxLength = 1, .condition = " and user_nivel >= :nivelmin",
       .locked = [](const data::Session& s) { return Locked(QString::number(s.nivelUsuario)); }},
      {.key = "login", .label = "Login:", .maxLength = 8, .condition = " and user_login = :login", .upper = true,
       .locked = [](const data::Session& s) { return s.nivelUsuario == 4 ? Locked(s.loginUsuario) : std::nullopt; }},
      // two words of the name, on one "Nome:" row of fields
      {.key = "nome1", .label = "Nome:", .maxLength = 20, .condition = " and user_nome containing :nome1"},
      {.key = "nome2", .label = "", .maxLength = 20, .condition = " and user_nome containing :nome2"},
      {.key = "centro", .label = "Centro:", .maxLength = 2, .condition = " and user_centro = :centro"},
      {.key = "depto", .label = "Departamento:", .maxLength = 4, .condition = " and user_depto = :depto",
       .locked = [](const data::Session& s) { return s.nivelUsuario == 3 ? Locked(s.deptoUsuario) : std::nullopt; }},
      {.key = "nivel", .label = "Nível:", .condition = " and user_nivel = :nivel",
       .options = {"", "0", "1", "2", "3", "4"}},  // empty: every level
  };
}

void accountBrowse() {
  ui::BrowseSpec b;
  b.screenClass = "TFrmConUser";
  b.caption = "Consulta de Usuários";
  // The "where 1 = 1" gives every filter condition, each of which starts with " and", a clause it
  // can follow in any combination.
  b.select = "select * from usuario where 1 = 1";
  b.orderBy = "user_nome";
  b.filters = accountFilters();
  b.columns = {{.name = "USER_LOGIN", .caption = "Login", .width = 10},
               {.name = "USER_NOME", .caption = "Nome", .width = 40},
               {.name = "USER_NIVEL", .caption = "Nível", .width = 5},
               {.name = "USER_CENTRO", .caption = "Centro", .width = 6},
               {.name = "USER_DEPTO", .caption = "Depto", .width = 6},
               {.name = "USER_ATIVO", .caption = "Ativo", .width = 5},
               {.name = "USER_DTULTLOG", .caption = "Último acesso", .width = 18}};
  b.emptyMessage = "Nenhum dado foi encontrado!";
  b.keyColumn = "USER_LOGIN";
  b.runOnOpen = true;
  ui::registerBrowse(b);
}

// Operations maintenance screen built on the spec registered as TFrmCadOper. findMaintenanceSpec
// is dereferenced without a check, so that spec must be registered before the screen is first
// opened; operations() registers it before it registers this class.
class OperationScreen : public ui::MaintenanceScreen {
public:
  explicit OperationScreen(const ui::OpenContext& ctx)
      : MaintenanceScreen(*ui::findMaintenanceSpec("TFrmCadOper"), ctx), ctx_(ctx) {
    // Removal ends with its own success or failure message.
    QPushButton* del = button("E&xcluir");
    // Cuts the base screen's connections from the delete button to this screen, so a click reaches
    // only excluirOperacao, which calls excluir itself and then reports the outcome.
    del->disconnect(this);
    connect(del, &QPushButton::clicked, this, [this] { excluirOperacao(); });
    // The print button is extra. It is enabled here and again on every state change (see
    // onStateChanged).
    QPushButton* print = addButton("&Imprimir");
    connect(print, &QPushButton::clicked, this, [this] { imprimir(); });
    print->setEnabled(true);
  }

  // removing_ is cleared first, and beforeDelete sets it once the removal gets past the question.
  // So excluir returning false with removing_ still false means the question was declined and no
  // message is shown. A false result with removing_ true means the write failed.
  void excluirOperacao() {
    removing_ = false;
    if (excluir()) ui::Mensagem("Operação realizada com sucesso!");
    else if (removing_) ui::Mensagem("Falha na operação!");  // the transaction was rolled back
  }

  // Every operation but 0, by module, dated with the server clock.
  void imprimir() {
    // Any exception while reading the rows, fetching the server date or building the preview is
    // shown in an error box, so it does not escape the button's click handler.
    try {
      db::Database& db = ctx_.connections.main();
      auto rows = users::operationRows(db);
      report::VectorSource src(rows);
      // The server date goes into the report definition. The layout is then filled from the rows
      // in memory and previewed with this screen as parent.
      report::preview(report::layout(users::operationsReport(data::DataServidor(db)), src), this);
    } catch (...) {
      ui::showError(ui::exceptionText(std::current_exception()), this);
    }
  }

protected:
  // The operations list prints in every state.
  void onStateChanged(State) override {
    // Runs after every state change, so the print button stays usable in browse, insert and edit
    // alike.
    if (QPushButton* print = button("&Imprimir")) print->setEnabled(true);
  }
  void beforeDelete(const ui::Record&) override { removing_ = true; }
  // A new operation gets the next code from nextOperationCode. Its defaults "N" and "5" are the
  // leading letters of the "N - Não" and "5 - Internet" choices.
  void onNew(ui::Record& v) override {
    v["OPER_COD"] = users::nextOperationCode(database());
    v["OPER_INTERIOR"] = "N";
    v["OPER_TIPO"] = "5";
  }
  // The log text of a change is just the new description, trimmed; the old values are not
  // compared.
  QString changeText(const ui::Record&, const ui::Record& after, QChar) const override {
    return after.value("OPER_DESC").trimmed();
  }
  // Campus installations receive a saved operation as type "1" whether it was inserted or
  // changed (they write it whole), and a removal as type "3".
  void afterWrite(data::WriteBracket& w, QChar op, const ui::Record&, const ui::Record& after) override {
    // The entry is built from the operation letter and the trimmed code of the saved row, and is
    // queued inside the same write bracket as the row.
    w.enqueue(users::operationQueueEntry(op, after.value("OPER_COD").trimmed()));
  }

private:
  // A copy of the open context, kept so imprimir can reach the main connection after construction.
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
  using Kind = MaintenanceField::Kind;
  m.fields = {
      {.column = "OPER_COD", .label = "Código:", .maxLength = 9, .kind = Kind::Integer,
       .requiredMessage = "Código da Operação deve ser preenchido!"},
      {.column = "OPER_DESC", .label = "Descrição:", .maxLength = 120,
       .requiredMessage = "Descrição da Operação deve ser preenchida!"},
      {.column = "OPER_PROGRAMA", .label = "Programa:", .maxLength = 15, .upper = true,
       .requiredMessage = "O nome do programa deve ser preenchido!"},
      {.column = "OPER_TIPO", .label = "Módulo:", .kind = Kind::Choice,
       .requiredMessage = "O Tipo de operação  deve ser preenchido!",
       .options = {"1 - Cadastro ", "2 - Tabelas", "3 - Consulta", "4 - Relatórios", "5 - Internet", "6 - Financeiro",
                   "7 - Bolsas/Prod.Científica", "8 - Não mostrar na consulta"}},
      {.column = "OPER_NIVELUSER", .label = "Nível:", .kind = Kind::Choice,
       .requiredMessage = "O Nível de acesso do usuário deve ser preenchido!",
       .options = {"0 - Adm. Sistema", "1 - Adm. Geral", "2 - Daven", "3 - Secretarias", "4 - Deptos"}},
      {.column = "OPER_INTERIOR", .label = "Rotina será acessada pelo interior:", .kind = Kind::Choice,
       .options = {"S - Sim", "N - Não"}}};
  m.browseScreen = "TFrmConOper";
  m.deleteQuestion = "Deseja realmente excluir o registro ?";
  // queued by the screen itself (see afterWrite)
  m.navigator = true;
  ui::registerMaintenance(m);
  // Must follow registerMaintenance above, because the OperationScreen constructor looks up this
  // spec by class name.
  ui::registerMaintenanceScreen<OperationScreen>("TFrmCadOper");

  ui::BrowseSpec b;
  b.screenClass = "TFrmConOper";
  b.caption = "Consulta de Operações";
  // Operation 0 is never listed. Every filter condition below is appended with " and".
  b.select = "select * from operacao where oper_cod <> 0";
  b.orderBy = "oper_cod";
  // The nivel and tipo filters take one character, the same leading digit that the maintenance
  // screen's Choice options start with.
  b.filters = {{.key = "cod", .label = "Código:", .maxLength = 9, .condition = " and oper_cod = :cod"},
               {.key = "desc", .label = "Descrição:", .maxLength = 40, .condition = " and oper_desc containing :desc"},
               {.key = "prog", .label = "Nome da entrada:", .maxLength = 15,
                .condition = " and oper_programa containing :prog", .upper = true},
               {.key = "nivel", .label = "Nível:", .maxLength = 1, .condition = " and oper_niveluser = :nivel"},
               {.key = "tipo", .label = "Módulo:", .maxLength = 1, .condition = " and oper_tipo = :tipo"}};
  b.columns = {{.name = "OPER_COD", .caption = "Código", .width = 8},
               {.name = "OPER_DESC", .caption = "Descrição", .width = 40},
               {.name = "OPER_PROGRAMA", .caption = "Programa", .width = 16},
               {.name = "OPER_TIPO", .caption = "Módulo", .width = 6},
               {.name = "OPER_NIVELUSER", .caption = "Nível", .width = 6},
               {.name = "OPER_INTERIOR", .caption = "Interior", .width = 6}};
  b.emptyMessage = "Nenhum dado foi encontrado!";
  b.keyColumn = "OPER_COD";
  b.runOnOpen = true;
  ui::registerBrowse(b);
}
}  // namespace

// Registers every screen of this group. accountBrowse must run before the TFrmConUser factory is
// first opened, because that factory dereferences findBrowseSpec("TFrmConUser") without a check.
void registerUserScreens() {
  registerGrantScreen<users::AccountScreen>("TFrmCadUser");
  registerGrantScreen<users::PermissionScreen>("TFrmPermissao");
  accountBrowse();  // the picker of the account screen
  // From the menu: the browse with its grant and course-list tabs; as a picker (the account
  // screen's "C&onsultar"): the accounts alone.
  ui::ScreenRegistry::instance().add("TFrmConUser", [](const ui::OpenContext& ctx) {
    // ctx.chosen decides between the plain account browse and the full user browse screen; both
    // run modally and return nothing.
    if (ctx.chosen) {
      ui::BrowseScreen b(*ui::findBrowseSpec("TFrmConUser"), ctx);
      b.exec();
      return;
    }
    users::UserBrowseScreen s(ctx);
    s.exec();
  });
  operations();
}

}  // namespace shell

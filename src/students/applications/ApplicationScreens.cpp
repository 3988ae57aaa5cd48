/*
 * Registers the application, production and author-lookup screens and builds the scientific
 * production browse with its printable list. The browse takes each filter condition from
 * production::listCondition. Its three print buttons share one report declaration whose rows come
 * from production::listRows. TFrmConAutor is registered as a small dispatcher that opens one of
 * two browses depending on the author type passed to it.
 */
#include "students/applications/ApplicationScreens.h"

#include "students/applications/ApplicationScreen.h"
#include "students/production/ProductionList.h"
#include "students/production/ProductionScreen.h"
#include "ui/Dialogs.h"
#include "ui/Report.h"

namespace students {

namespace {
const QString kNoProduction = QStringLiteral("Nenhuma produção foi selecionada !");

// "Relação de Produções Científicas": the browse's list with its filters, on the page and as a spreadsheet.
std::shared_ptr<const ui::ReportSpec> productionListReport() {
  // The static initializer builds the declaration on the first call only. Later calls, and so all
  // three prints, get the same shared ReportSpec.
  static const std::shared_ptr<const ui::ReportSpec> declared = [] {
    auto s = std::make_shared<ui::ReportSpec>();
    s->caption = "Relação de Produções Científicas";
    ui::ReportKind k;
    k.caption = s->caption;
    // The session argument is unused here: the rows depend only on the database and the report
    // values.
    k.readRows = [](db::Database& db, const ui::ReportValues& v, const data::Session&) {
      return production::listRows(db, v);
    };
    k.page = [](const ui::ReportValues&, const data::Session&) { return production::productionListDef(); };
    k.table = production::productionListColumns();
    k.tableTitle = "Produções Científicas";
    k.noRows = kNoProduction;
    s->kinds = {k};
    return s;
  }();
  return declared;
}
}  // namespace

ui::BrowseSpec productionBrowse() {
  ui::BrowseSpec b;
  b.screenClass = "TFrmConProdCient";
  b.caption = "Consulta de Produções Científicas";
  b.select = production::productionListSelect();
  b.orderBy = production::kProductionListOrder;
  // The conditions are the printed list's (production::listFilters), so both read the same rows.
  const auto cond = [](const char* key) { return production::listCondition(key); };
  b.filters = {
      {.key = "TITULO", .label = "Titulo", .maxLength = 60, .condition = cond("TITULO")},
      {.key = "TIPO", .label = "Tipo", .condition = cond("TIPO"), .options = {""},
       .optionsSql = "select tprod_cod || ' - ' || tprod_desc from tipoprod order by tprod_cod"},
      {.key = "COLAB", .label = "Colaboração", .condition = cond("COLAB"), .options = {""},
       .optionsSql = "select col_cod || ' - ' || col_descricao from colaboracao order by col_cod"},
      {.key = "DE", .label = "Período", .maxLength = 10, .condition = cond("DE"), .date = true},
      {.key = "ATE", .label = "até", .maxLength = 10, .condition = cond("ATE"), .date = true},
      {.key = "CPF", .label = "C.P.F", .maxLength = 14, .condition = cond("CPF")},
      {.key = "LOCAL", .label = "Local", .maxLength = 80, .condition = cond("LOCAL")},
      {.key = "NOME", .label = "Nome do Autor", .maxLength = 120, .condition = cond("NOME")},
  };
  b.columns = {{"NOME", "Nome do Autor", 35}, {"PC_CPF", "C.P.F", 12},       {"PC_DATA", "Data", 10},
               {"PC_LOCAL", "Local", 25},     {"COL_DESCRICAO", "Colaboração", 15}, {"TPROD_DESC", "Tipo", 15},
               {"PC_TITULO", "Titulo", 40}};
  b.emptyMessage = kNoProduction;
  b.statusText = "Gerando a Consulta ... ";
  b.keyColumn = "PC_CPF";
  b.focusOnEmpty = "NOME";
  b.currentRowMemo = "PC_TITULO";
  using Output = ui::BrowsePrint::Output;
  // The three prints differ only in caption and output kind: on-screen preview, PDF file, or table
  // output for Excel.
  b.prints = {{"&Visualizar", productionListReport(), 0, Output::Preview},
              {"Gerar &PDF", productionListReport(), 0, Output::Pdf, "Gerar PDF"},
              {"Gerar E&xcel", productionListReport(), 0, Output::Table, "Gerar Excel"}};
  return b;
}

void registerApplicationScreens() {
  ui::registerScreen<applications::ApplicationScreen>("TFrmCadInsc");
  ui::registerScreen<production::ProductionScreen>("TFrmCadProdCient");
  ui::registerBrowse(productionBrowse());
  // The author's "...": the professor browse for a professor, the student browse for a student.
  ui::ScreenRegistry::instance().add("TFrmConAutor", [](const ui::OpenContext& ctx) {
    ui::OpenContext c = ctx;
    // Only tipo A selects TFrmConAcd, and any other value, empty included, opens TFrmConDoc. The
    // copied context has its arguments cleared, so the target browse opens without the author's
    // tipo.
    const QString screen = ctx.args.value("tipo").toString() == "A" ? "TFrmConAcd" : "TFrmConDoc";
    c.args = {};
    // When open reports that it could not open the screen, the user gets the kNotAvailable
    // message.
    if (!ui::ScreenRegistry::instance().open(screen, c)) ui::Mensagem(ui::kNotAvailable);
  });
}

}  // namespace students

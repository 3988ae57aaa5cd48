#include "students/applications/ApplicationScreens.h"

#include "report/Error.h"
#include "report/Preview.h"
#include "report/Render.h"
#include "students/applications/ApplicationScreen.h"
#include "students/production/ProductionList.h"
#include "students/production/ProductionScreen.h"
#include "ui/Dialogs.h"

#include <QFileDialog>

namespace students {

namespace {
const QString kNoProduction = QStringLiteral("Nenhuma produção foi selecionada !");

// Writes the list to a file the clerk names.
void saveList(ui::BrowseScreen& b, const QString& caption, const QString& filter, bool pdf) {
  const QString path = QFileDialog::getSaveFileName(&b, caption, QString(), filter, nullptr,
                                                    QFileDialog::DontUseNativeDialog);
  if (path.isEmpty()) return;
  printProductionList(b, pdf ? path : QString(), pdf ? QString() : path);
}
}  // namespace

void printProductionList(ui::BrowseScreen& browse, const QString& pdfPath, const QString& xlsxPath) {
  const auto rows = production::reportRows(browse.allRows());
  if (rows.empty()) return ui::Mensagem(kNoProduction);
  try {
    if (!xlsxPath.isEmpty()) return production::exportProductionList(rows, xlsxPath);
    const report::Document doc = production::productionListDocument(rows);
    if (pdfPath.isEmpty()) report::preview(doc, &browse);
    else report::writePdf(doc, pdfPath);
  } catch (const report::Error& e) {
    ui::showError(e.text(), &browse);
  }
}

ui::BrowseSpec productionBrowse() {
  ui::BrowseSpec b;
  b.screenClass = "TFrmConProdCient";
  b.caption = "Consulta de Produções Científicas";
  b.select = production::productionListSelect();
  b.orderBy = production::kProductionListOrder;
  b.filters = {
      {.key = "TITULO", .label = "Titulo", .maxLength = 60, .condition = " and pc_titulo containing :TITULO"},
      {.key = "TIPO", .label = "Tipo", .condition = " and pc_tipo = :TIPO", .options = {""},
       .optionsSql = "select tprod_cod || ' - ' || tprod_desc from tipoprod order by tprod_cod"},
      {.key = "COLAB", .label = "Colaboração", .condition = " and pc_colaboracao = :COLAB", .options = {""},
       .optionsSql = "select col_cod || ' - ' || col_descricao from colaboracao order by col_cod"},
      {.key = "DE", .label = "Período", .maxLength = 10, .condition = " and pc_data >= :DE", .date = true},
      {.key = "ATE", .label = "até", .maxLength = 10, .condition = " and pc_data <= :ATE", .date = true},
      // The CPF typed with its mask finds the stored digits.
      {.key = "CPF", .label = "C.P.F", .maxLength = 14,
       .condition = " and pc_cpf = replace(replace(cast(:CPF as varchar(14)), '.', ''), '-', '')"},
      {.key = "LOCAL", .label = "Local", .maxLength = 80, .condition = " and pc_local = :LOCAL"},
      {.key = "NOME", .label = "Nome do Autor", .maxLength = 120, .condition = " and nome containing :NOME"},
  };
  b.columns = {{"NOME", "Nome do Autor", 35}, {"PC_CPF", "C.P.F", 12},       {"PC_DATA", "Data", 10},
               {"PC_LOCAL", "Local", 25},     {"COL_DESCRICAO", "Colaboração", 15}, {"TPROD_DESC", "Tipo", 15},
               {"PC_TITULO", "Titulo", 40}};
  b.emptyMessage = kNoProduction;
  b.statusText = "Gerando a Consulta ... ";
  b.keyColumn = "PC_CPF";
  b.focusOnEmpty = "NOME";
  b.currentRowMemo = "PC_TITULO";
  b.commands = {
      {"&Visualizar", [](ui::BrowseScreen& s, const ui::OpenContext&) { printProductionList(s); }},
      {"Gerar &PDF",
       [](ui::BrowseScreen& s, const ui::OpenContext&) { saveList(s, "Gerar PDF", "PDF (*.pdf)", true); }},
      {"Gerar E&xcel",
       [](ui::BrowseScreen& s, const ui::OpenContext&) { saveList(s, "Gerar Excel", "Planilha (*.xlsx)", false); }},
  };
  return b;
}

void registerApplicationScreens() {
  ui::registerScreen<applications::ApplicationScreen>("TFrmCadInsc");
  ui::registerScreen<production::ProductionScreen>("TFrmCadProdCient");
  ui::registerBrowse(productionBrowse());
  // The author's "...": the professor browse for a professor, the student browse for a student.
  ui::ScreenRegistry::instance().add("TFrmConAutor", [](const ui::OpenContext& ctx) {
    ui::OpenContext c = ctx;
    const QString screen = ctx.args.value("tipo").toString() == "A" ? "TFrmConAcd" : "TFrmConDoc";
    c.args = {};
    if (!ui::ScreenRegistry::instance().open(screen, c)) ui::Mensagem(ui::kNotAvailable);
  });
}

}  // namespace students

/*
 * Lists scientific productions with their author, either a student or a teacher. listRows builds
 * one query from the filters that have a typed value, and reportRows turns the result into report
 * rows. Those rows feed either the printed layout of productionListDef, grouped by author CPF with
 * a count per author, or an xlsx export using productionListColumns.
 */
#include "students/production/ProductionList.h"

#include "report/Layout.h"
#include "report/ReportDef.h"
#include "report/TableExport.h"

#include "db/Query.h"

#include <QDate>

namespace students::production {

// The two branches join the author as a student ('A', through academic by at_rgacpf) or as a
// teacher ('D', through docente by pc_cpf). Both cast the name to one domain so the union columns
// agree. The outer select lets filters test the alias nome, and "where 1 = 1" lets every filter
// begin with " and".
QString productionListSelect() {
  const QString columns =
      "p.pc_cod, p.pc_cpf, p.pc_tipo, p.pc_titulo, p.pc_local, p.pc_data, p.pc_colaboracao, c.col_descricao, "
      "t.tprod_desc, au.at_docdisc, au.at_rgacpf";
  return "select * from ("
         "select " + columns + ", cast(a.acd_nome as d_nome_120) as nome "
         "from prodcient p join colaboracao c on c.col_cod = p.pc_colaboracao "
         "join tipoprod t on t.tprod_cod = p.pc_tipo join autor au on au.at_cpf = p.pc_cpf "
         "join academic a on a.acd_rga = au.at_rgacpf where au.at_docdisc = 'A' "
         "union all "
         "select " + columns + ", cast(d.doc_nome as d_nome_120) as nome "
         "from prodcient p join colaboracao c on c.col_cod = p.pc_colaboracao "
         "join tipoprod t on t.tprod_cod = p.pc_tipo join autor au on au.at_cpf = p.pc_cpf "
         "join docente d on d.doc_cpf = p.pc_cpf where au.at_docdisc = 'D'"
         ") x where 1 = 1";
}

namespace {
QString cpfText(const QString& cpf) {
  const QString c = cpf.trimmed();
  // Only 11 characters are masked: "12345678901" becomes "123.456.789-01". Any other length is
  // returned trimmed as it is.
  if (c.size() != 11) return c;
  return c.left(3) + "." + c.mid(3, 3) + "." + c.mid(6, 3) + "-" + c.right(2);
}
}  // namespace

const std::vector<ListFilter>& listFilters() {
  static const std::vector<ListFilter> filters = {
      {"TITULO", " and pc_titulo containing :TITULO"},
      {"TIPO", " and pc_tipo = :TIPO"},
      {"COLAB", " and pc_colaboracao = :COLAB"},
      {"DE", " and pc_data >= :DE", true},
      {"ATE", " and pc_data <= :ATE", true},
      // The CPF typed with its mask finds the stored digits.
      {"CPF", " and pc_cpf = replace(replace(cast(:CPF as varchar(14)), '.', ''), '-', '')"},
      {"LOCAL", " and pc_local = :LOCAL"},
      {"NOME", " and nome containing :NOME"},
  };
  return filters;
}

QString listCondition(const QString& key) {
  for (const ListFilter& f : listFilters())
    if (f.key == key) return f.condition;
  // An unknown key gives an empty condition.
  return {};
}

std::vector<report::Row> listRows(db::Database& db, const QMap<QString, QString>& values) {
  QString sql = productionListSelect();
  // The SQL conditions and the bindings walk the same list with the same emptiness test, so every
  // placeholder in the query gets a value. Filters marked date are parsed as dd/MM/yyyy before
  // binding.
  for (const ListFilter& f : listFilters())
    if (!values.value(f.key).isEmpty()) sql += f.condition;
  db::Query q(db, sql + " order by " + kProductionListOrder);
  q.readOnly();
  for (const ListFilter& f : listFilters()) {
    const QString v = values.value(f.key);
    if (v.isEmpty()) continue;
    if (f.date) q.bind(f.key, QDate::fromString(v, "dd/MM/yyyy"));
    else q.bind(f.key, v);
  }
  std::vector<db::Row> rows;
  for (const db::Row& r : q) rows.push_back(r);
  return reportRows(rows);
}

std::vector<report::Row> reportRows(const std::vector<db::Row>& rows) {
  std::vector<report::Row> out;
  out.reserve(rows.size());
  for (const db::Row& r : rows) {
    report::Row row;
    row["NOME"] = r["NOME"].trimmed();
    // PC_CPF keeps the raw digits for grouping and export, while CPF is the masked text for print.
    // PC_DATA stays a date for export, and DATA is its text for print.
    row["PC_CPF"] = r["PC_CPF"].trimmed();
    row["CPF"] = cpfText(r["PC_CPF"].text());
    row["PC_DATA"] = r["PC_DATA"].date();
    row["DATA"] = r["PC_DATA"].date().toString("dd/MM/yyyy");
    row["PC_LOCAL"] = r["PC_LOCAL"].trimmed();
    row["COL_DESCRICAO"] = r["COL_DESCRICAO"].trimmed();
    row["TPROD_DESC"] = r["TPROD_DESC"].trimmed();
    row["PC_TITULO"] = r["PC_TITULO"].text().trimmed();
    out.push_back(row);
  }
  return out;
}

report::Document productionListDocument(const std::vector<report::Row>& rows) {
  report::VectorSource source(rows);
  return report::layout(productionListDef(), source);
}

report::ReportDef productionListDef() {
  using report::Text;
  using report::Value;
  report::ReportDef def;
  def.title = "Relação de Produções Científicas";
  def.page.size = QPageSize(QPageSize::Letter);
  def.page.orientation = QPageLayout::Portrait;
  const report::Font title{.size = 12, .bold = true};
  const report::Font bold{.bold = true};
  def.pageHeader.height = 16;
  def.pageHeader.items = {
      Text{.at = {0, 0, 185, 7}, .value = Value::literal(def.title), .font = title, .align = Qt::AlignHCenter | Qt::AlignVCenter},
      Text{.at = {135, 7, 50, 5}, .value = Value::literal("Página {page} de {pages}"), .align = Qt::AlignRight | Qt::AlignVCenter},
      report::Line{.from = {0, 14}, .to = {185, 14}}};
  def.columnTitles.height = 6;
  def.columnTitles.items = {Text{.at = {0, 0, 20, 5}, .value = Value::literal("Data"), .font = bold},
                            Text{.at = {21, 0, 45, 5}, .value = Value::literal("Local"), .font = bold},
                            Text{.at = {67, 0, 35, 5}, .value = Value::literal("Colaboração"), .font = bold},
                            Text{.at = {103, 0, 30, 5}, .value = Value::literal("Tipo"), .font = bold},
                            Text{.at = {134, 0, 51, 5}, .value = Value::literal("Título"), .font = bold}};
  report::Group author;
  // The group follows PC_CPF, and its footer counts the detail rows of the current group.
  author.column = "PC_CPF";
  author.header.height = 8;
  author.header.items = {Text{.at = {0, 1, 12, 5}, .value = Value::literal("Nome:"), .font = bold},
                         Text{.at = {12, 1, 115, 5}, .value = Value::column("NOME")},
                         Text{.at = {130, 1, 15, 5}, .value = Value::literal("C.P.F :"), .font = bold},
                         Text{.at = {145, 1, 40, 5}, .value = Value::column("CPF")}};
  author.footer.height = 8;
  author.footer.items = {Text{.at = {0, 1, 40, 5}, .value = Value::literal("Total de Produções:"), .font = bold},
                         Text{.at = {40, 1, 20, 5}, .value = Value::count(report::Scope::group(0))},
                         report::Line{.from = {0, 7}, .to = {185, 7}}};
  def.groups.push_back(author);
  def.detail.height = 5;
  def.detail.items = {Text{.at = {0, 0, 20, 5}, .value = Value::column("DATA")},
                      Text{.at = {21, 0, 45, 5}, .value = Value::column("PC_LOCAL"), .wrap = true},
                      Text{.at = {67, 0, 35, 5}, .value = Value::column("COL_DESCRICAO"), .wrap = true},
                      Text{.at = {103, 0, 30, 5}, .value = Value::column("TPROD_DESC"), .wrap = true},
                      Text{.at = {134, 0, 51, 5}, .value = Value::column("PC_TITULO"), .wrap = true}};
  return def;
}

void exportProductionList(const std::vector<report::Row>& rows, const QString& xlsxPath) {
  report::VectorSource source(rows);
  report::exportXlsx(productionListColumns(), source, xlsxPath, "Produções Científicas");
}

std::vector<report::Column> productionListColumns() {
  // The CPF, local and title columns are marked as text.
  return {
      {"Nome", "NOME"},
      {"C.P.F", "PC_CPF", report::ColumnKind::Text},
      {"Data", "PC_DATA"},
      {"Local", "PC_LOCAL", report::ColumnKind::Text},
      {"Colaboração", "COL_DESCRICAO"},
      {"Tipo", "TPROD_DESC"},
      {"Título", "PC_TITULO", report::ColumnKind::Text}};
}

}  // namespace students::production

#pragma once
// The report screen shape: parameters (the batch shape's fields), a list of kinds, and buttons that
// check the filled parameters, read one statement's rows and preview, print or save them.
//
// A report screen is a declaration:
//   ReportSpec s;
//   s.screenClass = "TFrmRelAln"; s.caption = "Relatório de Alunos";
//   s.fields = {{.key = "curso", .label = "Curso", .maxLength = 8, .lookupScreen = "TFrmConCurso", ...},
//               {.key = "rga", .label = "RGA", .mask = Mask::Rga}};
//   s.kinds = {{.caption = "&1.Relação de Alunos por Curso",
//               .fields = {"curso", "rga"},
//               .checks = {{.fields = {"curso"}, .message = "Informe o curso!"}},
//               .rows = {.select = "select ... from academic, curso where cur_cod = acd_curso",
//                        .scope = data::ScopeColumns{},
//                        .conditions = {{"curso", " and acd_curso = :curso"}, {"rga", " and acd_rga = :rga"}},
//                        .tail = "order by acd_nome"},
//               .page = [](const ReportValues&, const data::Session&) { return report::listing({...}); },
//               .table = {{"RGA", "ACD_RGA"}, {"Nome", "ACD_NOME"}},
//               .noRows = "Nenhum Aluno foi Selecionado !"}};
//   registerReport(s);
//
// What a run does is headless (`ReportRun`): the kind's checks in order (the first that fails
// refuses with its message and the field that gets the cursor), one statement from the fixed base,
// the session's scope and one bound condition per filled filter, its rows (counted into the
// progress, stopped by a cancel), the kind's message when there are none, and the document, table
// or filled template. The screen (`ReportScreen`) is a batch screen of the fields with the kind
// chooser and the buttons; it shows "Gerando o Relatório..." while a run goes on.
#include "data/Scope.h"
#include "report/Document.h"
#include "report/ReportDef.h"
#include "report/RowSource.h"
#include "report/TableExport.h"
#include "ui/Batch.h"

#include <QMap>
#include <optional>

class QCheckBox;

namespace ui {

// The fields' texts by key, as BatchScreen::value reads them.
using ReportValues = QMap<QString, QString>;

// One check before a run. Refused when the field (or every field of `fields`, with `any`) is
// empty, or when `refuses` says so; the message is shown and `focus` (default: the first empty
// field) gets the cursor.
struct ReportCheck {
  QStringList fields;
  QString message;
  bool any = false;  // one of the fields filled is enough ("Escolha o RGA, o Curso e/ou Disciplina!")
  QString focus;
  std::function<bool(const ReportValues&)> refuses;  // a check of its own instead of "filled"
};

// The rows of a kind: a fixed base, the scope, one condition per filled filter, the tail.
struct ReportRows {
  QString select;  // ends in a where clause; its :names are fields (bound, null when empty)
  std::optional<data::ScopeColumns> scope;
  // Appended in this order, each only when its field is filled: {"rga", " and acd_rga = :rga"}.
  std::vector<std::pair<QString, QString>> conditions;
  QString tail;  // "group by ... order by ...", appended as written
};

// The statement of a run: its text and what is bound to it (never pasted into the text).
struct ReportQuery {
  QString sql;
  std::vector<std::pair<QString, db::Value>> binds;
  std::vector<std::pair<QString, QStringList>> lists;
  void bindTo(db::Query& q) const;
  // Runs the statement read-only and returns its rows (texts trimmed, decimals as numbers);
  // `onRow` is told each row's count as it is read (it may stop the run by throwing).
  std::vector<report::Row> read(db::Database& db, const std::function<void(int)>& onRow = {}) const;
};

struct ReportKind {
  QString caption;     // the item as the kind list shows it
  QStringList fields;  // the fields it uses (empty: all); the others are cleared and disabled
  std::vector<ReportCheck> checks;
  ReportRows rows;
  // Rows of its own instead of `rows` (a procedure, figures added up per student); may refuse.
  std::function<std::vector<report::Row>(db::Database&, const ReportValues&, const data::Session&)> readRows;
  // What it produces, any of them: a page-engine report, a table (xlsx/csv), a filled .docx.
  std::function<report::ReportDef(const ReportValues&, const data::Session&)> page;
  std::vector<report::Column> table;
  QString tableTitle;  // the sheet's title (empty: the kind's caption without "&")
  QString docxTemplate;
  std::function<QMap<QString, QString>(const ReportValues&, const std::vector<report::Row>&)> docxValues;
  QString noRows = QStringLiteral("Nenhum dado foi encontrado!");
  QString suggestedName;  // the file name the save dialog suggests, without extension
};

struct ReportSpec {
  QString screenClass;
  QString caption;
  bool captionFromMenu = false;
  std::vector<BatchField> fields;
  std::vector<ReportKind> kinds;
  // The kind chooser: a radio group titled `kindLabel`, or a drop-down field with the key `kindKey`.
  QString kindLabel = QStringLiteral("Tipo de Relatório");
  QString kindKey = QStringLiteral("tipo");
  bool kindDropDown = false;
  QString previewButton = QStringLiteral("&Visualizar");
  QString excelButton;  // "&Excel": shown when a kind has a table, enabled for those kinds
  QString printButton;  // "&Imprimir": straight to the printer (empty: none)
  QString pdfButton;    // saves the report as PDF (empty: none)
  QString running = QStringLiteral("Gerando o Relatório...");
  std::function<void(BatchScreen&)> onOpen;
};

// A run stopped by the clerk: nothing is shown and no file is left.
struct ReportCancelled : std::runtime_error {
  ReportCancelled() : std::runtime_error("cancelled") {}
};

// What a run reports while it reads and writes, and asks whether to stop.
struct ReportControl {
  data::Progress progress;
  std::function<bool()> cancelled;
};

// The headless run of a report screen's kind.
class ReportRun {
public:
  ReportRun(const ReportSpec& decl, const data::Session& session) : decl_(decl), session_(session) {}

  const ReportKind& kind(int index) const;
  // Throws Refusal for the first check of the kind that fails (and for a typed value that is
  // none, e.g. an impossible date).
  void check(int kind, const ReportValues& values) const;
  // The statement of the kind's rows with these values (no check).
  ReportQuery query(int kind, const ReportValues& values) const;
  // Checks, reads the rows (texts trimmed) and refuses with the kind's message when there are none.
  std::vector<report::Row> rows(db::Database& db, int kind, const ReportValues& values,
                                const ReportControl& control = {}) const;
  report::Document document(int kind, const ReportValues& values, const std::vector<report::Row>& rows,
                            const ReportControl& control = {}) const;
  // Writes the document as PDF; a stopped or failed run leaves no file (an older one stays).
  void writePdf(const report::Document& doc, const QString& path) const;
  // The kind's table as .xlsx, or as CSV when the path ends in ".csv".
  void writeTable(int kind, const std::vector<report::Row>& rows, const QString& path,
                  const ReportControl& control = {}) const;
  // The kind's template filled; the placeholders left without a value.
  QStringList writeDocx(int kind, const ReportValues& values, const std::vector<report::Row>& rows,
                        const QString& path) const;

private:
  const BatchField* field(const QString& key) const;
  const ReportSpec& decl_;
  const data::Session& session_;
};

// The report screen: the fields, the kind chooser, the buttons and a progress bar with "Cancelar".
class ReportScreen : public BatchScreen {
  Q_OBJECT
public:
  enum class Output { Preview, Print, Pdf, Table, Docx };
  ReportScreen(const ReportSpec& decl, const OpenContext& ctx);

  int kindIndex() const;
  void setKind(int index);
  ReportValues values() const;
  // Runs the chosen kind as the buttons do. With a path the file is written there without the
  // save dialog. Refusals and the no-rows message are shown; false when nothing was produced.
  bool run(Output output, const QString& path = {});
  QPushButton* cancelButton() const { return cancelRunButton(); }
  const ReportSpec& reportSpec() const { return report_; }

  // Asks where to save: the save dialog with the suggested name and "Abrir o arquivo após gravar";
  // empty when the clerk gives up.
  QString chooseFile(const QString& suggested, const QStringList& filters);

private:
  static BatchSpec batchOf(const ReportSpec& decl);
  void kindChosen();
  const ReportSpec report_;
  bool cancelled_ = false;
  bool running_ = false;
  bool openAfter_ = false;
};

void registerReport(const ReportSpec& decl);
const ReportSpec* findReportSpec(const QString& screenClass);

}  // namespace ui

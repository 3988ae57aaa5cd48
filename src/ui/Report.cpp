/*
 * Keeps report declarations by screen class and runs them as batch screens. ReportRun checks the
 * clerk's values against the chosen kind, builds the kind's SQL and binds, and reads the rows. It
 * then lays out a printed document or writes a PDF, CSV, spreadsheet or Word file. ReportScreen
 * turns the declaration into a batch screen with a kind chooser, the declared fields and one
 * action per declared button. Its run reads the rows on a worker, produces the chosen output and
 * drives the progress bar and cancel button, resetting them on every way out.
 */
#include "ui/Report.h"

#include "db/Query.h"
#include "report/DocxTemplate.h"
#include "report/Layout.h"
#include "report/Preview.h"
#include "report/Render.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>
#include <variant>

namespace ui {

namespace {

// The function-local static is built on first use. registerReport fills it and findReportSpec and
// the screen opener read from it.
QHash<QString, ReportSpec>& reportSpecs() {
  static QHash<QString, ReportSpec> s;
  return s;
}

// A missing key reads as an empty string, so absent, empty and whitespace-only values all count as
// not filled.
bool filled(const ReportValues& v, const QString& key) { return !v.value(key).trimmed().isEmpty(); }

// A null becomes an invalid QVariant and text is trimmed. A decimal is handed to the report as a
// double; every other type goes through toVariant.
QVariant cellOf(const db::Value& v) {
  if (v.isNull()) return {};
  const auto& st = v.storage();
  if (std::holds_alternative<QString>(st)) return std::get<QString>(st).trimmed();
  if (std::holds_alternative<db::Decimal>(st)) return v.toDouble();
  return v.toVariant();
}

// Reports each row and stops when asked.
void step(const ReportControl& c, const QString& what, int done, int total) {
  // The cancel check runs on every call, even when no progress is reported. With an unknown total
  // (0), progress is reported every 50 rows. With a known total it is reported every total/100
  // rows and on the last one: 250 rows report at 2, 4 … 250, while 50 rows give max(1, 0) = 1 and
  // report every row.
  if (c.cancelled && c.cancelled()) throw ReportCancelled();
  if (c.progress && (total <= 0 ? done % 50 == 0 : (done % std::max(1, total / 100) == 0 || done == total)))
    c.progress(what, done, total);
}

// Rows handed out one by one, counted into the progress.
class CountedSource : public report::RowSource {
public:
  // Keeps references to the rows and the control, so it must not outlive them. In document and
  // writeTable it is a local of the call, and both referents outlive it.
  CountedSource(const std::vector<report::Row>& rows, const ReportControl& c, QString what)
      : rows_(rows), c_(c), what_(std::move(what)) {}
  bool next(report::Row& row) override {
    if (pos_ >= rows_.size()) return false;
    // pos_ is advanced before step, so the count is 1-based: the first row reports done = 1 and
    // the last reports done == total.
    row = rows_[pos_++];
    step(c_, what_, int(pos_), int(rows_.size()));
    return true;
  }

private:
  const std::vector<report::Row>& rows_;
  const ReportControl& c_;
  QString what_;
  size_t pos_ = 0;
};

// A file written beside its final name and moved there only when complete.
QString partialName(const QString& path) { return path + QStringLiteral(".parcial"); }

}  // namespace

void ReportQuery::bindTo(db::Query& q) const {
  for (const auto& [name, list] : lists) q.bindList(name, list);
  for (const auto& [name, value] : binds) q.bind(name, value);
}

// Each column is copied by its name through cellOf. onRow gets the count of rows read so far,
// since the total is unknown while reading.
std::vector<report::Row> ReportQuery::read(db::Database& db, const std::function<void(int)>& onRow) const {
  std::vector<report::Row> out;
  db::Query q(db, sql);
  q.readOnly();
  bindTo(q);
  q.exec();
  while (q.next()) {
    const db::Row& r = q.row();
    report::Row row;
    const QStringList& names = r.names();
    for (int i = 0; i < names.size(); ++i) row.insert(names[i], cellOf(r[i]));
    out.push_back(std::move(row));
    if (onRow) onRow(int(out.size()));
  }
  return out;
}

const ReportKind& ReportRun::kind(int index) const {
  // Covers both the -1 of an unset chooser and an index past the declared kinds.
  if (index < 0 || size_t(index) >= decl_.kinds.size()) throw Refusal(QStringLiteral("Escolha o tipo de relatório!"));
  return decl_.kinds[size_t(index)];
}

const BatchField* ReportRun::field(const QString& key) const {
  for (const BatchField& f : decl_.fields)
    if (f.key.compare(key, Qt::CaseInsensitive) == 0) return &f;
  return nullptr;
}

// A check with a refuses predicate decides alone. Otherwise the filled fields are counted: with
// any, the check refuses only when none is filled; without it, it refuses when one is missing.
// Focus goes to the check's own field, else the first empty one, else the first listed. Example:
// fields {A, B}, not any, only A filled gives present 1 < 2, so the refusal focuses B.
void ReportRun::check(int index, const ReportValues& values) const {
  const ReportKind& k = kind(index);
  for (const ReportCheck& c : k.checks) {
    QString empty;
    bool refused = false;
    if (c.refuses) {
      refused = c.refuses(values);
    } else {
      int present = 0;
      for (const QString& f : c.fields) {
        if (filled(values, f)) ++present;
        else if (empty.isEmpty()) empty = f;
      }
      refused = c.any ? present == 0 : present < c.fields.size();
    }
    if (refused) {
      const QString focus = !c.focus.isEmpty() ? c.focus : !empty.isEmpty() ? empty : c.fields.value(0);
      throw Refusal(c.message, focus);
    }
  }
  // A typed value that is none (an impossible date) is refused before anything runs.
  for (const BatchField& f : decl_.fields) typedFieldValue(f, values.value(f.key).trimmed());
}

// The SQL is built in this order: select, the session scope, then each condition whose key field
// is filled (in declared order), then the tail after a space. Every parameter then left in the
// final text gets a bind.
ReportQuery ReportRun::query(int index, const ReportValues& values) const {
  const ReportKind& k = kind(index);
  const ReportRows& r = k.rows;
  ReportQuery q;
  q.sql = r.select;
  if (r.scope) {
    const data::Scope scope(session_, *r.scope);
    q.sql += scope.sql();
    for (const auto& [name, v] : scope.values()) q.binds.emplace_back(name, v);
    q.lists = scope.lists();
  }
  for (const auto& [key, condition] : r.conditions)
    if (filled(values, key)) q.sql += condition;
  if (!r.tail.isEmpty()) q.sql += QLatin1Char(' ') + r.tail;
  for (const QString& name : parameterNames(q.sql)) {
    // scope_ parameters were already bound from the scope's own values above.
    if (name.startsWith(QLatin1String("scope_"))) continue;
    // The exact parameter name is tried first, then its lower-case form. A declared field gives a
    // typed value; an undeclared empty text binds null.
    const QString text = values.value(name, values.value(name.toLower())).trimmed();
    const BatchField* f = field(name);
    q.binds.emplace_back(name, f ? typedFieldValue(*f, text) : (text.isEmpty() ? db::Value() : db::Value(text)));
  }
  return q;
}

std::vector<report::Row> ReportRun::rows(db::Database& db, int index, const ReportValues& values,
                                         const ReportControl& control) const {
  // The checks run before any database work, so a refusal never leaves a statement half-run.
  check(index, values);
  const ReportKind& k = kind(index);
  std::vector<report::Row> out;
  if (k.readRows) {
    out = k.readRows(db, values, session_);
  } else {
    out = query(index, values).read(db, [&](int done) { step(control, QString(), done, 0); });
  }
  // This check also covers readRows, which does not go through step.
  if (control.cancelled && control.cancelled()) throw ReportCancelled();
  // An empty result is a refusal with the kind's own text, not an empty report.
  if (out.empty()) throw Refusal(k.noRows);
  return out;
}

report::Document ReportRun::document(int index, const ReportValues& values, const std::vector<report::Row>& rows,
                                     const ReportControl& control) const {
  const ReportKind& k = kind(index);
  if (!k.page) throw report::Error(QStringLiteral("Este relatório não tem página impressa."));
  CountedSource src(rows, control, QString());
  // Layout pulls rows through CountedSource, so the control's cancel can throw ReportCancelled in
  // the middle of a layout.
  return report::layout(k.page(values, session_), src);
}

// The PDF is written under path + ".parcial". If that fails, the partial file is removed and the
// error rethrown, leaving the existing file untouched. Only after a complete write is the old file
// removed and the partial one renamed into place.
void ReportRun::writePdf(const report::Document& doc, const QString& path) const {
  const QString part = partialName(path);
  try {
    report::writePdf(doc, part);
  } catch (...) {
    QFile::remove(part);
    throw;
  }
  QFile::remove(path);
  if (!QFile::rename(part, path)) {
    QFile::remove(part);
    throw report::Error(QStringLiteral("Não foi possível gravar o arquivo %1.").arg(path));
  }
}

void ReportRun::writeTable(int index, const std::vector<report::Row>& rows, const QString& path,
                           const ReportControl& control) const {
  const ReportKind& k = kind(index);
  CountedSource src(rows, control, QString());
  // The extension is matched without case. Anything other than .csv is written as a spreadsheet
  // straight to the path, titled with tableTitle or the caption without '&' ("&Alunos" gives
  // "Alunos").
  if (path.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive)) {
    const QString part = partialName(path);
    try {
      report::exportCsv(k.table, src, part);
    } catch (...) {
      QFile::remove(part);
      throw;
    }
    QFile::remove(path);
    if (!QFile::rename(part, path)) {
      QFile::remove(part);
      throw report::Error(QStringLiteral("Não foi possível gravar o arquivo %1.").arg(path));
    }
    return;
  }
  report::exportXlsx(k.table, src, path, k.tableTitle.isEmpty() ? QString(k.caption).remove('&') : k.tableTitle);
}

QStringList ReportRun::writeDocx(int index, const ReportValues& values, const std::vector<report::Row>& rows,
                                 const QString& path) const {
  const ReportKind& k = kind(index);
  // Without docxValues the template is filled from an empty map. The returned list is the
  // template's missing names.
  return report::fillDocxTemplate(k.docxTemplate, path, k.docxValues ? k.docxValues(values, rows) : QMap<QString, QString>{})
      .missing;
}

BatchSpec ReportScreen::batchOf(const ReportSpec& decl) {
  BatchSpec b;
  b.screenClass = decl.screenClass;
  b.caption = decl.caption;
  b.captionFromMenu = decl.captionFromMenu;
  b.onOpen = decl.onOpen;
  QStringList captions;
  for (const ReportKind& k : decl.kinds) captions << k.caption;
  // The chooser's options are the kinds' captions in declared order, so its index is the kind
  // index. kindChosen runs when the drop-down is left or the choice changes.
  const auto chosen = [](BatchScreen& s) { static_cast<ReportScreen&>(s).kindChosen(); };
  if (decl.kindDropDown)
    b.fields.push_back(BatchField{.key = decl.kindKey, .label = decl.kindLabel, .kind = BatchField::Kind::Choice,
                                  .options = captions, .onLeave = chosen});
  else
    b.choices.push_back(BatchChoice{.key = decl.kindKey, .label = decl.kindLabel, .options = captions, .onChange = chosen});
  for (const BatchField& f : decl.fields) b.fields.push_back(f);
  const auto action = [](const QString& caption, Output out) {
    return BatchAction{.caption = caption, .run = [out](BatchScreen& s) { static_cast<ReportScreen&>(s).run(out); }};
  };
  // Preview is always offered. Print, PDF and spreadsheet appear only when their button text is
  // declared.
  b.actions.push_back(action(decl.previewButton, Output::Preview));
  if (!decl.printButton.isEmpty()) b.actions.push_back(action(decl.printButton, Output::Print));
  if (!decl.pdfButton.isEmpty()) b.actions.push_back(action(decl.pdfButton, Output::Pdf));
  if (!decl.excelButton.isEmpty()) b.actions.push_back(action(decl.excelButton, Output::Table));
  return b;
}

ReportScreen::ReportScreen(const ReportSpec& decl, const OpenContext& ctx)
    : BatchScreen(batchOf(decl), ctx), report_(decl) {
  // The flag is what the control's cancelled function reads between rows.
  connect(cancelRunButton(), &QPushButton::clicked, this, [this] { cancelled_ = true; });
  // Runs once here so the fields' enabled state matches the kind shown first.
  kindChosen();
}

int ReportScreen::kindIndex() const {
  if (report_.kindDropDown) {
    auto* c = qobject_cast<QComboBox*>(fieldWidget(report_.kindKey));
    // Gives -1 when the widget is not a combo box; kind() turns that into the "choose a kind"
    // refusal.
    return c ? c->currentIndex() : -1;
  }
  return choice(report_.kindKey);
}

void ReportScreen::setKind(int index) {
  if (report_.kindDropDown) {
    if (auto* c = qobject_cast<QComboBox*>(fieldWidget(report_.kindKey))) c->setCurrentIndex(index);
  } else {
    setChoice(report_.kindKey, index);
  }
  // Called directly, not left to the chooser's onLeave/onChange hooks.
  kindChosen();
}

void ReportScreen::kindChosen() {
  const int k = kindIndex();
  if (k < 0 || size_t(k) >= report_.kinds.size()) return;
  const ReportKind& kind = report_.kinds[size_t(k)];
  for (const BatchField& f : report_.fields) {
    // A kind with no field list uses every field. An unused field is cleared and disabled.
    const bool used = kind.fields.isEmpty() || kind.fields.contains(f.key);
    if (!used) setValue(f.key, QString());
    // Read-only fields keep their enabled state here, but their widget is still switched below
    // unless it is a combo box.
    if (!f.readOnly) setFieldEnabled(f.key, used);
    if (QWidget* w = fieldWidget(f.key); w && !qobject_cast<QComboBox*>(w)) w->setEnabled(used);
  }
  if (!report_.excelButton.isEmpty())
    if (QPushButton* b = button(report_.excelButton)) b->setEnabled(!kind.table.empty());
}

ReportValues ReportScreen::values() const {
  ReportValues v;
  // Only declared fields are included; the kind chooser is not.
  for (const BatchField& f : report_.fields) v.insert(f.key, value(f.key));
  return v;
}

QString ReportScreen::chooseFile(const QString& suggested, const QStringList& filters) {
  QFileDialog dialog(this, QStringLiteral("Salvar como"));
  dialog.setObjectName(QStringLiteral("salvarComo"));
  // The dialog is not native, so its layout is a QGridLayout that can take the checkbox on a new
  // row spanning all columns.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setNameFilters(filters);
  dialog.setDirectory(QDir::homePath());
  dialog.selectFile(suggested);
  auto* open = new QCheckBox(QStringLiteral("Abrir o arquivo após gravar"), &dialog);
  open->setObjectName(QStringLiteral("abrirArquivo"));
  open->setChecked(openAfter_);
  if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) grid->addWidget(open, grid->rowCount(), 0, 1, -1);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  // The checkbox is remembered only when the dialog is accepted.
  openAfter_ = open->isChecked();
  QString path = dialog.selectedFiles().front();
  // The extension of the chosen type when the clerk typed none.
  if (QFileInfo(path).suffix().isEmpty()) {
    const QString filter = dialog.selectedNameFilter();
    const int star = int(filter.indexOf(QLatin1String("*.")));
    // Example: filter "Planilha (*.xlsx)" gives ".xlsx)" from mid, ".xlsx" before ')', so
    // "relatorio" becomes "relatorio.xlsx". For "(*.x *.y)" only ".x" is kept.
    if (star >= 0) path += filter.mid(star + 1).section(QLatin1Char(')'), 0, 0).section(QLatin1Char(' '), 0, 0);
  }
  return path;
}

bool ReportScreen::run(Output output, const QString& path) {
  // A second click while a run is going returns false instead of starting another.
  if (running_) return false;
  const int k = kindIndex();
  if (k < 0 || size_t(k) >= report_.kinds.size()) return false;
  const ReportKind& kind = report_.kinds[size_t(k)];
  // A kind without a page previews as a table when it has one, otherwise as a Word file.
  if (output == Output::Preview && !kind.page) output = !kind.table.empty() ? Output::Table : Output::Docx;
  if (output == Output::Table && kind.table.empty()) return false;
  running_ = true;
  cancelled_ = false;
  QProgressBar* bar = progressBar();
  const auto showCount = [this, bar](int done, int total) {
    bar->setVisible(true);
    cancelRunButton()->setVisible(true);
    // With a total of 0 the range is 0..0, which QProgressBar shows as busy, while the text shows
    // the count read.
    bar->setRange(0, std::max(total, 0));  // while reading, the count of rows read so far
    bar->setValue(total > 0 ? std::min(done, total) : 0);
    bar->setFormat(total > 0 ? QStringLiteral("%1 de %2").arg(done).arg(total) : QString::number(done));
  };
  const ReportControl control{
      [showCount](const QString&, int done, int total) {
        showCount(done, total);
        // Pumping events here lets a click on the cancel button set cancelled_ during layout and
        // writing.
        QCoreApplication::processEvents();
      },
      [this] { return cancelled_; }};
  // Hides the bar, clears the status and ends the run. It is called on every exit path, and before
  // preview and print so the screen is idle while their dialogs are open.
  const auto finish = [&] {
    bar->setVisible(false);
    cancelRunButton()->setVisible(false);
    showStatus(QString());
    running_ = false;
  };
  QString file = path;
  bool done = false;
  try {
    const ReportRun r(report_, context().session);
    const ReportValues v = values();
    showStatus(report_.running);
    // The rows are read on a worker with an attachment of its own, so that "&Cancelar" stops a
    // long statement in the engine and not only between rows.
    std::vector<report::Row> rows;
    // The worker gets its own database and a control with progress but no cancel function. The
    // status callback moves the bar from here.
    runOffThread([&](db::Database& db, const data::Progress& progress) { rows = r.rows(db, k, v, {progress, {}}); },
                 [&](const WorkerRun::Status& s) { showCount(s.done, s.total); });
    const QString name = kind.suggestedName.isEmpty() ? QString(kind.caption).remove('&').trimmed() : kind.suggestedName;
    switch (output) {
      case Output::Preview:
      case Output::Print: {
        const report::Document doc = r.document(k, v, rows, control);
        finish();
        if (output == Output::Preview) {
          report::preview(doc, this);
        } else {
          QPrinter printer(QPrinter::HighResolution);
          printer.setFullPage(true);
          printer.setPageLayout(report::pageLayout(doc));
          QPrintDialog dialog(&printer, this);
          if (dialog.exec() == QDialog::Accepted) report::print(doc, printer);
        }
        return true;
      }
      case Output::Pdf: {
        // An empty file after the dialog means it was cancelled: the run ends quietly and returns
        // false.
        if (file.isEmpty()) file = chooseFile(name + ".pdf", {QStringLiteral("PDF (*.pdf)")});
        if (file.isEmpty()) break;
        showStatus(report_.running);
        r.writePdf(r.document(k, v, rows, control), file);
        done = true;
        break;
      }
      case Output::Table: {
        if (file.isEmpty())
          file = chooseFile(name + ".xlsx", {QStringLiteral("Planilha (*.xlsx)"), QStringLiteral("CSV (*.csv)")});
        if (file.isEmpty()) break;
        showStatus(report_.running);
        r.writeTable(k, rows, file, control);
        done = true;
        break;
      }
      case Output::Docx: {
        if (file.isEmpty()) file = chooseFile(name + ".docx", {QStringLiteral("Documento (*.docx)")});
        if (file.isEmpty()) break;
        showStatus(report_.running);
        r.writeDocx(k, v, rows, file);
        done = true;
        break;
      }
    }
  } catch (const Refusal& e) {
    finish();
    // A refusal shows its text and moves the cursor to its field. Cancellations end silently;
    // layout and writing errors are shown; anything else goes to reportException.
    if (!e.text.isEmpty()) Mensagem(e.text);
    if (!e.column.isEmpty()) focusField(e.column);
    return false;
  } catch (const ReportCancelled&) {
    finish();
    return false;
  } catch (const RunCancelled&) {
    finish();
    return false;
  } catch (const report::Error& e) {
    finish();
    showError(e.text(), this);
    return false;
  } catch (...) {
    finish();
    reportException(std::current_exception());
    return false;
  }
  finish();
  // The file is opened only when the clerk chose it in the dialog (no path was passed) and left
  // the checkbox on.
  if (done && openAfter_ && path.isEmpty()) QDesktopServices::openUrl(QUrl::fromLocalFile(file));
  return done;
}

void registerReport(const ReportSpec& decl) {
  reportSpecs().insert(decl.screenClass, decl);
  const QString cls = decl.screenClass;
  // The opener looks the spec up by class when the screen opens, so a later registration under the
  // same class replaces what it shows. The screen runs modally and is destroyed after exec.
  ScreenRegistry::instance().add(cls, [cls](const OpenContext& ctx) {
    ReportScreen s(reportSpecs().value(cls), ctx);
    s.exec();
  });
}

const ReportSpec* findReportSpec(const QString& screenClass) {
  auto& s = reportSpecs();
  auto it = s.find(screenClass);
  // Null for an unknown class; otherwise a pointer to the spec held in the registry.
  return it == s.end() ? nullptr : &it.value();
}

}  // namespace ui

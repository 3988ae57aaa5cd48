/*
 * One maintenance screen serves four levels of the knowledge-area tree: great area, area,
 * concentration area and research line. All are stored in AREA, with one two-character part per
 * level. specFor builds one spec per level. Below the top level, the screen shows a drop-down for
 * each parent level. Filling a drop-down refills those below it, and during an insert each change
 * regenerates the parts and AREA_COD through nextAreaCode. registerKnowledgeAreaScreens registers
 * each level's screen together with its browse.
 */
#include "academic/reference/KnowledgeAreaScreen.h"

#include "academic/reference/ReferenceSupport.h"
#include "ui/Application.h"
#include "ui/Browse.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>
#include <stdexcept>

namespace academic {

namespace {
using ui::MaintenanceField;

// Both arrays are indexed by part, from 0 for the great area to 3 for the research line, following
// AreaLevel's numeric order.
const char* const kPartColumns[] = {"AREA_GAREA", "AREA_AREA", "AREA_SAREA", "AREA_LPESQ"};
const char* const kPartLabels[] = {"Grande Área:", "Área:", "Área de Concentração:", "Linha de Pesquisa:"};

struct LevelTexts {
  const char* screen;
  const char* caption;
  const char* browse;
  const char* browseCaption;
  const char* descriptionMessage;
};
// One row per AreaLevel in numeric order, since buildSpec and registerLevelBrowse index this table
// by int(level).
const LevelTexts kLevels[] = {
    {"TFrmCadGArea", "Cadastro de Grande Área", "TFrmConGArea", "Consulta", "Descrição da Grande Área deve ser preenchida!"},
    {"TFrmCadArea", "Cadastro de Áreas", "TFrmConArea", "Consulta de Áreas", "Descrição da Área deve ser preenchida!"},
    {"TFrmCadSArea", "Área de Concentração", "TFrmConSarea", "Consulta de Sub-área",
     "Descrição da Área de Concentração deve ser preenchida!"},
    {"TFrmCadLPesq", "Cadastro de Linha de Pesquisa", "TFrmConLPesq", "Consulta de Linha de Pesquisa ",
     "Descrição da Linha de Pesquisa deve ser preenchida!"},
};

QString partRequiredMessage(int part, AreaLevel level) {
  switch (part) {
    case 0: return QStringLiteral("Código da Grande Área deve ser preenchido!");
    case 1: return QStringLiteral("Código da Área deve ser preenchido!");
    case 2:
      return level == AreaLevel::Line ? QStringLiteral("Código da Grande de Concentração deve ser preenchido!")
                                      : QStringLiteral("Código da Área de Concentração deve ser preenchido!");
  }
  return {};
}

ui::MaintenanceSpec buildSpec(AreaLevel level) {
  const int depth = int(level);
  const LevelTexts& t = kLevels[depth];
  ui::MaintenanceSpec m;
  m.screenClass = t.screen;
  m.caption = t.caption;
  m.table = "AREA";
  m.logTable = "Area";
  m.keyColumns = {"AREA_COD"};
  for (int part = 0; part < 4; ++part) {
    // Every part is read-only and filled by generate. Only the parts down to this level carry a
    // required message. For example, an area (depth 1) requires the great-area and area parts, but
    // not the concentration or line parts.
    m.fields.push_back({.column = kPartColumns[part], .label = kPartLabels[part], .maxLength = 2,
                        .requiredMessage = part <= depth ? partRequiredMessage(part, level) : QString(),
                        .readOnly = true});
  }
  m.fields.push_back({.column = "AREA_COD", .label = "Código:", .readOnly = true, .mask = ui::Mask::AreaCode});
  m.fields.push_back({.column = "AREA_DESC", .label = "Descrição:", .maxLength = 80,
                      .requiredMessage = t.descriptionMessage});
  m.fields.push_back({.column = "AREA_CNPQ", .label = "Código CNPq:", .maxLength = 9});
  m.browseScreen = t.browse;
  // Saves are queued as "1" whether new or changed, so the entry is written in afterWrite.
  return m;
}

// The knowledge areas of one level, with a filter per part of its parents.
void registerLevelBrowse(AreaLevel level) {
  const int depth = int(level);
  const char* const keys[] = {"garea", "area", "sarea"};
  const char* const columns[] = {"area_garea", "area_area", "area_sarea"};
  ui::BrowseSpec b;
  b.screenClass = kLevels[depth].browse;
  b.caption = kLevels[depth].browseCaption;
  b.select = "select * from area where 1 = 1" + areaLevelCondition(level);
  b.orderBy = "area_cod";
  // Each level filters by its parent parts. max(depth, 1) still gives the great-area browse a
  // filter on its own part.
  for (int part = 0; part < std::max(depth, 1); ++part) {
    // A caller may pass the parent parts (e.g. the great area chosen beside an area lookup).
    b.filters.push_back({.key = keys[part], .label = kPartLabels[part], .maxLength = 2,
                         .condition = QStringLiteral(" and %1 = :%2").arg(columns[part], keys[part]), .padZeros = 2,
                         .argument = keys[part]});
  }
  b.filters.push_back({.key = "desc", .label = "Descrição:", .maxLength = 80, .condition = " and area_desc containing :desc"});
  b.columns = {{"AREA_COD", "Código", 11}, {"AREA_DESC", "Descrição", 50}, {"AREA_CNPQ", "Código CNPq", 11}};
  b.keyColumn = "AREA_COD";
  b.runOnOpen = true;
  ui::registerBrowse(b);
}
}  // namespace

const ui::MaintenanceSpec& KnowledgeAreaScreen::specFor(AreaLevel level) {
  static const ui::MaintenanceSpec specs[] = {buildSpec(AreaLevel::Great), buildSpec(AreaLevel::Area),
                                              buildSpec(AreaLevel::Sub), buildSpec(AreaLevel::Line)};
  return specs[int(level)];
}

KnowledgeAreaScreen::KnowledgeAreaScreen(AreaLevel level, const ui::OpenContext& ctx)
    : ui::MaintenanceScreen(specFor(level), ctx), level_(level) {
  const int depth = int(level);
  // The great-area level has no parents, so it gets no drop-downs and no heading row.
  if (depth == 0) return;
  auto* row = new QWidget(this);
  auto* parents = new QFormLayout(row);
  parents->setContentsMargins(0, 0, 0, 0);
  for (int d = 0; d < depth; ++d) {
    combos_[d] = new QComboBox(this);
    combos_[d]->setObjectName(QStringLiteral("parent%1").arg(d));
    combos_[d]->setMinimumContentsLength(40);
    parents->addRow(kPartLabels[d], combos_[d]);
    // Changing a parent refills only the deeper drop-downs. Outside an insert, the loaded row's
    // codes are left as they are.
    connect(combos_[d], &QComboBox::currentIndexChanged, this, [this, d, depth] {
      if (d + 1 < depth) fillCombo(d + 1);
      if (state() != State::Insert) return;
      ui::Record values = readFields();
      try {
        generate(values);
      } catch (...) {
        // An error from code generation is reported, and the fields keep their previous text.
        return ui::reportException(std::current_exception());
      }
      // The generated parts and code are written back into the read-only visible fields.
      for (int part = 0; part < 4; ++part) setFieldText(kPartColumns[part], values.value(kPartColumns[part]).text());
      setFieldText("AREA_COD", values.value("AREA_COD").text());
    });
  }
  setHeadingRow(row);
  fillCombo(0);
  // A row loaded (browse, navigator, "C&onsultar") shows its own parents in the drop-downs.
  for (int d = 0; d < depth; ++d)
    if (auto* part = qobject_cast<QLineEdit*>(fieldWidget(kPartColumns[d])))
      connect(part, &QLineEdit::textChanged, this, [this, d](const QString& code) {
        // This runs only outside an insert, so the drop-downs follow the loaded row rather than a
        // newly generated code.
        if (state() != State::Insert) chooseParent(d, code.trimmed());
      });
}

QString KnowledgeAreaScreen::parentCode(int depth) const {
  if (!combos_[depth]) return {};
  // The first two characters of an item are its code. A missing drop-down gives an empty code.
  return combos_[depth]->currentText().left(2).trimmed();
}

bool KnowledgeAreaScreen::chooseParent(int depth, const QString& code) {
  QComboBox* c = parentCombo(depth);
  if (!c) return false;
  // Items are matched on their "code - " prefix. With no match, the first item is selected.
  const int i = c->findText(code + " - ", Qt::MatchStartsWith);
  c->setCurrentIndex(std::max(i, 0));
  return i > 0;
}

void KnowledgeAreaScreen::fillCombo(int depth) {
  QComboBox* c = combos_[depth];
  if (!c) return;
  QStringList parents;
  for (int d = 0; d < depth; ++d) parents << parentCode(d);
  const QStringList items = parentItems(database(), depth, parents);
  // Signals are blocked while the list is replaced, so the index change neither regenerates a code
  // nor recurses. The next level is then refilled explicitly.
  const QSignalBlocker block(c);
  c->clear();
  c->addItems(items);
  // A research line has three parents, which is the most drop-downs any level has, hence the
  // bound.
  if (depth + 1 < 3 && combos_[depth + 1]) fillCombo(depth + 1);
}

void KnowledgeAreaScreen::generate(ui::Record& values) const {
  const int depth = int(level_);
  AreaParents p{parentCode(0), parentCode(1), parentCode(2)};
  const QString parts[] = {p.garea, p.area, p.sarea};
  bool complete = true;
  // Every parent above the level must be chosen. For example, a concentration area (depth 2) needs
  // both the great area and the area.
  for (int d = 0; d < depth; ++d) complete = complete && !parts[d].isEmpty();
  if (!complete) {
    // No code without every parent: the save check then names the first missing part.
    for (int part = 0; part < 4; ++part)
      values.insert(kPartColumns[part], part < depth && !parts[part].isEmpty() ? db::Value(parts[part]) : db::Value());
    values.insert("AREA_COD", db::Value());
    return;
  }
  const QString code = nextAreaCode(database(), level_, p);
  // The code holds the four parts side by side, two characters each: a code of 01020300 splits
  // into 01, 02, 03 and 00.
  for (int part = 0; part < 4; ++part) values.insert(kPartColumns[part], code.mid(part * 2, 2));
  values.insert("AREA_COD", code);
  // A great area's CNPq code is set to its own code.
  if (level_ == AreaLevel::Great) values.insert("AREA_CNPQ", code);
}

void KnowledgeAreaScreen::onNew(ui::Record& values) {
  generate(values);
}

void KnowledgeAreaScreen::beforeDelete(const ui::Record& values) {
  refuseIf(areaRemovalRefusal(database(), level_, values.value("AREA_COD").text()));
}

void KnowledgeAreaScreen::afterWrite(data::WriteBracket& w, QChar op, const ui::Record&, const ui::Record& after) {
  // A removal is queued as "3"; each insert or change is queued as "1". The key is area_cod from
  // the after record.
  w.enqueue(everyCampusEntry(op == 'E' ? "3" : "1", "Area", "area_cod", after.value("AREA_COD").trimmed()));
}

void registerKnowledgeAreaScreens() {
  for (AreaLevel level : {AreaLevel::Great, AreaLevel::Area, AreaLevel::Sub, AreaLevel::Line}) {
    // Each screen is registered under the class name in its level's spec, with the level as its
    // argument.
    ui::registerScreen<KnowledgeAreaScreen>(KnowledgeAreaScreen::specFor(level).screenClass, level);
    registerLevelBrowse(level);
  }
}

}  // namespace academic

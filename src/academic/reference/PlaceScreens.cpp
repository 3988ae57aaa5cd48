// Cities, centres, departments and the links between centres and knowledge areas.
#include "academic/reference/CheckedBrowse.h"
#include "academic/reference/ReferenceRules.h"
#include "academic/reference/ReferenceSupport.h"
#include "ui/Browse.h"
#include "ui/MaintenanceScreen.h"

#include <QPushButton>

namespace academic {

namespace {
using ui::BrowseSpec;
using ui::MaintenanceField;
using ui::MaintenanceSpec;
using ui::Record;

// --- cities: the code is generated; saves are queued for every campus but not logged --------

MaintenanceSpec citySpec() {
  // The code is read-only on screen because CityRules::onNew fills it.
  MaintenanceSpec m;
  m.screenClass = "TFrmCadCid";
  m.caption = "Cadastro de Cidades";
  m.table = "CIDADE";
  m.keyColumns = {"CID_COD"};
  m.fields = {{.column = "CID_COD", .label = "Código:", .maxLength = 3, .readOnly = true},
              {.column = "CID_DESC", .label = "Nome:", .maxLength = 80}};
  m.browseScreen = "TFrmConCid";
  return m;
}

// A removal ('E') queues type "3", and every other operation queues type "1". The key comes from
// the row after the write.
class CityRules : public ui::MaintenanceRules {
public:
  // The code comes from the highest numeric code in the table when "Novo" is pressed.
  void onNew(Record& values) override { values.insert("CID_COD", nextCityCode(database())); }
  void afterWrite(data::WriteBracket& w, QChar op, const Record&, const Record& after) override {
    w.enqueue(everyCampusEntry(op == 'E' ? "3" : "1", "Cidade", "cid_cod", after.value("CID_COD").trimmed()));
  }
};

// Registers the city maintenance screen with its rules and its browse, which the spec names as
// browseScreen.
void cities() {
  ui::registerMaintenance(citySpec(), [] { return std::make_unique<CityRules>(); });
  BrowseSpec b;
  b.screenClass = "TFrmConCid";
  b.caption = "Consulta de Cidades";
  b.select = "select * from cidade where 1 = 1";
  b.orderBy = "cid_desc";
  b.filters = {{.key = "nome", .label = "Nome:", .maxLength = 80, .condition = " and cid_desc containing :nome"}};
  b.columns = {{"CID_COD", "Código", 6}, {"CID_DESC", "Nome", 40}};
  b.keyColumn = "CID_COD";
  b.runOnOpen = true;
  ui::registerBrowse(b);
}

// --- centres and departments -----------------------------------------------------------------

MaintenanceSpec departmentSpec() {
  // Departments are logged under "Depto". The centre field is looked up in the centre browse and
  // must be filled before save.
  MaintenanceSpec m;
  m.screenClass = "TFrmCadDep";
  m.caption = "Cadastro de Departamentos";
  m.table = "DEPTO";
  m.logTable = "Depto";
  m.keyColumns = {"DEP_COD"};
  m.fields = {{.column = "DEP_CENT", .label = "Centro:", .maxLength = 2, .upper = true,
               .requiredMessage = "Centro deve ser informado!", .lookupScreen = "TFrmConCent",
               .lookupColumn = "CENT_COD"},
              {.column = "DEP_COD", .label = "Código:", .maxLength = 4, .upper = true},
              {.column = "DEP_SIGLA", .label = "Sigla:", .maxLength = 10, .upper = true},
              {.column = "DEP_NOME", .label = "Nome:", .maxLength = 60},
              {.column = "DEP_DIRETOR", .label = "Diretor:", .maxLength = 80},
              {.column = "DEP_FUNCAO", .label = "Função:", .maxLength = 30}};
  m.browseScreen = "TFrmConDep";
  // Every save and removal goes to the campus queue under the user's own centre.
  m.queue = ui::QueueRule{"DEPTO", {"DEP_COD"}, "S", 2, [](const Record&, const data::Session& s) {
                            return std::optional<QString>(s.centroUsuario);
                          }};
  return m;
}

class DepartmentRules : public ui::MaintenanceRules {
public:
  // The checks run in departmentRefusal's order. The first failure stops the save and puts the
  // cursor in the field it names.
  void validate(const Record& v, bool inserting) override {
    refuseAt(departmentRefusal(database(), v.value("DEP_CENT").text(), v.value("DEP_COD").text(),
                               v.value("DEP_SIGLA").text(), inserting));
  }
  // Only an alteration ('A') gets its own text, e.g. "Nome: A para: B Sigla: X para Y". That text
  // is empty when neither field changed. Other operations use the default text.
  QString changeText(const Record& before, const Record& after, QChar op) const override {
    if (op != 'A') return MaintenanceRules::changeText(before, after, op);
    QStringList parts;
    if (before.value("DEP_NOME").trimmed() != after.value("DEP_NOME").trimmed())
      parts << "Nome: " + before.value("DEP_NOME").trimmed() + " para: " + after.value("DEP_NOME").trimmed();
    if (before.value("DEP_SIGLA").trimmed() != after.value("DEP_SIGLA").trimmed())
      parts << "Sigla: " + before.value("DEP_SIGLA").trimmed() + " para " + after.value("DEP_SIGLA").trimmed();
    return parts.join(" ");
  }
};

void centresAndDepartments() {
  ui::registerMaintenance(departmentSpec(), [] { return std::make_unique<DepartmentRules>(); });

  BrowseSpec c;
  c.screenClass = "TFrmConCent";
  c.caption = "Consulta de Centro";
  c.select = "select * from centro where 1 = 1";
  c.orderBy = "cent_cod";
  c.columns = {{"CENT_COD", "Código", 6}, {"CENT_SIGLA", "Sigla", 10}, {"CENT_NOME", "Nome", 40}};
  c.keyColumn = "CENT_COD";
  c.runOnOpen = true;
  ui::registerBrowse(c);

  BrowseSpec d;
  d.screenClass = "TFrmConDep";
  d.caption = "Consulta";
  // The join on dep_cent = cent_cod adds the centre's abbreviation to each department row.
  d.select = "select distinct cent_sigla, dep_cod, dep_sigla, dep_nome, dep_cent from depto, centro"
             " where dep_cent = cent_cod";
  d.orderBy = "dep_cod";
  ui::BrowseFilter centre{.key = "centro", .label = "Centro:", .maxLength = 2, .condition = " and dep_cent = :centro",
                          .padZeros = 2, .lookupScreen = "TFrmConCent", .lookupColumn = "CENT_COD"};
  // Users above level 2 see their own centre's departments only.
  centre.locked = [](const data::Session& s) {
    return s.nivelUsuario > 2 ? std::optional<QString>(s.centroUsuario) : std::nullopt;
  };
  ui::BrowseFilter dept{.key = "depto", .label = "Departamento:", .maxLength = 4, .condition = " and dep_cod = :depto",
                        .padZeros = 4};
  d.filters = {centre, dept,
               {.key = "sigla", .label = "Sigla:", .maxLength = 10, .condition = " and dep_sigla containing :sigla",
                .upper = true},
               {.key = "nome", .label = "Nome:", .maxLength = 60, .condition = " and dep_nome containing :nome",
                .upper = true}};
  d.columns = {{"DEP_COD", "Cód. Depto", 8}, {"DEP_SIGLA", "Sigla Depto", 10}, {"DEP_NOME", "Nome Depto", 40},
               {"CENT_SIGLA", "Sigla Centro", 10}};
  d.emptyMessage = "Nenhum Departamento foi Selecionado!";
  d.keyColumn = "DEP_COD";
  // A typed centre must exist.
  registerCheckedBrowse(d, {{.key = "centro", .exists = "select cent_cod from centro where cent_cod = :v",
                             .message = "Centro Inexistente!"}});
}

// --- centre / knowledge-area links -----------------------------------------------------------

MaintenanceSpec centreAreaSpec() {
  // The key is centre plus area. The great area is stored, but two links of the same centre and
  // area cannot differ by great area alone.
  MaintenanceSpec m;
  m.screenClass = "TFrmCadCntArea";
  m.caption = "Cadastro de Grande Área e Centro";
  m.table = "CENTRO_AREA";
  m.keyColumns = {"CGA_CENTRO", "CGA_AREA"};
  m.fields = {{.column = "CGA_CENTRO", .label = "Centro:", .maxLength = 2, .lookupScreen = "TFrmConCent",
               .lookupColumn = "CENT_COD"},
              {.column = "CGA_GAREA", .label = "Grande Área:", .maxLength = 2, .lookupScreen = "TFrmConGArea",
               .lookupColumn = "AREA_GAREA"},
              {.column = "CGA_AREA", .label = "Área:", .lookupScreen = "TFrmConArea", .lookupColumn = "AREA_COD",
               .mask = ui::Mask::AreaCode}};
  m.browseScreen = "TFrmConCentArea";
  // A save is always logged as an "I" and queued as an insert (the screen's writeEntries).
  return m;
}

// Replaces the area lookup with one filtered by the chosen great area, and writes its own log and
// queue entries instead of relying on a queue rule in the spec.
class CentreAreaScreen : public ui::MaintenanceScreen {
public:
  explicit CentreAreaScreen(const ui::OpenContext& ctx) : MaintenanceScreen(decl(), ctx) {
    // The area's "..." lists the areas of the great area chosen beside it, not every area.
    if (auto* area = qobject_cast<ui::LookupField*>(fieldWidget("CGA_AREA"))) {
      // Disconnecting the button from the field drops the field's own lookup, so pickArea is the
      // only handler left on the click.
      area->button()->disconnect(area);
      connect(area->button(), &QPushButton::clicked, this, [this, area] { pickArea(area); });
    }
  }
  // The spec is built once, on first use, and shared by every instance.
  static const MaintenanceSpec& decl() {
    static const MaintenanceSpec s = centreAreaSpec();
    return s;
  }

protected:
  // The copied context makes this screen the parent of the picker. "garea" is added only when the
  // great area field is filled, so an empty field passes the screen's args unchanged.
  void pickArea(ui::LookupField* area) {
    ui::OpenContext ctx = context();
    ctx.parent = this;
    QVariantMap args = ctx.args;
    if (const QString great = fieldText("CGA_GAREA").trimmed(); !great.isEmpty()) args.insert("garea", great);
    const auto chosen = ui::pick(ctx, "TFrmConArea", args);
    // A cancelled pick, or a row without AREA_COD, leaves the area field as it was.
    if (chosen && chosen->has("AREA_COD")) area->edit()->setText((*chosen)["AREA_COD"].text());
  }
  // Both the great area and the area are checked against the area table before a save.
  void validate(const Record& v, bool) override {
    refuseAt(*this, centreAreaRefusal(database(), v.value("CGA_GAREA").text(), v.value("CGA_AREA").text()));
  }
  // A removal is logged as 'E' and queued as "3". Any other operation, an edit included, is logged
  // as 'I' and queued as "1".
  ui::WriteEntries writeEntries(QChar op, const Record& before, const Record& after) const override {
    const bool removal = op == 'E';
    ui::WriteEntries out;
    out.log.push_back({removal ? 'E' : 'I', "Centro_Area", changeText(before, after, removal ? 'E' : 'I'), keyText(after)});
    const QString centre = after.value("CGA_CENTRO").trimmed();
    // Only centres comparing as text at or above "54" are queued, e.g. "60" is queued and "12" is
    // not. Their entries are addressed to that centre.
    if (centre >= "54")
      out.queue.push_back({removal ? "3" : "1", 2, centre, "Centro_area", {"cga_centro", "cga_area"}, "SS",
                           {centre, after.value("CGA_AREA").trimmed()}, {}, {}, {}});
    return out;
  }
};

void centreAreas() {
  ui::registerMaintenanceScreen<CentreAreaScreen>("TFrmCadCntArea");
  BrowseSpec b;
  b.screenClass = "TFrmConCentArea";
  b.caption = "Consulta de Centro e Área";
  // The inner join drops links whose centre or area has no matching row.
  b.select = "SELECT CENTRO_AREA.*, CENT_NOME, CENT_SIGLA, AREA_DESC FROM CENTRO_AREA, CENTRO, AREA"
             " WHERE CGA_CENTRO = CENT_COD AND CGA_AREA = AREA_COD";
  b.orderBy = "CGA_CENTRO, AREA_DESC";
  b.filters = {{.key = "SIGLA", .label = "Sigla do Centro:", .maxLength = 10,
                .condition = " AND CENT_SIGLA CONTAINING :SIGLA", .upper = true},
               {.key = "CODAREA", .label = "Código da Área:", .maxLength = 9, .condition = " AND AREA_COD = :CODAREA"},
               {.key = "AREA1", .label = "Área:", .maxLength = 20, .condition = " AND AREA_DESC CONTAINING :AREA1",
                .upper = true},
               {.key = "AREA2", .label = "e:", .maxLength = 20, .condition = " AND AREA_DESC CONTAINING :AREA2",
                .upper = true}};
  b.columns = {{"CGA_CENTRO", "Centro", 6}, {"CENT_SIGLA", "Sigla", 10}, {"CGA_AREA", "Área", 11},
               {"AREA_DESC", "Descrição", 40}};
  // Picking a row returns its area code, not the centre.
  b.keyColumn = "CGA_AREA";
  ui::registerBrowse(b);
}
}  // namespace

// Registration order: cities, then centres and departments, then centre-area links.
void registerPlaceScreens() {
  cities();
  centresAndDepartments();
  centreAreas();
}

}  // namespace academic

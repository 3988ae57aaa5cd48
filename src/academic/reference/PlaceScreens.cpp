// Cities, centres, departments and the links between centres and knowledge areas.
#include "academic/reference/CheckedBrowse.h"
#include "academic/reference/ReferenceRules.h"
#include "academic/reference/ReferenceSupport.h"
#include "ui/Browse.h"
#include "ui/Maintenance.h"

namespace academic {

namespace {
using ui::BrowseSpec;
using ui::MaintenanceField;
using ui::MaintenanceSpec;
using ui::Record;

// --- cities: the code is generated; saves are queued for every campus but not logged --------

MaintenanceSpec citySpec() {
  MaintenanceSpec m;
  m.screenClass = "TFrmCadCid";
  m.caption = "Cadastro de Cidades";
  m.table = "CIDADE";
  m.keyColumns = {"CID_COD"};
  MaintenanceField code{"CID_COD", "Código:", 3};
  code.readOnly = true;
  m.fields = {code, {"CID_DESC", "Nome:", 80}};
  m.browseScreen = "TFrmConCid";
  return m;
}

class CityScreen : public ui::MaintenanceScreen {
public:
  explicit CityScreen(const ui::OpenContext& ctx) : MaintenanceScreen(decl(), ctx) {}
  static const MaintenanceSpec& decl() {
    static const MaintenanceSpec s = citySpec();
    return s;
  }

protected:
  void onNew(Record& values) override { values.insert("CID_COD", nextCityCode(database())); }
  void afterWrite(data::WriteBracket& w, QChar op, const Record&, const Record& after) override {
    w.enqueue(everyCampusEntry(op == 'E' ? "3" : "1", "Cidade", "cid_cod", after.value("CID_COD").trimmed()));
  }
};

void cities() {
  ui::registerMaintenanceScreen<CityScreen>("TFrmCadCid");
  BrowseSpec b;
  b.screenClass = "TFrmConCid";
  b.caption = "Consulta de Cidades";
  b.select = "select * from cidade where 1 = 1";
  b.orderBy = "cid_desc";
  b.filters = {{"nome", "Nome:", 80, " and cid_desc containing :nome"}};
  b.columns = {{"CID_COD", "Código", 6}, {"CID_DESC", "Nome", 40}};
  b.keyColumn = "CID_COD";
  b.runOnOpen = true;
  ui::registerBrowse(b);
}

// --- centres and departments -----------------------------------------------------------------

MaintenanceSpec departmentSpec() {
  MaintenanceSpec m;
  m.screenClass = "TFrmCadDep";
  m.caption = "Cadastro de Departamentos";
  m.table = "DEPTO";
  m.logTable = "Depto";
  m.keyColumns = {"DEP_COD"};
  MaintenanceField centre{"DEP_CENT", "Centro:", 2, MaintenanceField::Kind::Text, true, "Centro deve ser informado!"};
  centre.lookupScreen = "TFrmConCent";
  centre.lookupColumn = "CENT_COD";
  m.fields = {centre,
              {"DEP_COD", "Código:", 4, MaintenanceField::Kind::Text, true},
              {"DEP_SIGLA", "Sigla:", 10, MaintenanceField::Kind::Text, true},
              {"DEP_NOME", "Nome:", 60},
              {"DEP_DIRETOR", "Diretor:", 80},
              {"DEP_FUNCAO", "Função:", 30}};
  m.browseScreen = "TFrmConDep";
  // Every save and removal goes to the campus queue under the user's own centre.
  m.queue = ui::QueueRule{"DEPTO", {"DEP_COD"}, "S", 2, [](const Record&, const data::Session& s) {
                            return std::optional<QString>(s.centroUsuario);
                          }};
  return m;
}

class DepartmentScreen : public ui::MaintenanceScreen {
public:
  explicit DepartmentScreen(const ui::OpenContext& ctx) : MaintenanceScreen(decl(), ctx) {}
  static const MaintenanceSpec& decl() {
    static const MaintenanceSpec s = departmentSpec();
    return s;
  }

protected:
  void validate(const Record& v, bool inserting) override {
    refuseIf(departmentRefusal(database(), v.value("DEP_CENT").text(), v.value("DEP_COD").text(),
                               v.value("DEP_SIGLA").text(), inserting));
  }
  QString changeText(const Record& before, const Record& after, QChar op) const override {
    if (op != 'A') return MaintenanceScreen::changeText(before, after, op);
    QStringList parts;
    if (before.value("DEP_NOME").trimmed() != after.value("DEP_NOME").trimmed())
      parts << "Nome: " + before.value("DEP_NOME").trimmed() + " para: " + after.value("DEP_NOME").trimmed();
    if (before.value("DEP_SIGLA").trimmed() != after.value("DEP_SIGLA").trimmed())
      parts << "Sigla: " + before.value("DEP_SIGLA").trimmed() + " para " + after.value("DEP_SIGLA").trimmed();
    return parts.join(" ");
  }
};

void centresAndDepartments() {
  ui::registerMaintenanceScreen<DepartmentScreen>("TFrmCadDep");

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
  d.select = "select distinct cent_sigla, dep_cod, dep_sigla, dep_nome, dep_cent from depto, centro"
             " where dep_cent = cent_cod";
  d.orderBy = "dep_cod";
  ui::BrowseFilter centre{"centro", "Centro:", 2, " and dep_cent = :centro"};
  centre.padZeros = 2;
  centre.lookupScreen = "TFrmConCent";
  centre.lookupColumn = "CENT_COD";
  // Users above level 2 see their own centre's departments only.
  centre.locked = [](const data::Session& s) {
    return s.nivelUsuario > 2 ? std::optional<QString>(s.centroUsuario) : std::nullopt;
  };
  ui::BrowseFilter dept{"depto", "Departamento:", 4, " and dep_cod = :depto"};
  dept.padZeros = 4;
  d.filters = {centre, dept, {"sigla", "Sigla:", 10, " and dep_sigla containing :sigla", true},
               {"nome", "Nome:", 60, " and dep_nome containing :nome", true}};
  d.columns = {{"DEP_COD", "Cód. Depto", 8}, {"DEP_SIGLA", "Sigla Depto", 10}, {"DEP_NOME", "Nome Depto", 40},
               {"CENT_SIGLA", "Sigla Centro", 10}};
  d.emptyMessage = "Nenhum Departamento foi Selecionado!";
  d.keyColumn = "DEP_COD";
  // A typed centre must exist.
  registerCheckedBrowse(d, {{"centro", "select cent_cod from centro where cent_cod = :v", "Centro Inexistente!"}});
}

// --- centre / knowledge-area links -----------------------------------------------------------

MaintenanceSpec centreAreaSpec() {
  MaintenanceSpec m;
  m.screenClass = "TFrmCadCntArea";
  m.caption = "Cadastro de Grande Área e Centro";
  m.table = "CENTRO_AREA";
  m.keyColumns = {"CGA_CENTRO", "CGA_AREA"};
  MaintenanceField centre{"CGA_CENTRO", "Centro:", 2};
  centre.lookupScreen = "TFrmConCent";
  centre.lookupColumn = "CENT_COD";
  MaintenanceField great{"CGA_GAREA", "Grande Área:", 2};
  great.lookupScreen = "TFrmConGArea";
  great.lookupColumn = "AREA_GAREA";
  MaintenanceField area{"CGA_AREA", "Área:", 0};
  area.lookupScreen = "TFrmConArea";
  area.lookupColumn = "AREA_COD";
  area.mask = ui::Mask::AreaCode;
  m.fields = {centre, great, area};
  m.browseScreen = "TFrmConCentArea";
  // Logged and queued in afterWrite: a save is always an "I", queued as an insert.
  return m;
}

class CentreAreaScreen : public ui::MaintenanceScreen {
public:
  explicit CentreAreaScreen(const ui::OpenContext& ctx) : MaintenanceScreen(decl(), ctx) {}
  static const MaintenanceSpec& decl() {
    static const MaintenanceSpec s = centreAreaSpec();
    return s;
  }

protected:
  void validate(const Record& v, bool) override {
    refuseIf(centreAreaRefusal(database(), v.value("CGA_GAREA").text(), v.value("CGA_AREA").text()));
  }
  void afterWrite(data::WriteBracket& w, QChar op, const Record& before, const Record& after) override {
    const bool removal = op == 'E';
    w.log(removal ? 'E' : 'I', "Centro_Area", changeText(before, after, removal ? 'E' : 'I'), keyText(after));
    const QString centre = after.value("CGA_CENTRO").trimmed();
    if (centre >= "54")
      w.enqueue({removal ? "3" : "1", 2, centre, "Centro_area", {"cga_centro", "cga_area"}, "SS",
                 {centre, after.value("CGA_AREA").trimmed()}, {}, {}, {}});
  }
};

void centreAreas() {
  ui::registerMaintenanceScreen<CentreAreaScreen>("TFrmCadCntArea");
  BrowseSpec b;
  b.screenClass = "TFrmConCentArea";
  b.caption = "Consulta de Centro e Área";
  b.select = "SELECT CENTRO_AREA.*, CENT_NOME, CENT_SIGLA, AREA_DESC FROM CENTRO_AREA, CENTRO, AREA"
             " WHERE CGA_CENTRO = CENT_COD AND CGA_AREA = AREA_COD";
  b.orderBy = "CGA_CENTRO, AREA_DESC";
  b.filters = {{"SIGLA", "Sigla do Centro:", 10, " AND CENT_SIGLA CONTAINING :SIGLA", true},
               {"CODAREA", "Código da Área:", 9, " AND AREA_COD = :CODAREA"},
               {"AREA1", "Área:", 20, " AND AREA_DESC CONTAINING :AREA1", true},
               {"AREA2", "e:", 20, " AND AREA_DESC CONTAINING :AREA2", true}};
  b.columns = {{"CGA_CENTRO", "Centro", 6}, {"CENT_SIGLA", "Sigla", 10}, {"CGA_AREA", "Área", 11},
               {"AREA_DESC", "Descrição", 40}};
  b.keyColumn = "CGA_AREA";
  ui::registerBrowse(b);
}
}  // namespace

void registerPlaceScreens() {
  cities();
  centresAndDepartments();
  centreAreas();
}

}  // namespace academic

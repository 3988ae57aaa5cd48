// States, countries, document kinds and issuing bodies: declaration-only screens.
#include "academic/AcademicScreens.h"
#include "ui/Browse.h"
#include "ui/Maintenance.h"

namespace academic {

namespace {
using ui::BrowseSpec;
using ui::MaintenanceSpec;

// Reference rows go to every campus installation, with no centre of their own.
ui::QueueRule everyCampus(const QString& table, const QStringList& keys, const QString& types) {
  return {table, keys, types, 1, [](const ui::Record&, const data::Session&) { return std::optional<QString>(""); }};
}

void states() {
  MaintenanceSpec m;
  m.screenClass = "TFrmCadUf";
  m.caption = "Cadastro das Unidades Federativas";
  m.table = "UF";
  m.logTable = "Uf";
  m.keyColumns = {"UF_SIGLA"};
  m.fields = {{"UF_SIGLA", "Sigla:", 2, {}, true, "Sigla da Unidade Federativa deve ser informada!"},
              {"UF_NOME", "Nome:", 40, {}, true, "Nome da Unidade Federativa deve ser informado!"},
              {"UF_PREP", "Preposição:", 2}};
  m.browseScreen = "TFrmConUf";
  m.navigator = true;
  m.queue = everyCampus("Uf", {"uf_sigla"}, "S");
  m.status = {"Inserindo Unidade Federativa...", "Gravando alterações na Unidade Federativa...",
              "Editando a Unidade Federativa...", {}, "Excluindo a Unidade Federativa..."};
  ui::registerMaintenance(m);

  BrowseSpec b;
  b.screenClass = "TFrmConUf";
  b.caption = "Consulta de Unidade Federativa";
  b.select = "select * from uf where 1 = 1";
  b.orderBy = "uf_sigla";
  b.filters = {{"sigla", "Sigla:", 2, " and uf_sigla = :sigla", true},
               {"nome", "Nome:", 40, " and uf_nome containing :nome", true}};
  b.columns = {{"UF_SIGLA", "Sigla", 6}, {"UF_NOME", "Nome", 30}, {"UF_PREP", "Preposição", 6}};
  b.keyColumn = "UF_SIGLA";
  b.runOnOpen = true;
  ui::registerBrowse(b);
}

void countries() {
  MaintenanceSpec m;
  m.screenClass = "TFrmCadPais";
  m.caption = "Cadastro de Países - Nacionalidades";
  m.table = "PAIS";
  m.logTable = "Pais";
  m.keyColumns = {"PAIS_SIGLA"};
  m.fields = {{"PAIS_SIGLA", "Sigla:", 3, {}, true, "Sigla do País deve ser informada!"},
              {"PAIS_NOME", "Nome:", 60, {}, true, "Nome do País deve ser informado!"},
              {"PAIS_NAC", "Nacionalidade:", 60, {}, true}};
  m.browseScreen = "TFrmConPais";
  m.navigator = true;
  m.queue = everyCampus("Pais", {"pais_sigla"}, "S");
  ui::registerMaintenance(m);

  BrowseSpec b;
  b.screenClass = "TFrmConPais";
  b.caption = "Consulta de Países - Nacionalidades Cadastrados";
  b.select = "select * from pais where 1 = 1";
  b.orderBy = "pais_nome";
  b.filters = {{"sigla", "Sigla:", 3, " and pais_sigla = :sigla", true},
               {"nome", "Nome:", 60, " and pais_nome containing :nome", true},
               {"nac", "Nacionalidade:", 60, " and pais_nac containing :nac", true}};
  b.columns = {{"PAIS_SIGLA", "Sigla", 6}, {"PAIS_NOME", "Nome", 30}, {"PAIS_NAC", "Nacionalidade", 30}};
  b.keyColumn = "PAIS_SIGLA";
  b.runOnOpen = true;
  ui::registerBrowse(b);
}

void documentKinds() {
  MaintenanceSpec m;
  m.screenClass = "TFrmCadED";
  m.caption = "Cadastro de Espécies de Documentos";
  m.table = "ESPDOC";
  m.logTable = "EspDoc";
  m.keyColumns = {"ED_SIGLA"};
  m.fields = {{"ED_SIGLA", "Sigla:", 3, {}, true, "Sigla da Espécie de Documento deve ser informada!"},
              {"ED_NOME", "Nome:", 60, {}, true, "Nome da Espécie de Documento deve ser informado!"}};
  m.browseScreen = "TFrmConED";
  m.navigator = true;
  m.queue = everyCampus("EspDoc", {"ed_sigla"}, "S");
  ui::registerMaintenance(m);

  BrowseSpec b;
  b.screenClass = "TFrmConED";
  b.caption = "Consulta de Espécies de Documentos Cadastrados";
  b.select = "select * from espdoc where 1 = 1";
  b.orderBy = "ed_nome";
  b.filters = {{"nome", "Nome:", 60, " and ed_nome containing :nome", true}};
  b.columns = {{"ED_SIGLA", "Sigla", 6}, {"ED_NOME", "Nome", 40}};
  b.keyColumn = "ED_SIGLA";
  b.runOnOpen = true;
  ui::registerBrowse(b);
}

void issuingBodies() {
  MaintenanceSpec m;
  m.screenClass = "TFrmCadOD";
  m.caption = "Cadastro de Órgãos Expedidores de Documentos";
  m.table = "ORGDOC";
  m.logTable = "OrgDoc";
  m.keyColumns = {"OD_SIGLA"};
  m.fields = {{"OD_SIGLA", "Sigla:", 5, {}, true, "Sigla do Órgão Expedidor deve ser informada!"},
              {"OD_NOME", "Nome:", 60, {}, true, "Nome do Órgão Expedidor deve ser informado!"},
              {"OD_SIGLA2", "Sigla completa:", 10, {}, true}};
  m.browseScreen = "TFrmConOD";
  m.navigator = true;
  m.queue = everyCampus("OrgDoc", {"od_sigla"}, "S");
  ui::registerMaintenance(m);

  BrowseSpec b;
  b.screenClass = "TFrmConOD";
  b.caption = "Consulta de Órgãos Expedidores de Documentos";
  b.select = "select * from orgdoc where 1 = 1";
  b.orderBy = "od_sigla";
  b.filters = {{"sigla", "Sigla:", 5, " and od_sigla starting with :sigla", true},
               {"nome", "Nome:", 60, " and od_nome containing :nome", true}};
  b.columns = {{"OD_SIGLA", "Sigla", 8}, {"OD_NOME", "Nome", 40}, {"OD_SIGLA2", "Sigla completa", 12}};
  b.keyColumn = "OD_SIGLA";
  b.runOnOpen = true;
  ui::registerBrowse(b);
}
}  // namespace

void registerSimpleReferenceScreens() {
  states();
  countries();
  documentKinds();
  issuingBodies();
}

}  // namespace academic

// States, countries, document kinds and issuing bodies: declaration-only screens.
#include "academic/AcademicScreens.h"
#include "ui/Browse.h"
#include "ui/MaintenanceScreen.h"

namespace academic {

namespace {
using ui::BrowseSpec;
using ui::MaintenanceSpec;

// Reference rows go to every campus installation, with no centre of their own.
ui::QueueRule everyCampus(const QString& table, const QStringList& keys, const QString& types) {
  // The lambda gives an empty centre for every row, with 1 in the slot where department queueing
  // passes 2, so each entry is addressed to all campuses alike.
  return {table, keys, types, 1, [](const ui::Record&, const data::Session&) { return std::optional<QString>(""); }};
}

// States: sigla and name must be filled and are upper-cased, and every save is queued for all
// campuses.
void states() {
  MaintenanceSpec m;
  m.screenClass = "TFrmCadUf";
  m.caption = "Cadastro das Unidades Federativas";
  m.table = "UF";
  m.logTable = "Uf";
  // The two-letter abbreviation is the key, so it must be unique.
  m.keyColumns = {"UF_SIGLA"};
  m.fields = {{.column = "UF_SIGLA", .label = "Sigla:", .maxLength = 2, .upper = true,
               .requiredMessage = "Sigla da Unidade Federativa deve ser informada!"},
              {.column = "UF_NOME", .label = "Nome:", .maxLength = 40, .upper = true,
               .requiredMessage = "Nome da Unidade Federativa deve ser informado!"},
              {.column = "UF_PREP", .label = "Preposição:", .maxLength = 2}};
  m.browseScreen = "TFrmConUf";
  m.navigator = true;
  // Queued with the "S" types string and the key uf_sigla.
  m.queue = everyCampus("Uf", {"uf_sigla"}, "S");
  // The cancel slot is left empty, so cancelling shows no status text here.
  m.status = {"Inserindo Unidade Federativa...", "Gravando alterações na Unidade Federativa...",
              "Editando a Unidade Federativa...", {}, "Excluindo a Unidade Federativa..."};
  ui::registerMaintenance(m);

  BrowseSpec b;
  b.screenClass = "TFrmConUf";
  b.caption = "Consulta de Unidade Federativa";
  // "where 1 = 1" lets every filter condition be appended as " and ...".
  b.select = "select * from uf where 1 = 1";
  b.orderBy = "uf_sigla";
  b.filters = {{.key = "sigla", .label = "Sigla:", .maxLength = 2, .condition = " and uf_sigla = :sigla", .upper = true},
               {.key = "nome", .label = "Nome:", .maxLength = 40, .condition = " and uf_nome containing :nome",
                .upper = true}};
  // The preposition is shown but cannot be filtered on.
  b.columns = {{"UF_SIGLA", "Sigla", 6}, {"UF_NOME", "Nome", 30}, {"UF_PREP", "Preposição", 6}};
  b.keyColumn = "UF_SIGLA";
  b.runOnOpen = true;
  ui::registerBrowse(b);
}

// Countries: like states, but with no status texts and with an optional nationality field.
void countries() {
  MaintenanceSpec m;
  m.screenClass = "TFrmCadPais";
  m.caption = "Cadastro de Países - Nacionalidades";
  m.table = "PAIS";
  m.logTable = "Pais";
  m.keyColumns = {"PAIS_SIGLA"};
  m.fields = {{.column = "PAIS_SIGLA", .label = "Sigla:", .maxLength = 3, .upper = true,
               .requiredMessage = "Sigla do País deve ser informada!"},
              {.column = "PAIS_NOME", .label = "Nome:", .maxLength = 60, .upper = true,
               .requiredMessage = "Nome do País deve ser informado!"},
              {.column = "PAIS_NAC", .label = "Nacionalidade:", .maxLength = 60, .upper = true}};
  m.browseScreen = "TFrmConPais";
  m.navigator = true;
  // Every country save is queued for all campuses under the key pais_sigla.
  m.queue = everyCampus("Pais", {"pais_sigla"}, "S");
  ui::registerMaintenance(m);

  BrowseSpec b;
  b.screenClass = "TFrmConPais";
  b.caption = "Consulta de Países - Nacionalidades Cadastrados";
  b.select = "select * from pais where 1 = 1";
  // The browse lists countries by name, while the screen's key is the abbreviation.
  b.orderBy = "pais_nome";
  b.filters = {{.key = "sigla", .label = "Sigla:", .maxLength = 3, .condition = " and pais_sigla = :sigla", .upper = true},
               {.key = "nome", .label = "Nome:", .maxLength = 60, .condition = " and pais_nome containing :nome",
                .upper = true},
               {.key = "nac", .label = "Nacionalidade:", .maxLength = 60, .condition = " and pais_nac containing :nac",
                .upper = true}};
  b.columns = {{"PAIS_SIGLA", "Sigla", 6}, {"PAIS_NOME", "Nome", 30}, {"PAIS_NAC", "Nacionalidade", 30}};
  b.keyColumn = "PAIS_SIGLA";
  b.runOnOpen = true;
  ui::registerBrowse(b);
}

// Document kinds: both fields are required and upper-cased.
void documentKinds() {
  MaintenanceSpec m;
  m.screenClass = "TFrmCadED";
  m.caption = "Cadastro de Espécies de Documentos";
  m.table = "ESPDOC";
  m.logTable = "EspDoc";
  m.keyColumns = {"ED_SIGLA"};
  m.fields = {{.column = "ED_SIGLA", .label = "Sigla:", .maxLength = 3, .upper = true,
               .requiredMessage = "Sigla da Espécie de Documento deve ser informada!"},
              {.column = "ED_NOME", .label = "Nome:", .maxLength = 60, .upper = true,
               .requiredMessage = "Nome da Espécie de Documento deve ser informado!"}};
  m.browseScreen = "TFrmConED";
  m.navigator = true;  // logged, never queued for the campuses
  ui::registerMaintenance(m);

  BrowseSpec b;
  b.screenClass = "TFrmConED";
  b.caption = "Consulta de Espécies de Documentos Cadastrados";
  b.select = "select * from espdoc where 1 = 1";
  b.orderBy = "ed_nome";
  b.filters = {{.key = "nome", .label = "Nome:", .maxLength = 60, .condition = " and ed_nome containing :nome",
                .upper = true}};
  b.columns = {{"ED_SIGLA", "Sigla", 6}, {"ED_NOME", "Nome", 40}};
  b.keyColumn = "ED_SIGLA";
  b.runOnOpen = true;
  ui::registerBrowse(b);
}

// Issuing bodies: abbreviation and name are required. The full abbreviation is optional.
void issuingBodies() {
  MaintenanceSpec m;
  m.screenClass = "TFrmCadOD";
  m.caption = "Cadastro de Órgãos Expedidores de Documentos";
  m.table = "ORGDOC";
  m.logTable = "OrgDoc";
  m.keyColumns = {"OD_SIGLA"};
  m.fields = {{.column = "OD_SIGLA", .label = "Sigla:", .maxLength = 5, .upper = true,
               .requiredMessage = "Sigla do Órgão Expedidor deve ser informada!"},
              {.column = "OD_NOME", .label = "Nome:", .maxLength = 60, .upper = true,
               .requiredMessage = "Nome do Órgão Expedidor deve ser informado!"},
              {.column = "OD_SIGLA2", .label = "Sigla completa:", .maxLength = 10, .upper = true}};
  m.browseScreen = "TFrmConOD";
  m.navigator = true;  // logged, never queued for the campuses
  ui::registerMaintenance(m);

  BrowseSpec b;
  b.screenClass = "TFrmConOD";
  b.caption = "Consulta de Órgãos Expedidores de Documentos";
  b.select = "select * from orgdoc where 1 = 1";
  b.orderBy = "od_sigla";
  // The abbreviation filter matches by prefix, so "SS" also finds longer abbreviations beginning
  // with it. The name filter matches anywhere.
  b.filters = {{.key = "sigla", .label = "Sigla:", .maxLength = 5, .condition = " and od_sigla starting with :sigla",
                .upper = true},
               {.key = "nome", .label = "Nome:", .maxLength = 60, .condition = " and od_nome containing :nome",
                .upper = true}};
  b.columns = {{"OD_SIGLA", "Sigla", 8}, {"OD_NOME", "Nome", 40}, {"OD_SIGLA2", "Sigla completa", 12}};
  b.keyColumn = "OD_SIGLA";
  b.runOnOpen = true;
  ui::registerBrowse(b);
}
}  // namespace

// Registers states, countries, document kinds and issuing bodies, in that order.
void registerSimpleReferenceScreens() {
  states();
  countries();
  documentKinds();
  issuingBodies();
}

}  // namespace academic

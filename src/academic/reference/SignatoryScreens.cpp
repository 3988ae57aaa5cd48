// Kinds of scientific production and the signatories of documents.
#include "academic/reference/ReferenceRules.h"
#include "academic/reference/ReferenceSupport.h"
#include "ui/Browse.h"
#include "ui/MaintenanceScreen.h"

namespace academic {

namespace {
using ui::BrowseSpec;
using ui::MaintenanceField;
using ui::MaintenanceSpec;
using ui::Record;

// A declaration-only screen: no rules object and no queue rule. logTable means its saves are
// logged under "TipoProd".
void productionKinds() {
  MaintenanceSpec m;
  m.screenClass = "TFrmCadTipoProd";
  m.caption = "Cadastro de Tipo de Produções";
  m.table = "TIPOPROD";
  m.logTable = "TipoProd";
  m.keyColumns = {"TPROD_COD"};
  m.fields = {{.column = "TPROD_COD", .label = "Código:", .maxLength = 2, .upper = true},
              {.column = "TPROD_DESC", .label = "Descrição:", .maxLength = 30}};
  m.browseScreen = "TFrmConTProd";
  m.navigator = true;
  // Five status texts: inserting, saving, editing, cancelling, removing.
  m.status = {"Incluindo o Tipo de Produção...", "Gravando alterações do Tipo de Produção...",
              "Editando o Tipo de Produção...", "Cancelando alterações no Tipo de Produção...",
              "Excluindo o Tipo de Produção..."};
  ui::registerMaintenance(m);

  BrowseSpec b;
  b.screenClass = "TFrmConTProd";
  b.caption = "Consulta de Tipos de Produção";
  b.select = "select * from tipoprod where 1 = 1";
  b.orderBy = "tprod_desc";
  b.filters = {{.key = "desc", .label = "Descrição:", .maxLength = 30, .condition = " and tprod_desc containing :desc"}};
  b.columns = {{"TPROD_COD", "Código", 6}, {"TPROD_DESC", "Descrição", 30}};
  b.keyColumn = "TPROD_COD";
  b.runOnOpen = true;
  ui::registerBrowse(b);
}

// A signatory belongs to a course; a course of a campus centre ("54" and above) is replicated.
MaintenanceSpec signatorySpec() {
  // A signatory is identified by course plus sequence number. The sequence is unique across the
  // whole table.
  MaintenanceSpec m;
  m.screenClass = "TFrmCadRub";
  m.caption = "Cadastro de Rubrica";
  m.table = "RUBRICA";
  m.logTable = "Rubrica";
  m.keyColumns = {"RUB_CURSO", "RUB_SEQ"};
  m.fields = {{.column = "RUB_CURSO", .label = "Curso", .maxLength = 8, .upper = true,
               .requiredMessage = "Curso deve ser informado!", .lookupScreen = "TFrmConCurDisc",
               .lookupColumn = "CUR_COD"},
              {.column = "RUB_SEQ", .label = "Sequência", .maxLength = 5, .kind = MaintenanceField::Kind::Integer,
               .readOnly = true},
              {.column = "RUB_TITULO", .label = "Títulação de quem vai Assinar ( ex: Coordenador, Secretária....)",
               .maxLength = 150},
              {.column = "RUB_NOME", .label = "Nome de quem vai Assinar", .maxLength = 100}};
  m.browseScreen = "TFrmConRubrica";
  m.deleteQuestion = "Deseja realmente excluir o registro ?";
  // The centre is the first two characters of the course: a course starting "57" is queued under
  // "57", and one starting "12" is not queued.
  m.queue = ui::QueueRule{"Rubrica", {"Rub_curso", "Rub_seq"}, "SI", 2, [](const Record& r, const data::Session&) {
                            const QString centre = r.value("RUB_CURSO").trimmed().left(2);
                            return centre >= "54" ? std::optional<QString>(centre) : std::nullopt;
                          }};
  return m;
}

class SignatoryRules : public ui::MaintenanceRules {
public:
  // The number is taken when "Novo" is pressed, not at save.
  void onNew(Record& values) override { values.insert("RUB_SEQ", nextSignatorySeq(database())); }
  // The course check uses the session's course list, so a restricted user cannot save a signatory
  // for another course.
  void validate(const Record& v, bool) override {
    refuseAt(signatoryCourseRefusal(database(), context().session, v.value("RUB_CURSO").text()));
  }
};

void signatories() {
  ui::registerMaintenance(signatorySpec(), [] { return std::make_unique<SignatoryRules>(); });
  BrowseSpec b;
  b.screenClass = "TFrmConRubrica";
  b.caption = "Consulta de Rubrica";
  // rub_seq > 0 leaves out rows numbered zero or below.
  b.select = "select * from rubrica where rub_seq > 0";
  b.orderBy = "rub_seq";
  // A user kept to a course list sees that list's signatories only (bound, never pasted); a
  // centre or department user sees the signatories of the courses of that centre or department.
  b.scope = data::ScopeColumns{"rub_curso", "", "(select cur_cent from curso where cur_cod = rub_curso)",
                               "(select cur_depto from curso where cur_cod = rub_curso)"};
  b.filters = {{.key = "curso", .label = "Curso:", .maxLength = 8, .condition = " and rub_curso = :curso"},
               {.key = "nome", .label = "Nome:", .maxLength = 100, .condition = " and rub_nome containing :nome"}};
  b.columns = {{"RUB_CURSO", "Curso", 9}, {"RUB_SEQ", "Seq.", 5}, {"RUB_NOME", "Nome", 40},
               {"RUB_TITULO", "Titulação", 40}};
  // Picking a row returns the sequence number, which is unique on its own.
  b.keyColumn = "RUB_SEQ";
  b.runOnOpen = true;
  ui::registerBrowse(b);
}
}  // namespace

// Production kinds are registered before signatories.
void registerSignatoryScreens() {
  productionKinds();
  signatories();
}

}  // namespace academic

/*
 * Declares the scholarship maintenance screen of an intake class, its rules, and the scholarship
 * browse with its printed list, and registers them. The maintenance screen reads the funding
 * bodies from the database for its Órgão choice. ScholarshipRules numbers new rows, checks the
 * student when the RGA is left and again on saving, then runs the field and overlap refusals, and
 * writes the log entry. The browse checks that a typed RGA exists and uses a fixed body list for
 * its filter. Its print turns the browse's filter values into a ScholarshipFilter for
 * scholarshipRows.
 */
#include "finance/scholarships/ScholarshipScreens.h"

#include "data/ops/CourseLookups.h"
#include "finance/Closing.h"
#include "finance/scholarships/ScholarshipRules.h"
#include "students/Names.h"
#include "ui/Dialogs.h"
#include "ui/Report.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace finance {

namespace {
using F = ui::MaintenanceField;
using FK = F::Kind;
// This fixed list is used only by the browse filter and is not read from ORGAO like the
// maintenance screen's list. The leading empty entry is its first option.
const QStringList kBodies = {"", "1 - CAPES", "2 - CNPQ", "3 - FUNDECT", "4 - OUTROS"};
}  // namespace

ui::MaintenanceSpec ScholarshipScreen::declaration(db::Database& db) {
  const QStringList bodies = scholarshipBodies(db);
  ui::MaintenanceSpec m;
  m.screenClass = "TFrmCadBol";
  m.caption = "Cadastro de Bolsista";
  m.table = "BOLSISTA";
  // BOL_RGA is part of the key alongside the class and BOL_SEQ.
  m.keyColumns = {"BOL_CURSO", "BOL_ANO", "BOL_SEM", "BOL_RGA", "BOL_SEQ"};
  // RGA and Órgão are locked on edit, so an edit can only change the dates and the observation.
  // Órgão starts at 1, the same value onNew inserts.
  m.fields = {F{.column = "BOL_CURSO", .hidden = true}, F{.column = "BOL_ANO", .hidden = true},
              F{.column = "BOL_SEM", .hidden = true}, F{.column = "BOL_SEQ", .hidden = true},
              F{.column = "BOL_RGA", .label = "RGA", .maxLength = 16, .lookupScreen = "TFrmConAcd",
                .lookupColumn = "ACD_RGA", .lookupName = "select acd_nome from academic where acd_rga = :v",
                .group = "Dados do Aluno", .lockedOnEdit = true},
              F{.column = "BOL_ORGAO", .label = "Órgão", .kind = FK::Choice, .options = bodies, .group = "Dados do Aluno",
                .lockedOnEdit = true, .initial = 1},
              F{.column = "BOL_DTINI", .label = "Período", .kind = FK::Date, .group = "Dados do Aluno"},
              F{.column = "BOL_DTFIM", .kind = FK::Date, .sameRow = true, .group = "Dados do Aluno"},
              F{.column = "BOL_OBS", .label = "Observação", .maxLength = 100, .group = "Dados do Aluno"}};
  // Because of the inner joins, a scholarship whose body or student row is missing is not shown in
  // the grid.
  m.detail = ui::DetailGrid{
      .parentColumns = {"BOL_CURSO", "BOL_ANO", "BOL_SEM"},
      .parentArgs = {"curso", "ano", "semestre"},
      .select = "select bolsista.*, org_sigla, acd_nome from bolsista, orgao, academic where bol_orgao = org_cod "
                "and bol_rga = acd_rga and bol_curso = :p0 and bol_ano = :p1 and bol_sem = :p2",
      .orderBy = "bol_seq",
      .columns = {{"BOL_RGA", "RGA", 17}, {"ACD_NOME", "Nome"}, {"BOL_DTINI", "Data de Início"}, {"BOL_DTFIM", "Data de Término"},
                  {"ORG_SIGLA", "Órgão"}, {"BOL_OBS", "Observação"}, {"BOL_SEQ", "Sequencial"}}};
  m.browseScreen = "TFrmConBol";
  m.heading = [](const ui::OpenContext& ctx) {
    const QString curso = ctx.args.value("curso").toString();
    return QStringLiteral("Informações sobre o curso -  Curso: %1 - %2   Turma de Ingresso: %3/%4")
        .arg(curso, data::ops::courseName(ctx.connections.main(), curso))
        .arg(ctx.args.value("ano").toInt())
        .arg(ctx.args.value("semestre").toInt());
  };
  m.headingName = "curso";
  return m;
}

// The class key is read from the same three arguments the heading and the grid use.
ScholarshipScreen::ScholarshipScreen(const ui::OpenContext& ctx)
    : MaintenanceScreen(declaration(ctx.connections.main()), ctx,
                        std::make_unique<ScholarshipRules>(ClassKey{ctx.args.value("curso").toString(),
                                                                    ctx.args.value("ano").toInt(),
                                                                    ctx.args.value("semestre").toInt()})) {}

// The seq is computed when the row is started, so two rows started at once in the same class would
// receive the same number.
void ScholarshipRules::onNew(ui::Record& v) {
  v.insert("BOL_SEQ", nextScholarshipSeq(database(), key_));
  v.insert("BOL_ORGAO", 1);
}

void ScholarshipRules::checkStudent() {
  const QString rga = fieldValue("BOL_RGA").trimmed();
  // The student is checked only while inserting and only for a non-empty RGA, because the RGA is
  // locked on edit.
  if (state() != State::Insert || rga.isEmpty()) return;
  const QString refusal = scholarshipStudentRefusal(database(), context().session, key_, rga);
  if (refusal.isEmpty()) return;
  // The field is cleared before throwing so a refused RGA does not stay on screen.
  setFieldValue("BOL_RGA", {});
  throw ui::Refusal(refusal, "BOL_RGA");
}

// The same rule whether the RGA was typed or picked with "...".
void ScholarshipRules::fieldLeft(const QString& column) {
  if (column == "BOL_RGA") checkStudent();
}

// Only the RGA picker receives the class's course; every other column gets no arguments.
QVariantMap ScholarshipRules::pickerArgs(const QString& column) const {
  if (column == "BOL_RGA") return {{"curso", key_.curso}};
  return {};
}

void ScholarshipRules::validate(const ui::Record& v, bool inserting) {
  // The student is checked again on saving (as when the RGA is left), before the dates.
  if (inserting && !v.value("BOL_RGA").trimmed().isEmpty())
    if (const QString r = scholarshipStudentRefusal(database(), context().session, key_, v.value("BOL_RGA").text());
        !r.isEmpty()) {
      setFieldValue("BOL_RGA", {});
      throw ui::Refusal(r, "BOL_RGA");
    }
  if (auto r = scholarshipFieldRefusal(v.value("BOL_RGA").text(), v.value("BOL_DTINI").date(), v.value("BOL_DTFIM").date()))
    throw *r;
  // On edit the locked RGA and the seq may be missing from `v`, so the stored row's values stand
  // in. The overlap check then uses the stored student with the edited dates, and a clash puts the
  // cursor on the start date.
  const auto keyValue = [&](const char* c) { return v.contains(c) ? v.value(c) : current().value(c); };
  if (const QString r = scholarshipOverlapRefusal(database(), key_, keyValue("BOL_SEQ").toInt(), keyValue("BOL_RGA").text(),
                                                  v.value("BOL_DTINI").date(), v.value("BOL_DTFIM").date());
      !r.isEmpty())
    throw ui::Refusal(r, "BOL_DTINI");
}

ui::WriteEntries ScholarshipRules::writeEntries(QChar op, const ui::Record& before, const ui::Record& after) const {
  const ui::Record& row = op == 'E' ? before : after;
  // For example, RGA "123 " with seq 2 gives the key "123 - 2".
  const QString key = row.value("BOL_RGA").trimmed() + " - " + QString::number(row.value("BOL_SEQ").toInt());
  QString text;
  if (op == 'A')
    text = scholarshipChange(before.value("BOL_DTINI").date(), after.value("BOL_DTINI").date(),
                             before.value("BOL_DTFIM").date(), after.value("BOL_DTFIM").date(),
                             before.value("BOL_OBS").text(), after.value("BOL_OBS").text());
  // Scholarships produce a log entry only; the empty second brace means nothing is queued.
  return {{{op, "Bolsista", text, key}}, {}};
}

ScholarshipBrowse::ScholarshipBrowse(const ui::BrowseSpec& decl, const ui::OpenContext& ctx)
    : CheckedBrowse(decl, ctx, {{"rga", "select acd_rga from academic where acd_rga = :v", "Acadêmico não cadastrado!"}}) {}

// The caption must match the "&Imprimir" key given to b.prints in registerScholarshipScreens.
void ScholarshipBrowse::print(const QString& pdfPath) { BrowseScreen::print("&Imprimir", pdfPath); }

namespace {
// "Relação de Bolsista por Curso" with the browse's filters.
std::shared_ptr<const ui::ReportSpec> scholarshipListReport() {
  auto s = std::make_shared<ui::ReportSpec>();
  s->caption = "Relação de Bolsista por Curso";
  ui::ReportKind k;
  k.caption = s->caption;
  // The browse filter keys map straight onto ScholarshipFilter. Empty or zero values add no
  // condition, and noRows repeats the text scholarshipList refuses with.
  k.readRows = [](db::Database& db, const ui::ReportValues& v, const data::Session& session) {
    ScholarshipFilter f;
    f.curso = v.value("curso");
    f.ano = v.value("ano").toInt();
    f.sem = v.value("semestre").toInt();
    f.rga = v.value("rga");
    f.orgao = v.value("orgao").toInt();
    return scholarshipRows(db, session, f);
  };
  k.page = [](const ui::ReportValues&, const data::Session&) { return scholarshipListDef(); };
  k.noRows = "Nenhum Aluno foi Encontrado!";
  s->kinds = {k};
  return s;
}
}  // namespace

void registerScholarshipScreens() {
  ui::registerMaintenanceScreen<ScholarshipScreen>("TFrmCadBol");
  ui::BrowseSpec b;
  b.screenClass = "TFrmConBol";
  b.caption = "Consulta de Bolsista";
  // COURSE is reached only through the student's course, so a scholarship whose student's course
  // row is missing is left out of the browse.
  b.select = "select bolsista.*, org_sigla, acd_nome from bolsista, orgao, academic, curso "
             "where bol_orgao = org_cod and bol_rga = acd_rga and acd_curso = cur_cod";
  b.orderBy = "acd_nome";
  ui::BrowseFilter rga{.key = "rga", .label = "RGA", .maxLength = 16, .condition = " and bol_rga = :rga",
                       .lookupScreen = "TFrmConAcd", .lookupColumn = "ACD_RGA"};
  ui::BrowseFilter orgao{.key = "orgao", .label = "Órgão", .condition = " and bol_orgao = :orgao", .options = kBodies};
  ui::BrowseFilter ano{.key = "ano", .label = "Turma de Ingresso", .maxLength = 4, .condition = " and bol_ano = :ano"};
  ano.argument = "ano";
  ui::BrowseFilter sem{.key = "semestre", .label = "Semestre", .maxLength = 1, .condition = " and bol_sem = :semestre"};
  sem.argument = "semestre";
  ui::BrowseFilter curso{.key = "curso", .label = "Código do Curso", .maxLength = 8, .condition = " and bol_curso = :curso"};
  curso.argument = "curso";
  // The last three filters name opening arguments with the same keys the maintenance screen reads
  // from its context.
  b.filters = {rga, orgao, ano, sem, curso};
  b.columns = {{"BOL_RGA", "RGA"}, {"ACD_NOME", "Acadêmico"}, {"BOL_DTINI", "Data de Início"},
               {"BOL_DTFIM", "Data de Término"}, {"ORG_SIGLA", "Órgão"}, {"BOL_OBS", "Observação"},
               {"BOL_SEQ", "Sequencial"}};
  b.scope = data::ScopeColumns{};
  // BOL_RGA is the browse's key column, and the typed RGA filter is checked against ACADEMIC by
  // the CheckedBrowse constructor.
  b.keyColumn = "BOL_RGA";
  b.emptyMessage = "Não foi encontrado nenhum dado!";
  b.prints = {{"&Imprimir", scholarshipListReport()}};
  ui::registerBrowse(b);
  ui::registerScreen<ScholarshipBrowse>(b.screenClass, b);
}

}  // namespace finance

/*
 * Builds the "Consulta de Cursos" browse. courseBrowseSpec assembles the query, the filters, the
 * columns and the key column, and appends the mode's level condition to the base select.
 * makeCourseBrowse adds the user's unit to the caption and keeps the spec alive in a static map.
 * It also adds a "Nível" drop-down that writes into a hidden level filter. registerCourseBrowses
 * makes the screen openable under "TFrmConCur".
 */
#include "academic/courses/CourseBrowse.h"

#include "academic/courses/CourseRules.h"
#include "data/ops/ReferenceLookups.h"

#include <QComboBox>
#include <map>
#include <QFormLayout>
#include <QLineEdit>

namespace academic::courses {

namespace {
const QStringList kLevels = {"Todos",           "1- Especialização", "2- Mestrado",         "3- Doutorado",
                             "4- Pós-Doutorado", "5- Aperfeiçoamento", "6- Mestrado Prof.", "7- Residência Med.",
                             "8- Residência Mult.", "9- Estágio de Pós-Dou"};

// Users of level 3 and above get the centre filter fixed to their own centre; lower levels leave
// it free.
std::optional<QString> centreLock(const data::Session& s) {
  return s.nivelUsuario >= 3 ? std::optional<QString>(s.centroUsuario) : std::nullopt;
}
// Only level 4 pins the department filter, so a level-3 user has the centre fixed and the
// department free.
std::optional<QString> deptLock(const data::Session& s) {
  return s.nivelUsuario == 4 ? std::optional<QString>(s.deptoUsuario) : std::nullopt;
}
}  // namespace

ui::BrowseSpec courseBrowseSpec(const QString& mode) {
  ui::BrowseSpec b;
  b.screenClass = "TFrmConCur";
  b.caption = "Consulta de Cursos";
  // modeCondition adds nothing for a mode other than "E" or "M", which leaves every level in the
  // query.
  b.select = "select distinct curso.*, cent_nome, cent_sigla, nivc_nome from curso, centro, nivel_curso "
             "where cur_cent = cent_cod and cur_nivel = nivc_cod" + modeCondition(mode);
  b.orderBy = "cur_nome collate pt_pt";
  b.filters = {{"centro", "Centro", 2, " and cur_cent = :centro", true, 0, {}, "TFrmConCent", "CENT_COD", centreLock},
               {"depto", "Departamento", 4, " and cur_depto = :depto", true, 0, {}, "TFrmConDep", "DEP_COD", deptLock},
               {"curso", "Curso", 8, " and cur_cod = :curso", true, 4},
               {"nome1", "Nome", 20, " and cur_nome containing :nome1", true},
               {"nome2", "", 20, " and cur_nome containing :nome2", true},
               {"nome3", "", 20, " and cur_nome containing :nome3", true},
               // filled from the "Nível" group
               {"niv", "", 1, " and cur_nivel = :niv"}};
  b.columns = {{"CUR_DEPTO", "Depto", 6},     {"CUR_COD", "Cód. Curso", 10}, {"CUR_NOME", "Nome do Curso", 40},
               {"CUR_ATIVO", "Ativo", 4},     {"NIVC_NOME", "Nível", 14},    {"CENT_NOME", "Centro", 20},
               {"CENT_SIGLA", "Sigla do Centro", 8}, {"CUR_AREA", "Área", 10}};
  b.emptyMessage = "Nenhum Curso foi selecionado!";
  b.scope = data::ScopeColumns{};
  b.keyColumn = "CUR_COD";
  return b;
}

std::unique_ptr<ui::BrowseScreen> makeCourseBrowse(const ui::OpenContext& ctx) {
  // Specs are stored per mode and caption so that the reference the screen holds stays valid after
  // this function returns. Opening the same mode for the same unit again reassigns the existing
  // entry in place.
  static std::map<QString, ui::BrowseSpec> specs;  // the screen keeps a reference to its decl
  ui::BrowseSpec decl = courseBrowseSpec(ctx.mode);
  decl.caption += "    ->    " + data::ops::NomeUnidade(ctx.connections.main(), ctx.session, ctx.session.deptoUsuario);
  auto it = specs.insert_or_assign(ctx.mode + "|" + decl.caption, decl).first;
  auto b = std::make_unique<ui::BrowseScreen>(it->second, ctx);
  // The level group drives the hidden level filter.
  QLineEdit* niv = b->filterEdit("niv");
  auto* form = b->findChild<QFormLayout*>();
  form->setRowVisible(niv, false);
  auto* group = new QComboBox(b.get());
  group->setObjectName("Nivel");
  group->addItems(kLevels);
  form->addRow("Nível", group);
  QObject::connect(group, &QComboBox::currentIndexChanged, niv,
                   [niv](int i) { niv->setText(i <= 0 ? QString() : QString::number(i)); });
  // For "E", setting index 1 fires the handler, which writes "1", so the filter is cleared
  // afterwards. The group is then disabled, so the mode's condition alone decides the levels.
  if (ctx.mode == "E" || ctx.mode == "M") {
    group->setCurrentIndex(ctx.mode == "E" ? 1 : 0);
    niv->clear();  // the mode condition already holds the levels
    group->setEnabled(false);
  }
  return b;
}

void registerCourseBrowses() {
  // The centre and department browses are the reference tables' own.
  ui::ScreenRegistry::instance().add("TFrmConCur", [](const ui::OpenContext& ctx) { makeCourseBrowse(ctx)->exec(); });
}

}  // namespace academic::courses

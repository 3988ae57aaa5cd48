// The course chooser and the course list it picks from.
#include "shell/ShellScreens.h"
#include "shell/chooser/ChooserDialog.h"
#include "ui/Browse.h"
#include "ui/Dialogs.h"

namespace shell {

namespace {
// Registers the "Cursos" list: every course joined to its level name and ordered by level, then
// name. The one filter matches the name in upper case with "containing". The list is keyed by
// CUR_COD and runs its query as soon as it opens.
void courseList() {
  ui::BrowseSpec b;
  b.screenClass = "TFrmConCurDisc";
  b.caption = "Cursos";
  b.select = "select curso.*, nivc_nome from curso, nivel_curso where cur_nivel = nivc_cod";
  b.orderBy = "cur_nivel, cur_nome";
  b.filters = {{.key = "nome", .label = "Nome do curso:", .maxLength = 15,
                .condition = " and cur_nome containing :nome", .upper = true}};
  b.columns = {{.name = "CUR_COD", .caption = "Cód. Curso", .width = 10}, {.name = "NIVC_NOME", .caption = "Nível do curso", .width = 16}, {.name = "CUR_NOME", .caption = "Nome do curso", .width = 50}};
  b.scope = data::ScopeColumns{};
  b.keyColumn = "CUR_COD";
  b.runOnOpen = true;
  ui::registerBrowse(b);
}
}  // namespace

void registerChooserScreens() {
  courseList();
  // "TFrmEscCur" looks up the chooser mode named in the opening context. An unknown mode shows the
  // not-available message instead of a chooser. A known one runs the dialog modally with that mode
  // and context.
  ui::ScreenRegistry::instance().add("TFrmEscCur", [](const ui::OpenContext& ctx) {
    const chooser::ChooserMode* mode = chooser::findMode(ctx.mode);
    if (!mode) return ui::Mensagem(ui::kNotAvailable);
    chooser::ChooserDialog d(*mode, ctx);
    d.exec();
  });
}

}  // namespace shell

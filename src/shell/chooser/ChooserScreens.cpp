// The course chooser and the course list it picks from.
#include "shell/ShellScreens.h"
#include "shell/chooser/ChooserDialog.h"
#include "ui/Browse.h"
#include "ui/Dialogs.h"

namespace shell {

namespace {
void courseList() {
  ui::BrowseSpec b;
  b.screenClass = "TFrmConCurDisc";
  b.caption = "Cursos";
  b.select = "select curso.*, nivc_nome from curso, nivel_curso where cur_nivel = nivc_cod";
  b.orderBy = "cur_nivel, cur_nome";
  b.filters = {{"nome", "Nome do curso:", 15, " and cur_nome containing :nome", true}};
  b.columns = {{"CUR_COD", "Cód. Curso", 10}, {"NIVC_NOME", "Nível do curso", 16}, {"CUR_NOME", "Nome do curso", 50}};
  b.scope = data::ScopeColumns{};
  b.keyColumn = "CUR_COD";
  b.runOnOpen = true;
  ui::registerBrowse(b);
}
}  // namespace

void registerChooserScreens() {
  courseList();
  ui::ScreenRegistry::instance().add("TFrmEscCur", [](const ui::OpenContext& ctx) {
    const chooser::ChooserMode* mode = chooser::findMode(ctx.mode);
    if (!mode) return ui::Mensagem(ui::kNotAvailable);
    chooser::ChooserDialog d(*mode, ctx);
    d.exec();
  });
}

}  // namespace shell

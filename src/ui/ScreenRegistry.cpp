/*
 * Maps screen class names to openers in one process-wide registry; pick opens a registered screen
 * as a picker and reads back the row it stores through ctx.chosen.
 */
#include "ui/ScreenRegistry.h"

#include "ui/Dialogs.h"

namespace ui {

ScreenRegistry& ScreenRegistry::instance() {
  static ScreenRegistry r;
  return r;
}

void ScreenRegistry::add(const QString& screenClass, ScreenOpener opener) {
  openers_.insert(screenClass, std::move(opener));
}

bool ScreenRegistry::open(const QString& screenClass, const OpenContext& ctx) const {
  auto it = openers_.constFind(screenClass);
  if (it == openers_.constEnd()) return false;
  (*it)(ctx);
  return true;
}

std::optional<db::Row> pick(OpenContext ctx, const QString& screenClass, QVariantMap args) {
  std::optional<db::Row> chosen;
  // The screen writes its choice into this local optional, which stays empty when nothing is
  // chosen; ctx is a copy, so the caller's context is untouched.
  ctx.chosen = &chosen;
  ctx.viewOnly = false;
  ctx.args = std::move(args);
  if (!ScreenRegistry::instance().open(screenClass, ctx)) {
    Mensagem(kNotAvailable);
    return std::nullopt;
  }
  return chosen;
}

}  // namespace ui

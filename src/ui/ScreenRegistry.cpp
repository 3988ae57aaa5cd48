#include "ui/ScreenRegistry.h"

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

}  // namespace ui

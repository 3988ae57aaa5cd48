/*
 * A browse that checks chosen filter fields when they are left. Each FilterCheck runs its exists
 * select on the trimmed text. When no row comes back, the field is cleared, the message is shown
 * and focus returns to the field. Only the first check whose key matches is used.
 * registerCheckedBrowse opens such a screen modally under its class name.
 */
#include "academic/reference/CheckedBrowse.h"

#include "db/Query.h"
#include "ui/Dialogs.h"

#include <QLineEdit>

namespace academic {

CheckedBrowse::CheckedBrowse(const ui::BrowseSpec& decl, const ui::OpenContext& ctx, std::vector<FilterCheck> checks)
    : BrowseScreen(decl, ctx), ctx_(ctx), checks_(std::move(checks)) {
  // Connected after the browse's own padding, so the padded value is the one checked.
  for (const FilterCheck& c : checks_)
    if (QLineEdit* e = filterEdit(c.key))
      connect(e, &QLineEdit::editingFinished, this, [this, key = c.key] { checkFilter(key); });
}

bool CheckedBrowse::checkFilter(const QString& key) {
  if (checking_) return true;  // the message box taking the focus leaves the field again
  QLineEdit* e = filterEdit(key);
  if (!e || !e->isEnabled() || e->text().trimmed().isEmpty()) return true;
  for (const FilterCheck& c : checks_) {
    if (c.key != key) continue;
    db::Query q(database(), c.exists);
    q.bind("v", e->text().trimmed());
    if (q.first()) return true;
    checking_ = true;
    // The field is cleared before the message box opens, and focus is restored only after the
    // guard is reset.
    e->clear();
    ui::showError(c.message, this);
    checking_ = false;
    e->setFocus();
    return false;
  }
  return true;
}

void registerCheckedBrowse(const ui::BrowseSpec& decl, std::vector<FilterCheck> checks) {
  ui::registerBrowse(decl);
  // decl and checks are copied into the factory, and again into each screen it opens.
  ui::ScreenRegistry::instance().add(decl.screenClass, [decl, checks](const ui::OpenContext& ctx) {
    CheckedBrowse screen(decl, ctx, checks);
    screen.exec();
  });
}

}  // namespace academic

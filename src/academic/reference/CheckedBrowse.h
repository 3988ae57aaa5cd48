#pragma once
// A browse whose typed filters are checked when the field is left: a value that names no row is
// refused with its message and cleared, so the query never runs on it.
#include "ui/Browse.h"

#include <vector>

namespace academic {

struct FilterCheck {
  QString key;      // the filter checked
  QString exists;   // a select that finds a row when the value (bound as :v) is known
  QString message;  // shown when it finds none
};

class CheckedBrowse : public ui::BrowseScreen {
  Q_OBJECT
public:
  CheckedBrowse(const ui::BrowseSpec& decl, const ui::OpenContext& ctx, std::vector<FilterCheck> checks);
  // What leaving the filter does; true when the value is empty or known.
  bool checkFilter(const QString& key);

protected:
  db::Database& database() const { return ctx_.web ? *ctx_.web : ctx_.connections.main(); }
  const ui::OpenContext& context() const { return ctx_; }

private:
  ui::OpenContext ctx_;
  std::vector<FilterCheck> checks_;
  bool checking_ = false;
};

// Registers the browse (its declaration stays findable) and opens it with these checks.
void registerCheckedBrowse(const ui::BrowseSpec& decl, std::vector<FilterCheck> checks);

}  // namespace academic

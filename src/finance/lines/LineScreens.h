#pragma once
// The finance line screens of one intake class, opened from the course chooser: forecasts
// (TFrmCadDespPrev), actual revenues and expenses (TFrmCadDespesa) and professor fees
// (TFrmCadProlab), plus the budget elements (TFrmElemDesp). Each is a declaration on the
// maintenance shape with the rules of LineRules and the closing guard.
#include "finance/Money.h"
#include "ui/MaintenanceScreen.h"

namespace finance {

enum class LineKind { Forecast, Actual, Fee };

// A line's rules; the screen is the shape's view over the declaration and these rules.
class LineRules : public ui::MaintenanceRules {
public:
  using Kind = LineKind;
  LineRules(Kind kind, ClassKey key) : kind_(kind), key_(std::move(key)) {}
  void onNew(ui::Record& values) override;
  void validate(const ui::Record& values, bool inserting) override;
  void beforeDeleteQuestion(const ui::Record& values) override;
  ui::WriteEntries writeEntries(QChar op, const ui::Record& before, const ui::Record& after) const override;

private:
  QString dateColumn() const;
  Kind kind_;
  ClassKey key_;
};

class LineScreen : public ui::MaintenanceScreen {
  Q_OBJECT
public:
  using Kind = LineKind;
  static ui::MaintenanceSpec declaration(Kind kind, db::Database& db, const ui::OpenContext& ctx);
  LineScreen(Kind kind, const ui::OpenContext& ctx);
};

class ElementRules : public ui::MaintenanceRules {
public:
  void prepare(ui::Record& values, bool inserting) override;
  void fieldLeft(const QString& column) override;
  ui::WriteEntries writeEntries(QChar op, const ui::Record& before, const ui::Record& after) const override;
};

class ElementScreen : public ui::MaintenanceScreen {
  Q_OBJECT
public:
  static ui::MaintenanceSpec declaration();
  explicit ElementScreen(const ui::OpenContext& ctx);
};

void registerLineScreens();

}  // namespace finance

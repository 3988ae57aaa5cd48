#pragma once
// One registry from screen class name to the code that opens it. Every subsystem registers its
// screens here; a class with no screen yet shows the not-available notice.
#include "data/Connections.h"
#include "data/Session.h"
#include "db/Row.h"

#include <QHash>
#include <QVariantMap>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace ui {

struct OpenContext {
  data::Connections& connections;
  data::Session& session;
  QWidget* parent;
  QString mode;           // mode word of the entry, if any
  QString windowCaption;  // caption of the entry's screen or chooser
  db::Database* web = nullptr;  // the entry's own web connection, for web entries
  std::optional<db::Row>* chosen = nullptr;  // a browse opened as a picker puts the chosen row here
  // What a chooser hands to the screen of its mode: "curso", "ano", "semestre" (intake class),
  // and whatever else the mode needs.
  QVariantMap args;
  // Opened for viewing only (a menu entry's browse): a browse then chooses no row.
  bool viewOnly = false;
};

using ScreenOpener = std::function<void(const OpenContext&)>;

class ScreenRegistry {
public:
  static ScreenRegistry& instance();
  void add(const QString& screenClass, ScreenOpener opener);
  bool has(const QString& screenClass) const { return openers_.contains(screenClass); }
  // Opens the screen modally; false when no screen is registered under that name.
  bool open(const QString& screenClass, const OpenContext& ctx) const;

private:
  QHash<QString, ScreenOpener> openers_;
};

// Registers a screen class built over the open context (after the declaration arguments given
// here, if any) and shown modally.
template <class Screen, class... Args>
void registerScreen(const QString& screenClass, Args... args) {
  ScreenRegistry::instance().add(screenClass, [args...](const OpenContext& ctx) {
    Screen s(args..., ctx);
    s.exec();
  });
}

// Opens a browse as a picker over `ctx` with the caller's arguments and returns the row the clerk
// chose: none when the browse was left without choosing, or when no such screen exists (which
// is told). A picker is never view-only, whatever its caller is.
std::optional<db::Row> pick(OpenContext ctx, const QString& screenClass, QVariantMap args);

inline const QString kNotAvailable = QStringLiteral("Esta tela ainda não está disponível nesta versão do sistema.");

}  // namespace ui

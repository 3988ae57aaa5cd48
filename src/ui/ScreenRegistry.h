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

class QWidget;

namespace ui {

struct OpenContext {
  data::Connections& connections;
  data::Session& session;
  QWidget* parent;
  QString mode;           // mode word of the entry, if any
  QString windowCaption;  // caption of the entry's screen or chooser
  db::Database* web = nullptr;  // the entry's own web connection, for web entries
  db::Row* chosen = nullptr;    // a browse opened as a picker puts the chosen row here
  // What a chooser hands to the screen of its mode: "curso", "ano", "semestre" (intake class),
  // and whatever else the mode needs.
  QVariantMap args;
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

inline const QString kNotAvailable = QStringLiteral("Esta tela ainda não está disponível nesta versão do sistema.");

}  // namespace ui

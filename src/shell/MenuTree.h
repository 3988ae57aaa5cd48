#pragma once
// The main menu as data, and the rules that decide which entries a user may open.
// No widgets here: the main window builds its menu bar from this declaration.
#include <QSet>
#include <QString>
#include <QStringList>
#include <vector>

namespace shell {

// What choosing an entry opens.
enum class Target {
  None,               // a submenu, or an entry with an action of its own (see the dispatcher)
  Screen,             // a screen class, optionally with a mode word
  CourseChooser,      // the course chooser with a mode word
  DisciplineChooser,  // the discipline chooser with a mode word
};

// How the entry treats the browse flag ModoConsulta.
enum class Flag {
  Clear,       // cleared before the screen opens
  View,        // set before, cleared after the screen closes
  ViewLeftOn,  // set before, left set
  Keep,        // neither set nor cleared
};

struct MenuEntry {
  int depth;                  // 0 = top menu
  const char* caption;        // with its & accelerator
  const char* name;           // unique entry name; also the permission key (upper case)
  Target target;
  const char* screenClass;
  const char* windowCaption;
  const char* mode;
  Flag flag;
  bool web;                   // works on the web database
  bool webCheck;              // refuses when the web connection points to another server
};

// Every entry, in menu order; each entry's children follow it with depth + 1.
const std::vector<MenuEntry>& menuEntries();
// The entry of that name, or null.
const MenuEntry* findEntry(const QString& name);
// Names of the entries under the one named (all depths), in order.
QStringList descendants(const QString& name);
// Names of the eleven top menus, in order.
QStringList topMenus();

// The entries below the top level that a user may open after login: every one for levels 0
// and 1; for other levels those whose upper-cased name equals a granted operation's program
// exactly (depths 1 to 3), plus the entries every user has.
QSet<QString> enabledEntries(int level, const QStringList& grantedPrograms);


}  // namespace shell

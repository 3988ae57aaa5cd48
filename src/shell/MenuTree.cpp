/*
 * Answers questions over the flat menuEntries list, where nesting is encoded only by depth and
 * order. An entry's descendants are the run of following entries deeper than it. Name lookups are
 * linear, and the first match wins.
 */
#include "shell/MenuTree.h"

namespace shell {

namespace {
int indexOf(const QString& name) {
  const auto& all = menuEntries();
  for (size_t i = 0; i < all.size(); ++i)
    if (name == all[i].name) return int(i);
  return -1;
}
}  // namespace

const MenuEntry* findEntry(const QString& name) {
  const int i = indexOf(name);
  return i < 0 ? nullptr : &menuEntries()[size_t(i)];
}

QStringList descendants(const QString& name) {
  QStringList out;
  const auto& all = menuEntries();
  const int i = indexOf(name);
  if (i < 0) return out;
  // With depths [1,2,2,1] starting at index 0, the run takes indices 1 and 2 and stops at index 3,
  // whose depth 1 is not deeper.
  for (size_t j = size_t(i) + 1; j < all.size() && all[j].depth > all[size_t(i)].depth; ++j)
    out << all[j].name;
  return out;
}

QStringList topMenus() {
  QStringList out;
  for (const auto& e : menuEntries())
    if (e.depth == 0) out << e.name;
  return out;
}

QSet<QString> enabledEntries(int level, const QStringList& grantedPrograms) {
  QSet<QString> on;
  const auto& all = menuEntries();
  // Levels 0 and 1 get every entry below the top menus, whatever was granted.
  if (level == 0 || level == 1) {
    for (const auto& e : all)
      if (e.depth > 0) on.insert(e.name);
    return on;
  }
  for (const QString& program : grantedPrograms)
    for (const auto& e : all)
      if (e.depth >= 1 && e.depth <= 3 && QString(e.name).toUpper() == program) on.insert(e.name);

  // What every user has.
  for (const QString& n : descendants("Consulta1")) on.insert(n);
  for (const char* n : {"FincConsulta", "FincRelatorio", "AcessarInternet1", "EnviarEmail",
                        "AtualizarSistema", "UserSessao",
                        "rocarSenha1"})  // every clerk may change their own password
    on.insert(n);
  for (const QString& n : descendants("FincConsulta")) on.insert(n);
  for (const QString& n : descendants("FincRelatorio")) on.insert(n);
  return on;
}

}  // namespace shell

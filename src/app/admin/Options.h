#pragma once
// The operators' command lines: "--name value" options taken out of the arguments.
#include <QStringList>

namespace admin {

// The value after `name`, both taken out of `args`; `def` when the option is not there.
inline QString option(QStringList& args, const QString& name, const QString& def = {}) {
  const int i = int(args.indexOf(name));
  if (i < 0 || i + 1 >= args.size()) return def;
  const QString v = args[i + 1];
  args.remove(i, 2);
  return v;
}

}  // namespace admin

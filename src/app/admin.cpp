// zepo-admin: the operators' command-line tool.
//   zepo-admin create [--web|--hr] DB      new database at the current schema version
//   zepo-admin upgrade [--web|--hr] DB     upgrade in place
//   zepo-admin version DB                  schema version and client version of the control row
//   zepo-admin user add LOGIN --level N [--name TEXT] [--db DB]
//   zepo-admin user passwd LOGIN [--db DB] password read from standard input
// DB is a file path (embedded engine) or host:path (server). The account and its password come
// from the site configuration or ZEPO_DB_PASSWORD, never from the command line.
#include "data/Accounts.h"
#include "data/Schema.h"
#include "data/SiteConfig.h"
#include "db/Error.h"
#include "db/Query.h"
#include "app/admin/Sample.h"

#include <QCoreApplication>
#include <QDir>
#include <QTextStream>
#include <cstdio>
#include <iostream>

namespace {

int usage() {
  std::cerr << "uso:\n"
               "  zepo-admin create [--web|--hr] DB\n"
               "  zepo-admin upgrade [--web|--hr] DB\n"
               "  zepo-admin version DB\n"
               "  zepo-admin user add LOGIN --level N [--name TEXTO] [--db DB]\n"
               "  zepo-admin user passwd LOGIN [--db DB]   (senha lida da entrada padrão)\n"
               "  zepo-admin sample --scale S DB\n";
  return 2;
}

QString option(QStringList& args, const QString& name, const QString& def = {}) {
  const int i = int(args.indexOf(name));
  if (i < 0 || i + 1 >= args.size()) return def;
  const QString v = args[i + 1];
  args.remove(i, 2);
  return v;
}

bool flag(QStringList& args, const QString& name) { return args.removeAll(name) > 0; }

db::ConnectionParams paramsFor(const data::SiteConfig& cfg, const QString& database) {
  db::ConnectionParams p;
  p.database = database.isEmpty() ? cfg.startupDatabase() : database;
  p.user = cfg.startupUser();
  p.password = cfg.startupPassword();
  return p;
}

QString readPassword() {
  QTextStream in(stdin);
  return in.readLine().trimmed();
}

void say(const QString& s) { std::cout << s.toStdString() << std::endl; }

int run(QStringList args) {
  const data::SiteConfig cfg = data::SiteConfig::load();
  cfg.prepareEmbeddedEngine();
  if (args.isEmpty()) return usage();
  const QString cmd = args.takeFirst();
  data::SchemaKind kind = data::SchemaKind::Main;
  if (flag(args, "--web")) kind = data::SchemaKind::Web;
  if (flag(args, "--hr")) kind = data::SchemaKind::Hr;
  auto progress = [](const data::SchemaStep& s) {
    say(QStringLiteral("  passo %1: %2").arg(s.number, 3, 10, QChar('0')).arg(s.name));
  };
  db::Database db;

  if (cmd == "create" && args.size() == 1) {
    data::createDatabase(db, paramsFor(cfg, args[0]), kind, progress);
    say(QStringLiteral("Banco de dados %1 criado (esquema %2).").arg(args[0]).arg(data::installedVersion(db)));
    return 0;
  }
  if (cmd == "upgrade" && args.size() == 1) {
    db.attach(paramsFor(cfg, args[0]));
    const int before = data::installedVersion(db);
    data::upgrade(db, kind, progress);
    say(QStringLiteral("Esquema %1 -> %2.").arg(before).arg(data::installedVersion(db)));
    return 0;
  }
  if (cmd == "version" && args.size() == 1) {
    db.attach(paramsFor(cfg, args[0]));
    say(QStringLiteral("esquema: %1").arg(data::installedVersion(db)));
    const bool hasControl =
        db::Query(db, "select count(*) from rdb$relations where rdb$relation_name = 'CONTROLE'").scalar().toInt();
    if (hasControl) say("versão do cliente: " + db::Query(db, "select cnt_versao from controle").scalar().text());
    return 0;
  }
  if (cmd == "sample") {
    const double scale = option(args, "--scale", "0.05").toDouble();
    if (args.size() != 1 || scale <= 0) return usage();
    db.attach(paramsFor(cfg, args[0]));
    data::upgrade(db, data::SchemaKind::Main);
    const auto report = admin::buildSample(db, scale, [](const QString& s) { say(s); });
    say(report);
    return 0;
  }
  if (cmd == "user" && !args.isEmpty()) {
    const QString sub = args.takeFirst();
    const QString database = option(args, "--db");
    if (sub == "add") {
      const QString levelText = option(args, "--level");
      const QString name = option(args, "--name");
      bool ok = false;
      const int level = levelText.toInt(&ok);
      if (args.size() != 1 || !ok) return usage();
      db.attach(paramsFor(cfg, database));
      std::cerr << "Senha (de 1 a 8 letras ou números): " << std::flush;
      data::addAccount(db, {args[0], level, name}, readPassword());
      say(QStringLiteral("Usuário %1 cadastrado.").arg(args[0].toUpper()));
      return 0;
    }
    if (sub == "passwd" && args.size() == 1) {
      db.attach(paramsFor(cfg, database));
      std::cerr << "Nova senha: " << std::flush;
      data::setPassword(db, args[0], readPassword());
      say(QStringLiteral("Senha de %1 alterada.").arg(args[0].toUpper()));
      return 0;
    }
  }
  return usage();
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QStringList args = app.arguments().mid(1);
  try {
    return run(args);
  } catch (const db::Error& e) {
    std::cerr << "zepo-admin: " << e.message().toStdString() << std::endl;
  } catch (const std::exception& e) {
    std::cerr << "zepo-admin: " << e.what() << std::endl;
  }
  return 1;
}

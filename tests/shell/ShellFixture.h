/*
 * A gtest fixture whose SetUp points the client's configuration at a scratch database and opens
 * its main connection. It then seeds centre 06, department 0601, four courses and four accounts at
 * levels 0 to 3. Tests then call grant to give an account a program's operation, and account to
 * read back an account's row. The session member is left as default-constructed for each test to
 * fill in.
 */
#pragma once
// A main database with accounts and courses, and the connections and session of one client.
#include "data/Accounts.h"
#include "data/Connections.h"
#include "data/Session.h"
#include "db/Query.h"
#include "support/ClientConfig.h"
#include "support/ScratchDb.h"

#include <QSettings>
#include <gtest/gtest.h>

class ShellFixture : public ::testing::Test {
protected:
  void SetUp() override {
    // The client's configuration points at the scratch database.
    testing_support::configureClient(scratch.dir.root(), scratch.params.database);
    // SiteConfig::load runs only after configureClient, so the configuration it loads names the
    // scratch database.
    connections = std::make_unique<data::Connections>(data::SiteConfig::load());
    connections->openMain();
    db::Database& db = connections->main();
    // the courses' centre and department (their keys need them)
    db::Query(db, "update or insert into centro (cent_cod, cent_nome) values ('06', 'Centro 06')").exec();
    db::Query(db, "update or insert into depto (dep_cent, dep_cod, dep_nome) values ('06', '0601', 'Departamento 0601')").exec();
    // Each course is stored with centre 06, department 0601 and level '2', and is named by
    // appending its code, as in "Curso 06200001".
    for (const char* code : {"06200001", "06200002", "06300003", "06200004"})
      db::Query(db, "insert into curso (cur_cod, cur_nome, cur_cent, cur_depto, cur_nivel, cur_garea, cur_area) "
                    "values (:c, 'Curso ' || :c, '06', '0601', '2', '01', '000000000')")
          .bind("c", code).exec();
    addUser("ROOT", 0, "raiz1");
    addUser("CHEFE", 1, "chefe1");
    addUser("DAVEN", 2, "daven1");
    addUser("SECRET", 3, "secr1");
    // SECRET is tied to the same centre and course level as the seeded courses.
    db::Query(db, "update usuario set user_centro = '06', user_nivcurso = '2' where user_login = 'SECRET'").exec();
  }
  void addUser(const QString& login, int level, const QString& pw) {
    data::addAccount(connections->main(), {login, level, "Usuário " + login}, pw);
  }
  void grant(const QString& login, const QString& program) {
    db::Database& db = connections->main();
    // If no operation runs the program, min() yields null, toInt gives 0, and that 0 is the "none
    // found" signal.
    const int cod = db::Query(db, "select min(oper_cod) from operacao where oper_programa = :p")
                        .bind("p", program).scalar().toInt();
    int use = cod;
    if (!cod) {  // an operation of the test's own
      // If the highest operation code is 40, the test's own operation gets 41.
      use = db::Query(db, "select max(oper_cod) + 1 from operacao").scalar().toInt();
      db::Query(db, "insert into operacao (oper_cod, oper_desc, oper_programa, oper_niveluser, oper_interior) "
                    "values (:c, 'teste', :p, 2, 'N')").bind("c", use).bind("p", program).exec();
    }
    db::Query(db, "insert into rotina (rot_cod, rot_usuario) values (:c, :u)").bind("c", use).bind("u", login).exec();
  }
  db::Row account(const QString& login) {
    // Call this only for a login that exists, because the row from first() is dereferenced without
    // a check.
    return *db::Query(connections->main(), "select * from usuario where user_login = :l").bind("l", login).first();
  }

  // Members are destroyed in reverse order, so connections is closed before the scratch database
  // is removed.
  testing_support::ScratchDb scratch;
  std::unique_ptr<data::Connections> connections;
  data::Session session;
};

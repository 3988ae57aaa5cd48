// The database layer against a real embedded Firebird database.
#include "db/Database.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/Script.h"
#include "db/Transaction.h"
#include "support/TempDir.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>

using namespace db;

// Each test creates a fresh database file in its own temporary folder; filho's foreign key is
// named so that an error can be checked for that name.
class DbLayer : public ::testing::Test {
protected:
  void SetUp() override {
    params.database = tmp.path("t.fdb");
    db.create(params);
    runScript(db, R"(
      create table pessoa (
        id integer not null constraint pk_pessoa primary key,
        nome varchar(20) not null,
        codigo char(4),
        valor numeric(15,2),
        nota numeric(4,1),
        nasc date,
        quando timestamp,
        obs blob sub_type text
      );
      create table filho (
        id integer not null primary key,
        pai integer constraint fk_filho_pessoa references pessoa(id)
      );
    )");
  }
  // Members are destroyed in reverse order, so the database is destroyed before the temporary
  // folder holding its file.
  testing_support::TempDir tmp;
  ConnectionParams params;
  Database db;
};

TEST_F(DbLayer, TypedValuesRoundTripThroughNamedParameters) {
  Query ins(db, "insert into pessoa (id, nome, codigo, valor, nota, nasc, quando, obs) "
                "values (:id, :nome, :cod, :valor, :nota, :nasc, :quando, :obs)");
  const QDateTime when(QDate(2019, 5, 31), QTime(13, 45, 10, 500));
  // Each bind returns the query, so the calls chain; the values cover a 15-digit numeric, a date
  // long before 1900, a timestamp with milliseconds and a text blob of about 85 000 characters.
  ins.bind("id", 1).bind("nome", QString("João Ávila Ção")).bind("cod", "07")
      .bind("valor", Decimal::parse("1234567890123.45")).bind("nota", Decimal::parse("9.5"))
      .bind("nasc", QDate(1858, 11, 17)).bind("quando", when)
      .bind("obs", QString("Observação longa ").repeated(5000));
  EXPECT_EQ(ins.exec(), 1);
  // the prepared statement is reused with new values; nulls are bound as null
  ins.bind("id", 2).bind("nome", "Zé").bind("cod", nullptr).bind("valor", Decimal::parse("0.1"))
      .bind("nota", nullptr).bind("nasc", QDate()).bind("quando", nullptr).bind("obs", nullptr);
  ins.exec();

  // :id appears twice and one bind fills both places; SOMA is 1234567890123.45 + 0.05 =
  // 1234567890123.50.
  Query sel(db, "select p.*, valor + cast(:mais as numeric(15,2)) as soma from pessoa p where id = :id or id = :id order by id");
  sel.bind("id", 1).bind("mais", Decimal::parse("0.05"));
  auto r = sel.first();
  ASSERT_TRUE(r);
  EXPECT_EQ((*r)["NOME"].text(), "João Ávila Ção");
  // Column lookup ignores case: "codigo" finds the column stored as CODIGO.
  EXPECT_EQ((*r)["codigo"].text(), "07");  // CHAR comes back without its padding
  EXPECT_EQ((*r)["VALOR"].decimal(), Decimal::parse("1234567890123.45"));
  EXPECT_EQ((*r)["SOMA"].text(), "1234567890123.50");
  EXPECT_EQ((*r)["NOTA"].text(), "9.5");
  EXPECT_EQ((*r)["NASC"].date(), QDate(1858, 11, 17));
  EXPECT_EQ((*r)["QUANDO"].dateTime(), when);
  EXPECT_EQ((*r)["OBS"].text(), QString("Observação longa ").repeated(5000));

  sel.bind("id", 2);
  r = sel.first();
  ASSERT_TRUE(r);
  EXPECT_TRUE((*r)["CODIGO"].isNull());
  EXPECT_TRUE((*r)["NASC"].isNull());
  // 0.1 added three times gives exactly 0.3 in decimal arithmetic.
  EXPECT_EQ((*r)["VALOR"].decimal() + (*r)["VALOR"].decimal() + (*r)["VALOR"].decimal(),
            Decimal::parse("0.3"));  // exact, unlike double
}

TEST_F(DbLayer, ListParametersAndParameterTextInsideLiterals) {
  for (int i = 1; i <= 5; ++i)
    Query(db, "insert into pessoa (id, nome) values (:id, 'a:b')").bind("id", i).exec();
  Query q(db, "select count(*) from pessoa where nome = 'a:b' and id in (:ids) -- :nada");
  // The list expands into the in clause: ids 1 and 3 exist and 9 does not, so the count is 2.
  q.bindList("ids", {"1", "3", "9"});
  EXPECT_EQ(q.scalar().toInt(), 2);
  q.bindList("ids", {});
  EXPECT_EQ(q.scalar().toInt(), 0);  // an empty list matches nothing
  q.bindList("ids", {"1", "2", "3", "4"});
  EXPECT_EQ(q.scalar().toInt(), 4);
}

TEST_F(DbLayer, TextOutsideLatin1IsRefusedBeforeWriting) {
  Query ins(db, "insert into pessoa (id, nome) values (1, :nome)");
  // "ę" has no Latin-1 code, so the bind cannot be encoded.
  ins.bind("nome", QString::fromUtf8("Grzegorz Brzęczyszczykiewicz"));
  try {
    ins.exec();
    FAIL();
  } catch (const Error& e) {
    EXPECT_EQ(e.condition(), Condition::Charset);
    EXPECT_TRUE(e.message().contains("ę"));
  }
  EXPECT_EQ(Query(db, "select count(*) from pessoa").scalar().toInt(), 0);
}

TEST_F(DbLayer, EngineErrorsBecomeConditions) {
  Query(db, "insert into pessoa (id, nome) values (1, 'A')").exec();
  Query(db, "insert into filho (id, pai) values (1, 1)").exec();
  // Each statement breaks one rule against the rows above; legacyCode maps the condition to the
  // numeric code given in the table.
  struct Case {
    const char* sql;
    Condition expected;
    int legacy;
  } cases[] = {
      {"insert into pessoa (id, nome) values (1, 'B')", Condition::DuplicateKey, 9729},
      {"insert into pessoa (id) values (2)", Condition::RequiredColumn, 9732},
      {"delete from pessoa where id = 1", Condition::ForeignKey, 9733},
      {"insert into filho (id, pai) values (2, 99)", Condition::MissingReference, 13059},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql);
    try {
      Query(db, c.sql).exec();
      FAIL();
    } catch (const Error& e) {
      EXPECT_EQ(e.condition(), c.expected) << e.message().toStdString();
      EXPECT_EQ(legacyCode(e.condition()), c.legacy);
      EXPECT_TRUE(e.fromEngine());
    }
  }
  try {
    Query(db, "delete from pessoa where id = 1").exec();
  } catch (const Error& e) {
    // The constraint name appears upper case, as the engine stores it.
    EXPECT_TRUE(e.mentions("FK_FILHO_PESSOA"));
  }
  // a text too long for its column is the engine's refusal, not a silent cut
  EXPECT_THROW(Query(db, "update pessoa set codigo = :c").bind("c", "12345").exec(), Error);
}

TEST_F(DbLayer, AutocommitOutsideTransactionAndRollbackInside) {
  // A second connection sees only committed data, which shows when each write becomes visible.
  Database other;
  other.attach(params);
  Query(db, "insert into pessoa (id, nome) values (1, 'A')").exec();
  EXPECT_EQ(Query(other, "select count(*) from pessoa").scalar().toInt(), 1);  // committed at once

  {
    // While tx is open, queries on db run inside it, so db sees 2 rows and other still sees 1.
    Transaction tx(db);
    Query(db, "insert into pessoa (id, nome) values (2, 'B')").exec();  // joins tx
    EXPECT_EQ(Query(db, "select count(*) from pessoa").scalar().toInt(), 2);
    EXPECT_EQ(Query(other, "select count(*) from pessoa").scalar().toInt(), 1);
  }  // not committed: rolled back
  // Destroying the uncommitted Transaction rolls back and closes it, so id 2 is gone.
  EXPECT_FALSE(db.inTransaction());
  EXPECT_EQ(Query(db, "select count(*) from pessoa").scalar().toInt(), 1);

  // After the commit, other sees ids 1 and 3.
  Transaction tx(db);
  Query(db, "insert into pessoa (id, nome) values (3, 'C')").exec();
  tx.commit();
  EXPECT_EQ(Query(other, "select count(*) from pessoa").scalar().toInt(), 2);
}

TEST_F(DbLayer, SecondWriterOfALockedRowFailsAtOnce) {
  Query(db, "insert into pessoa (id, nome) values (1, 'A')").exec();
  Database other;
  other.attach(params);
  // holder keeps the row-1 update uncommitted, so the row stays locked for other connections.
  Transaction holder(db);
  Query(db, "update pessoa set nome = 'B' where id = 1").exec();

  QElapsedTimer t;
  t.start();
  try {
    Query(other, "update pessoa set nome = 'C' where id = 1").exec();
    FAIL() << "the second writer was not refused";
  } catch (const Error& e) {
    EXPECT_EQ(e.condition(), Condition::Locked) << e.message().toStdString();
  }
  // The refusal must come within two seconds, not after waiting for holder.
  EXPECT_LT(t.elapsed(), 2000);  // no waiting on the lock
  holder.rollback();
  // Once holder rolls back, the same update on other succeeds.
  Query(other, "update pessoa set nome = 'C' where id = 1").exec();
}

TEST_F(DbLayer, StoredProcedureOutputs) {
  // SET TERM changes the terminator so the ';' inside the procedure body does not end the
  // statement early.
  runScript(db, R"(
    set term ^ ;
    create procedure dobro (x integer) returns (y integer, agora timestamp) as
    begin
      y = :x * 2; agora = current_timestamp;
      suspend;
    end^
    set term ; ^
  )");
  Query p(db, "execute procedure dobro(:x)");
  p.bind("x", 21);
  p.exec();
  // execute procedure returns its single output row through row(); the same procedure also works
  // as a table in a select.
  EXPECT_EQ(p.row()["Y"].toInt(), 42);
  EXPECT_TRUE(p.row()["AGORA"].dateTime().isValid());
  EXPECT_EQ(Query(db, "select y from dobro(5)").scalar().toInt(), 10);
}

TEST(DbScript, SplitsOnTerminatorsOutsideQuotesAndComments) {
  const auto parts = splitScript(
      "create table a (x varchar(3) default ';');\n-- only; a comment\n"
      "SET TERM ^ ;\ncreate procedure p as begin x = 1; end^\nSET TERM ; ^\ninsert into a values ('^');");
  // The ';' inside quotes and inside the comment do not split; the SET TERM lines are not
  // statements of their own, and each part comes back without its terminator.
  ASSERT_EQ(parts.size(), 3);
  EXPECT_EQ(parts[0], "create table a (x varchar(3) default ';')");
  EXPECT_EQ(parts[1], "create procedure p as begin x = 1; end");
  EXPECT_EQ(parts[2], "insert into a values ('^')");
}

TEST(DbDecimal, ParseFormatRound) {
  // A comma is taken as the decimal point.
  EXPECT_EQ(Decimal::parse("-0,05").toString(), "-0.05");
  // Rescaling rounds a half away from zero: 2.345 gives 2.35 and -2.345 gives -2.35.
  EXPECT_EQ(Decimal::parse("2.345").rescaled(2).toString(), "2.35");
  EXPECT_EQ(Decimal::parse("-2.345").rescaled(2).toString(), "-2.35");
  // The product keeps the scales added together, 2 + 0, so 3.3 prints as 3.30.
  EXPECT_EQ((Decimal::parse("1.10") * Decimal::parse("3")).toString(), "3.30");
  EXPECT_TRUE(Decimal::parse("1.0") == Decimal::parse("1"));
  EXPECT_THROW(Decimal::parse("1.2.3"), Error);
  EXPECT_THROW(Decimal::parse(""), Error);
}

TEST_F(DbLayer, TextLongerThanAParameterCarriesIsRefusedNotCut) {
  runScript(db, "create table nota_longa (id integer not null primary key, texto varchar(8000));");
  // 70 000 bytes: a 16-bit length would have wrapped to 4 464 and stored a cut text.
  Query ins(db, "insert into nota_longa (id, texto) values (1, :texto)");
  // The text goes to a varchar(8000) column; the error names the 65535-byte limit and the
  // parameter.
  ins.bind("texto", QString(70000, 'x'));
  try {
    ins.exec();
    FAIL() << "an oversized text was accepted";
  } catch (const Error& e) {
    EXPECT_TRUE(e.message().contains("65535")) << e.message().toStdString();
    EXPECT_TRUE(e.message().contains("texto")) << e.message().toStdString();
  }
  EXPECT_EQ(Query(db, "select count(*) from nota_longa").scalar().toInt(), 0);
  // A long text for a text blob is not a parameter text: it is stored whole.
  Query blob(db, "insert into pessoa (id, nome, obs) values (1, 'A', :obs)");
  // The same layer stores 100 000 characters into the blob column and reads them all back.
  blob.bind("obs", QString(100000, 'y')).exec();
  EXPECT_EQ(Query(db, "select obs from pessoa where id = 1").scalar().text().size(), 100000);
}

TEST(DbPaths, AccentedFolderNamesWorkForCreateAndAttach) {
  testing_support::TempDir tmp;
  // The folder path has accented names at two levels, to test create and attach on non-ASCII
  // paths.
  const QString folder = tmp.path(QString::fromUtf8("joão/ações"));
  ASSERT_TRUE(QDir().mkpath(folder));
  ConnectionParams p;
  p.database = folder + QString::fromUtf8("/zepô.fdb");
  {
    Database db;
    db.create(p);
    Query(db, "create table t (a integer)").exec();
  }
  // The file has the name as the system spells it (UTF-8), not a Latin-1 mangling of it.
  EXPECT_TRUE(QFileInfo::exists(p.database));
  EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QString::fromUtf8("zepô.fdb")});
  Database again;
  again.attach(p);
  EXPECT_EQ(Query(again, "select count(*) from rdb$relations where rdb$relation_name = 'T'").scalar().toInt(), 1);
  // The params kept by the attached database still end in the accented file name.
  EXPECT_TRUE(again.params().database.endsWith(QString::fromUtf8("zepô.fdb")));
}

TEST(DbDecimal, ConvertsAsAVariantForReportsAndExports) {
  // The value is held unscaled with its scale: -123456 at scale 2 is -1234.56.
  const QVariant v = QVariant::fromValue(db::Decimal(-123456, 2));
  ASSERT_TRUE(v.canConvert<double>());
  EXPECT_DOUBLE_EQ(v.toDouble(), -1234.56);
  EXPECT_EQ(v.toString(), "-1234.56");
}

TEST(DbDecimal, OverflowAndForeignDigitsAreRefusedNotWrapped) {
  const QString refused[] = {
      QString::fromUtf8("١٢٣"),          // Arabic-Indic digits
      QString::fromUtf8("１２"),          // full-width digits
      QString::fromUtf8("1²"),           // a superscript
      "1234567890123456789",             // 19 digits
      "12,5x",
  };
  for (const QString& t : refused) EXPECT_THROW(Decimal::parse(t), Error) << t.toStdString();
  // Eighteen nines are accepted, while the nineteen digits above are refused.
  EXPECT_EQ(Decimal::parse("999999999999999999").toString(), "999999999999999999");

  // big and huge are the int64 limits at scale 0, so each operation below goes past the range.
  const Decimal big(INT64_MAX, 0), huge(INT64_MIN, 0);
  struct Case {
    const char* what;
    std::function<Decimal()> op;
  } overflowing[] = {
      {"sum", [&] { return big + Decimal(1, 0); }},
      {"difference", [&] { return huge - Decimal(1, 0); }},
      {"product", [&] { return Decimal::parse("99999999999") * Decimal::parse("99999999999"); }},
      {"rescale", [&] { return Decimal::parse("99999999999999999").rescaled(2); }},
      {"negation", [&] { return -huge; }},
      {"aligning", [&] { return big + Decimal(1, 2); }},
  };
  for (const auto& c : overflowing) EXPECT_THROW(c.op(), Error) << c.what;
  // Comparing across scales never overflows.
  EXPECT_TRUE(big > Decimal(1, 18));
  EXPECT_TRUE(huge < Decimal(-1, 18));
  // Values are aligned to the larger scale, 2, before adding: 0.10 + 0.25 = 0.35.
  EXPECT_EQ((Decimal::parse("0.1") + Decimal::parse("0.25")).toString(), "0.35");
}

// The daily professor import from the HR database.
#include "data/ops/HrImport.h"
#include "db/Error.h"
#include "support/ScratchDb.h"
#include "Fixture.h"

#include <gtest/gtest.h>

using namespace data::ops;
using namespace ops_fixture;

namespace {

void staff(db::Database& hr, const QString& cpf, const QString& nome, const QString& tecdoc, const QString& sit,
           const QString& titulo = "DR") {
  exec(hr, "insert into servidor (srv_cpf, srv_siape, srv_nome, srv_sexo, srv_tecdoc, srv_sit, srv_fone, srv_titulo, "
           "srv_lotfunc, srv_lotorig, srv_vinculo) values (:cpf, '1234567', :n, 'F', :t, :s, '3615-0000', :ti, "
           "'060100000001', '060200000002', '01')",
       {{"cpf", cpf}, {"n", nome}, {"t", tecdoc}, {"s", sit}, {"ti", titulo}});
}

QString professor(db::Database& db, const QString& cpf, const char* column) {
  db::Query q(db, QString("select %1 from docente where doc_cpf = :cpf").arg(column));
  q.bind("cpf", cpf);
  auto r = q.first();
  return r ? (*r)[0].text() : "(none)";
}

int count(db::Database& db, const char* sql) { return db::Query(db, sql).scalar().toInt(); }

struct Databases {
  testing_support::ScratchDb main;
  testing_support::ScratchDb hr{data::SchemaKind::Hr};
  Databases() {
    exec(main.db, "insert into titulacao (tit_cod, tit_nome) values ('DR', 'Doutor')");
    exec(main.db, "insert into centro (cent_cod, cent_nome) values ('06', 'CCET')");
    exec(main.db, "insert into depto (dep_cent, dep_cod, dep_nome) values ('06', '0601', 'Matemática')");
    // a professor already known, with an old SIAPE number
    exec(main.db, "insert into docente (doc_cpf, doc_nome, doc_siape, doc_ies) values ('11111111111', 'Beatriz', "
                  "'0000001', 'RUVA')");
    exec(main.db, "insert into lotacao (lot_cod, lot_sigla, lot_desc) values ('060100000001', 'DMAT', 'Antigo')");
    staff(hr.db, "11111111111", "Beatriz", "D", "01");
    staff(hr.db, "22222222222", "Carlos", "D", "03");
    staff(hr.db, "33333333333", "Dora", "T", "01");   // technical staff
    staff(hr.db, "44444444444", "Elias", "D", "02");  // professor in another situation
    exec(hr.db, "insert into lotacao (lot_cod, lot_sigla, lot_desc) values ('060100000001', 'DMAT', 'Matemática')");
    exec(hr.db, "insert into lotacao (lot_cod, lot_sigla, lot_desc) values ('060200000002', 'DFIS', 'Física')");
    exec(hr.db, "insert into vinculo (vc_cod, vc_desc, vc_quadro) values ('01', 'Efetivo', 'S')");
  }
};

}  // namespace

TEST(HrImport, ImportsOncePerSessionDate) {
  Databases d;
  data::Session s = session(1);

  ASSERT_TRUE(ImportaDocentesRH(d.main.db, d.hr.db, s));
  EXPECT_EQ(professor(d.main.db, "11111111111", "doc_siape"), "1234567");   // refreshed
  EXPECT_EQ(professor(d.main.db, "11111111111", "doc_depto"), "0601");
  EXPECT_EQ(professor(d.main.db, "11111111111", "doc_lotorig"), "060200000002");
  EXPECT_EQ(professor(d.main.db, "22222222222", "doc_nome"), "Carlos");    // added
  EXPECT_EQ(professor(d.main.db, "22222222222", "doc_ies"), "RUVA");
  EXPECT_EQ(professor(d.main.db, "22222222222", "doc_sit"), "03");
  EXPECT_EQ(professor(d.main.db, "22222222222", "doc_titulo"), "DR");
  EXPECT_EQ(professor(d.main.db, "22222222222", "doc_vinculo"), "01");
  EXPECT_EQ(professor(d.main.db, "33333333333", "doc_nome"), "(none)");    // not a professor
  EXPECT_EQ(professor(d.main.db, "44444444444", "doc_nome"), "(none)");
  EXPECT_EQ(count(d.main.db, "select count(*) from lotacao where lot_cod <> '000000000000'"), 2);
  EXPECT_EQ(db::Query(d.main.db, "select lot_desc from lotacao where lot_cod = '060100000001'").scalar().text(),
            "Matemática");
  EXPECT_EQ(db::Query(d.main.db, "select vinc_tutor from vinculo where vinc_cod = '01'").scalar().text(), "S");
  EXPECT_EQ(db::Query(d.main.db, "select cnt_dtdocente from controle").scalar().date(), s.dataSessao);

  // a new professor in HR: nothing happens the same day, the next day brings it
  staff(d.hr.db, "55555555555", "Fábio", "D", "03");
  EXPECT_FALSE(ImportaDocentesRH(d.main.db, d.hr.db, s));
  EXPECT_EQ(professor(d.main.db, "55555555555", "doc_nome"), "(none)");
  s.dataSessao = s.dataSessao.addDays(1);
  EXPECT_TRUE(ImportaDocentesRH(d.main.db, d.hr.db, s));
  EXPECT_EQ(professor(d.main.db, "55555555555", "doc_nome"), "Fábio");
  EXPECT_EQ(count(d.main.db, "select count(*) from docente"), 3);
}

TEST(HrImport, AFailedStepKeepsNothingOfItAndRunsAgainNextTime) {
  Databases d;
  staff(d.hr.db, "66666666666", "Gil", "D", "03", "XX");  // a title the main database does not know
  const data::Session s = session(1);
  EXPECT_THROW(ImportaDocentesRH(d.main.db, d.hr.db, s), db::Error);
  EXPECT_EQ(professor(d.main.db, "22222222222", "doc_nome"), "(none)");      // the whole step rolled back
  EXPECT_EQ(professor(d.main.db, "11111111111", "doc_siape"), "0000001");
  EXPECT_EQ(count(d.main.db, "select count(*) from lotacao where lot_cod <> '000000000000'"), 2);  // copied before
  EXPECT_TRUE(db::Query(d.main.db, "select cnt_dtdocente from controle").scalar().isNull());

  exec(d.main.db, "insert into titulacao (tit_cod, tit_nome) values ('XX', 'Outro')");
  EXPECT_TRUE(ImportaDocentesRH(d.main.db, d.hr.db, s));
  EXPECT_EQ(professor(d.main.db, "66666666666", "doc_nome"), "Gil");
}

// A post or bond that HR's own code tables lack, or a post outside this office's departments: the
// professor is imported with the codes HR gives, the codes become rows that a later import names,
// and the department is left empty instead of naming a department that does not exist.
TEST(HrImport, CodesThisOfficeLacksKeepTheProfessorAndHoldTheKeys) {
  Databases d;
  exec(d.hr.db, "insert into servidor (srv_cpf, srv_siape, srv_nome, srv_sexo, srv_tecdoc, srv_sit, srv_titulo, "
                "srv_lotfunc, srv_lotorig, srv_vinculo) values ('77777777777', '7654321', 'Helena', 'F', 'D', '01', "
                "'DR', '990100000009', '990100000009', '07')");
  ASSERT_TRUE(ImportaDocentesRH(d.main.db, d.hr.db, session(1)));
  EXPECT_EQ(professor(d.main.db, "77777777777", "doc_lotfunc"), "990100000009");
  EXPECT_EQ(professor(d.main.db, "77777777777", "doc_vinculo"), "07");
  EXPECT_TRUE(db::Query(d.main.db, "select doc_depto from docente where doc_cpf = '77777777777'").scalar().isNull());
  EXPECT_EQ(db::Query(d.main.db, "select lot_desc from lotacao where lot_cod = '990100000009'").scalar().text(),
            "Não Informado");
  EXPECT_EQ(db::Query(d.main.db, "select vinc_desc from vinculo where vinc_cod = '07'").scalar().text(), "Não Informado");
  EXPECT_EQ(professor(d.main.db, "11111111111", "doc_depto"), "0601");  // a post of a known department

  // HR describes the post later: the next day's import names it
  exec(d.hr.db, "insert into lotacao (lot_cod, lot_sigla, lot_desc) values ('990100000009', 'PRAD', 'Pró-Reitoria')");
  data::Session next = session(1);
  next.dataSessao = next.dataSessao.addDays(1);
  ASSERT_TRUE(ImportaDocentesRH(d.main.db, d.hr.db, next));
  EXPECT_EQ(db::Query(d.main.db, "select lot_desc from lotacao where lot_cod = '990100000009'").scalar().text(),
            "Pró-Reitoria");
}

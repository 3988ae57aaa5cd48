// The finance browses: budget elements, payments, forecast lines, actual revenues and expenses
// and professor fees. Opened from a line screen's "C&onsultar", the intake class (and the kind)
// come from that screen and are locked; from the menu every filter is free. Every browse shows
// only the courses the session may see.
#include "finance/FinanceScreens.h"
#include "academic/reference/CheckedBrowse.h"
#include "data/ops/CourseLookups.h"
#include "ui/Browse.h"

#include <QLayout>
#include <QLineEdit>
#include <QPushButton>

namespace finance {

namespace {
// The budget elements' browse also opens their maintenance ("Elemento de Despesa" is reached from
// the "..." of the finance screens), and shows the elements again when it closes.
class ElementBrowse : public ui::BrowseScreen {
public:
  // The context is copied into ctx_ because the button's handler runs after the constructor
  // returns, when the ctx reference can no longer be relied on.
  ElementBrowse(const ui::BrowseSpec& decl, const ui::OpenContext& ctx) : BrowseScreen(decl, ctx), ctx_(ctx) {
    auto* cadastro = new QPushButton("Cadastro de Elemento de Despesa", this);
    cadastro->setAutoDefault(false);
    cadastro->setObjectName("cadastro");
    connect(cadastro, &QPushButton::clicked, this, [this] {
      // The maintenance screen gets a copy of this browse's context, with chosen cleared and this
      // browse as parent; ctx_ itself stays unchanged for the next click.
      ui::OpenContext c = ctx_;
      c.chosen = nullptr;
      c.parent = this;
      ui::ScreenRegistry::instance().open("TFrmElemDesp", c);
      // The list is queried again as soon as open returns, so elements saved in the maintenance
      // screen can show up.
      runQuery();
    });
    // The button is added to the layout after the base constructor has filled it, so it sits after
    // the browse's own widgets.
    layout()->addWidget(cadastro);
  }

private:
  ui::OpenContext ctx_;
};

// `argument` names the value a calling screen hands over for this filter; every call in this file
// passes the same name as the key.
ui::BrowseFilter classFilter(const QString& key, const QString& label, int len, const QString& cond,
                             const QString& argument) {
  ui::BrowseFilter f{.key = key, .label = label, .maxLength = len, .condition = cond};
  f.argument = argument;
  return f;
}
// The empty first entry is the choice with no type selected; the other entries start with the
// one-letter codes R and D.
const QStringList kTipos = {"", "R - Receita", "D - Despesa"};

// "Código do Curso" with its "..." course list and its name beside it. Leaving it empty clears the
// intake class and moves to "..."; a course the session may see fills its latest intake class.
// Preset by the calling screen, the course and its class stay as given.
ui::BrowseFilter courseFilter(const QString& condition) {
  // Starts from the plain class filter and adds the course list screen, the column it returns and
  // the query that shows the course name.
  ui::BrowseFilter f = classFilter("curso", "Código do Curso", 8, condition, "curso");
  f.lookupScreen = "TFrmConCurDisc";
  f.lookupColumn = "CUR_COD";
  f.lookupName = "select cur_nome from curso where cur_cod = :v";
  f.onLeave = [](ui::BrowseScreen& b, const ui::OpenContext& ctx) {
    QLineEdit* ano = b.filterEdit("ano");
    QLineEdit* sem = b.filterEdit("semestre");
    // A disabled course edit means a calling screen preset it, so the preset year and semester are
    // left as they are.
    if (!b.filterEdit("curso")->isEnabled()) return;
    // Year and semester are cleared first, so an empty, unknown or classless course leaves them
    // empty.
    ano->clear();
    sem->clear();
    const QString curso = b.filterValue("curso");
    if (curso.isEmpty()) {
      if (QPushButton* pick = b.lookupButton("curso")) pick->setFocus();
      return;
    }
    // The web database is used when the context has one, otherwise the main connection.
    db::Database& db = ctx.web ? *ctx.web : ctx.connections.main();
    // An empty result covers both a course that does not exist and one outside the session's
    // scope.
    if (data::ops::BuscaCurso(db, ctx.session, curso).empty()) {
      b.nameEdit("curso")->clear();  // a course outside the session's scope shows no name
      return;
    }
    const std::vector<db::Row> turmas = data::ops::BuscaTurmas(db, ctx.session, curso);
    if (turmas.empty()) return;
    // The last class row returned fills the fields: if BuscaTurmas returns 2018/1 and then 2019/2,
    // year becomes 2019 and semester 2.
    ano->setText(turmas.back()["TUR_ANO"].text());
    sem->setText(turmas.back()["TUR_SEM"].text());
  };
  return f;
}

// "Elemento de Despesa": every element from the menu, only revenue or only expense elements when the
// calling screen gives its kind.
const QString kElementOptions = "select elem_cod || '-' || elem_desc from elemdesp "
                                "where elem_tipo = :arg or cast(:arg as varchar(1)) = '' order by elem_cod";

// "Período": two typed dates compared on their date part, the end day included whole.
ui::BrowseFilter dateFilter(const QString& key, const QString& label, const QString& cond) {
  // A maxLength of 10 fits a typed dd/MM/yyyy date. Each condition casts the stored timestamp to a
  // date, so a line at 31/03 18:00 still passes an end date of 31/03.
  ui::BrowseFilter f{.key = key, .label = label, .maxLength = 10, .condition = cond};
  f.date = true;
  return f;
}
}  // namespace

// Each spec is built in full and only then handed to a registration call; the element browse is
// the only one bound to its own screen type.
void registerFinanceBrowses() {
  ui::BrowseSpec e;
  e.screenClass = "TFrmConElemDesp";
  e.caption = "Consulta de Elemento de Despesa";
  e.select = "select elem_cod, elem_desc, elem_tipo from elemdesp where 1 = 1";
  e.orderBy = "elem_cod";
  e.filters = {{"cod", "Código", 6, " and elem_cod = :cod", true, 6},
               {"desc", "Descrição", 50, " and elem_desc containing :desc"},
               ui::BrowseFilter{.key = "tipo", .label = "Tipo", .condition = " and elem_tipo = :tipo", .options = kTipos}};
  e.columns = {{"ELEM_COD", "Código"}, {"ELEM_DESC", "Descrição"}, {"ELEM_TIPO", "Tipo"}};
  // The element list is filled as soon as the browse opens, without waiting for a search.
  e.runOnOpen = true;
  e.keyColumn = "ELEM_COD";
  e.emptyMessage = "Nenhum elemento foi encontrado!";
  ui::registerBrowse(e);
  // Besides the plain browse registration, the screen class is bound to ElementBrowse, the type
  // that adds the maintenance button.
  ui::registerScreen<ElementBrowse>(e.screenClass, e);

  ui::BrowseSpec m;
  m.screenClass = "TFrmConMensalidades";
  m.caption = "Consulta de Mensalidades";
  // Total adds the interest to the value: 500.00 plus 12.35 gives 512.35. Joining the student on
  // both RGA and course keeps only rows whose student belongs to the payment's course.
  m.select = "select mensalidade.*, cast(men_valor + men_vrjuro as numeric(15,2)) as total, cur_nome, acd_nome "
             "from mensalidade, curso, academic where men_curso = cur_cod and men_rga = acd_rga and cur_cod = acd_curso";
  m.orderBy = "acd_nome, men_anoref, men_mesref";
  // Unlike the forecast and actual browses, the course here is a plain class filter with no course
  // list and no filling of year and semester.
  m.filters = {{"rga", "RGA", 16, " and men_rga = :rga", true},
               classFilter("curso", "Código do Curso", 8, " and men_curso = :curso", "curso"),
               classFilter("ano", "Turma de Ingresso", 4, " and men_anotur = :ano", "ano"),
               classFilter("semestre", "Semestre", 1, " and men_semtur = :semestre", "semestre")};
  m.columns = {{"MEN_RGA", "RGA"}, {"ACD_NOME", "Acadêmico"}, {"MEN_MESREF", "Mês"}, {"MEN_ANOREF", "Ano"},
               {"MEN_VALOR", "Valor"}, {"MEN_VRJURO", "Juros"}, {"TOTAL", "Total"}, {"MEN_DTPAG", "Pagamento"},
               {"CUR_NOME", "Curso"}};
  m.scope = data::ScopeColumns{};
  m.keyColumn = "MEN_RGA";
  m.emptyMessage = "Nenhuma mensalidade foi encontrada!";
  // A typed RGA must name a student.
  academic::registerCheckedBrowse(m, {{"rga", "select acd_rga from academic where acd_rga = :v", "Acadêmico não cadastrado!"}});

  ui::BrowseSpec p;
  p.screenClass = "TFrmConDespPrev";
  p.caption = "Consulta de Receita/Despesa  -  Previsão";
  // Total is quantity times value rounded to cents, e.g. 1.5 × 10.333 = 15.4995, which becomes
  // 15.50. The course level join supplies the Nível column.
  p.select = "select despprev.*, cast(round(dp_qtde * dp_valor, 2) as numeric(15,2)) as total, elem_desc, cur_nome, "
             "nivc_nome from despprev, elemdesp, curso, nivel_curso where elem_cod = dp_tipoelem and dp_curso = cur_cod "
             "and cur_nivel = nivc_cod";
  p.orderBy = "dp_curso, dp_anoturma, dp_semturma, dp_seq";
  // The course filter comes first so that leaving it fills year and semester. The element options
  // take the "tipo" argument: when it is empty the query lists every element, otherwise only
  // elements of that kind. A codeLength of 6 matches the six-character element code that begins
  // each option.
  p.filters = {courseFilter(" and dp_curso = :curso"),
               classFilter("ano", "Turma de Ingresso", 4, " and dp_anoturma = :ano", "ano"),
               classFilter("semestre", "Semestre", 1, " and dp_semturma = :semestre", "semestre"),
               ui::BrowseFilter{.key = "eldespesa", .label = "Elemento de Despesa",
                                .condition = " and dp_tipoelem = :eldespesa", .options = {""},
                                .optionsSql = kElementOptions, .codeLength = 6, .optionsArgument = "tipo"},
               {"especific", "Especificações", 200, " and dp_especificacao containing :especific"},
               dateFilter("dtinicio", "Período", " and cast(dp_data as date) >= :dtinicio"),
               dateFilter("dttermino", "à", " and cast(dp_data as date) <= :dttermino"),
               ui::BrowseFilter{.key = "tipo", .label = "Tipo", .condition = " and dp_tipo = :tipo", .options = kTipos,
                                .argument = "tipo"}};
  p.columns = {{"DP_SEQ", "Seq"}, {"DP_DATA", "Data"}, {"DP_QTDE", "Qtde"}, {"DP_VALOR", "Valor"},
               {"ELEM_DESC", "Despesa/Receita"}, {"DP_TIPO", "D/R"}, {"DP_ESPECIFICACAO", "Especificação"},
               {"DP_ANOTURMA", "Turma"}, {"DP_SEMTURMA", "T"}, {"CUR_NOME", "Curso"}, {"NIVC_NOME", "Nível"}};
  p.scope = data::ScopeColumns{};
  // Rows are keyed by the forecast sequence, which is also the last part of the sort order.
  p.keyColumn = "DP_SEQ";
  p.emptyMessage = "Não há previsão de receitas/despesas!";
  ui::registerBrowse(p);

  ui::BrowseSpec r;
  r.screenClass = "TFrmConDespReceita";
  r.caption = "Consulta de Receita/Despesa";
  // Same total rule as the forecast browse, but with no course level join and with the observation
  // column added.
  r.select = "select cast(round(rd_qtde * rd_valor, 2) as numeric(15,2)) as total, rec_des.*, elem_desc, cur_nome "
             "from rec_des, elemdesp, curso where rd_tipoelem = elem_cod and rd_curso = cur_cod";
  r.orderBy = "rd_curso, rd_anoturma, rd_semturma, rd_seq";
  // The filters mirror the forecast browse one for one, apart from the element label, so a change
  // to one usually belongs in the other too.
  r.filters = {courseFilter(" and rd_curso = :curso"),
               classFilter("ano", "Turma de Ingresso", 4, " and rd_anoturma = :ano", "ano"),
               classFilter("semestre", "Semestre", 1, " and rd_semturma = :semestre", "semestre"),
               ui::BrowseFilter{.key = "eldespesa", .label = "Elemento", .condition = " and rd_tipoelem = :eldespesa",
                                .options = {""},
                                .optionsSql = kElementOptions, .codeLength = 6, .optionsArgument = "tipo"},
               {"especific", "Especificações", 200, " and rd_especificacao containing :especific"},
               dateFilter("dtinicio", "Período", " and cast(rd_data as date) >= :dtinicio"),
               dateFilter("dttermino", "à", " and cast(rd_data as date) <= :dttermino"),
               ui::BrowseFilter{.key = "tipo", .label = "Tipo", .condition = " and rd_tipo = :tipo", .options = kTipos,
                                .argument = "tipo"}};
  r.columns = {{"ELEM_DESC", "Elemento"}, {"RD_TIPO", "R/D"}, {"RD_DATA", "Data"}, {"RD_QTDE", "Qtde"},
               {"RD_VALOR", "Valor"}, {"TOTAL", "Total"}, {"RD_ESPECIFICACAO", "Especificação"}, {"RD_OBS", "Obs"},
               {"CUR_NOME", "Curso"}};
  r.scope = data::ScopeColumns{};
  r.keyColumn = "RD_SEQ";
  r.emptyMessage = "Não há receitas/despesas!";
  ui::registerBrowse(r);

  ui::BrowseSpec l;
  l.screenClass = "TFrmConProLab";
  l.caption = "Consulta de Pró-Labore";
  // The where clause acts as inner joins, so a fee line shows only when its professor, discipline
  // and course rows exist.
  l.select = "select prolabore.*, doc_nome, disc_nome, cur_nome from prolabore, docente, disciplina, curso "
             "where prol_cpf = doc_cpf and prol_disc = disc_cod and cur_cod = prol_curso";
  l.orderBy = "prol_curso, prol_turano, prol_tursem, prol_seq";
  // The course is a plain class filter here too, so leaving it fills nothing. The professor filter
  // takes a CPF of up to 11 characters, picked from the professor list screen, with the name
  // looked up beside it. The type offers P and D, matched against prol_prevdesp.
  l.filters = {classFilter("curso", "Curso", 8, " and prol_curso = :curso", "curso"),
               classFilter("ano", "Turma de Ingresso", 4, " and prol_turano = :ano", "ano"),
               classFilter("semestre", "Semestre", 1, " and prol_tursem = :semestre", "semestre"),
               ui::BrowseFilter{.key = "cpf", .label = "Professor", .maxLength = 11, .condition = " and prol_cpf = :cpf",
                                .lookupScreen = "TFrmConDoc", .lookupColumn = "DOC_CPF",
                                .lookupName = "select doc_nome from docente where doc_cpf = :v"},
               dateFilter("dtini", "Período", " and cast(prol_data as date) >= :dtini"),
               dateFilter("dtfim", "à", " and cast(prol_data as date) <= :dtfim"),
               ui::BrowseFilter{.key = "tipo", .label = "Tipo", .condition = " and prol_prevdesp = :tipo",
                                .options = {"", "P - Previsão", "D - Despesa"}, .argument = "tipo"}};
  l.columns = {{"PROL_TURANO", "Ano"}, {"PROL_TURSEM", "Semestre"}, {"PROL_DATA", "Data"}, {"PROL_SEQ", "Seq."},
               {"PROL_CH", "Carga Horária"}, {"PROL_VRCH", "Vr. C. H."}, {"PROL_CPF", "CPF"}, {"DOC_NOME", "Professor"},
               {"DISC_NOME", "Disciplina"}, {"CUR_NOME", "Curso"}};
  l.scope = data::ScopeColumns{};
  // Fee lines are keyed by their sequence, the last part of the sort order after course, year and
  // semester.
  l.keyColumn = "PROL_SEQ";
  l.emptyMessage = "Não foi encontrado nenhum dado!";
  ui::registerBrowse(l);
}

}  // namespace finance

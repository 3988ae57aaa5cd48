/*
 * Builds a read-only dialog for the student whose RGA arrives as "acd_rga". Two single-row queries
 * fill the labels: the student with course and contact, and the final work. Three grids show
 * occurrences, enrolments and board, each a QueryModel over a read-only query bound to :rga.
 * Widgets are stacked in the order they are created.
 */
#include "students/StudentInfoWindow.h"

#include "data/Rga.h"
#include "db/Query.h"
#include "ui/QueryModel.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace students {

namespace {
// Each call appends a titled box with its table to lay, so boxes appear in call order. The query
// is handed to the model through the unique_ptr, and the model is returned for the accessors.
ui::QueryModel* grid(QWidget* parent, QLayout* lay, const QString& title, std::vector<ui::GridColumn> columns,
                     db::Database& db, const QString& sql, const QString& rga) {
  auto* box = new QGroupBox(title, parent);
  auto* inner = new QVBoxLayout(box);
  auto* model = new ui::QueryModel(std::move(columns), parent);
  auto* view = new QTableView(box);
  view->setModel(model);
  // Rows cannot be edited, a click selects the whole row, and the last column takes the spare
  // width.
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->setSelectionBehavior(QAbstractItemView::SelectRows);
  view->horizontalHeader()->setStretchLastSection(true);
  inner->addWidget(view);
  lay->addWidget(box);
  auto q = std::make_unique<db::Query>(db, sql);
  q->readOnly();
  q->bind("rga", rga);
  model->setQuery(std::move(q));
  return model;
}
}  // namespace

StudentInfoWindow::StudentInfoWindow(const ui::OpenContext& ctx) : QDialog(ctx.parent) {
  db::Database& db = ctx.connections.main();
  // The trimmed RGA is bound unformatted in every query; dottedRga is used only for the title.
  const QString rga = ctx.args.value("acd_rga").toString().trimmed();
  db::Query s(db, "select acd_nome, acd_end, acd_compl, acd_bairro, acd_cidade, acd_uf, acd_cep, acd_fone, "
                  "acd_celular, cur_nome from academic, curso where cur_cod = acd_curso and acd_rga = :rga");
  s.bind("rga", rga);
  const auto r = s.first();
  // Gives the trimmed column, or an empty text when the student was not found, so an unknown RGA
  // still builds the window with blank header texts.
  auto t = [&](const char* c) { return r ? (*r)[c].trimmed() : QString(); };
  setWindowTitle("Informações sobre " + data::dottedRga(rga) + " " + t("ACD_NOME"));
  setObjectName("TFrmConHstAcd");
  auto* lay = new QVBoxLayout(this);
  auto* head = new QGroupBox("Curso: " + t("CUR_NOME"), this);
  auto* headLay = new QVBoxLayout(head);
  course_ = new QLabel(t("CUR_NOME"), head);
  // One address line joined by spaces, with city and state joined as "city-UF" and the CEP
  // prefixed. Phones follow on a second line.
  address_ = new QLabel(QStringList{t("ACD_END"), t("ACD_COMPL"), t("ACD_BAIRRO"), t("ACD_CIDADE") + "-" + t("ACD_UF"),
                                    "CEP " + t("ACD_CEP")}.join(" ") +
                            "\nFone: " + t("ACD_FONE") + "   Celular: " + t("ACD_CELULAR"),
                        head);
  headLay->addWidget(address_);
  lay->addWidget(head);
  occurrences_ = grid(this, lay, "Ocorrências",
                      {{"OCOR_SEQ", "Seq.", 4}, {"OCOR_DATA", "Data", 10}, {"OCOR_ANO", "Ano", 5}, {"OCOR_SEM", "Sem.", 3},
                       {"OCOR_TIPSIT", "Tipo", 4}, {"OCOR_SIT", "Situação", 4}, {"TS_NOME", "Descrição", 40}},
                      db,
                      "select ocorrenc.*, ts_nome from ocorrenc left join tiposit on ts_tipo = ocor_tipsit "
                      "and ts_sigla = ocor_sit where ocor_rga = :rga order by ocor_seq",
                      rga);
  enrolments_ = grid(this, lay, "Disciplinas",
                     {{"HST_ANO", "Ano", 5}, {"HST_SEM", "Sem.", 3}, {"HST_CH", "C.H.", 4}, {"HST_FALTAS", "Faltas", 4},
                      {"HST_TIPOSIT", "Situação", 4}, {"HST_CONCEITO", "Conceito", 3}, {"HST_NOTA", "Nota", 5},
                      {"HST_DISC", "Disciplina", 11}, {"DISC_NOME", "Descrição", 40}},
                     db,
                     "select hist.*, acd_nome, acd_ocor, acd_tipocor, nivc_nome, disc_nome, cur_nome "
                     "from hist, academic, disciplina, curso, nivel_curso where hst_rga = acd_rga "
                     "and hst_disc = disc_cod and hst_curso = cur_cod and cur_nivel = nivc_cod and acd_rga = :rga "
                     "order by hst_ano, hst_sem, disc_nome",
                     rga);
  // Only the first matching work is shown. The join keys are course, course year, semester and
  // work code. The left join leaves the advisor's name empty when no professor matches.
  db::Query w(db, "select trab_desc, trab_dtdefesa, doc_nome from trab_aluno join trabalho on trab_curso = tra_curso "
                  "and trab_anocur = tra_anocur and trab_semcur = tra_semcur and trab_codtrab = tra_codtrab "
                  "left join docente on doc_cpf = trab_orientador where tra_rga = :rga");
  w.bind("rga", rga);
  const auto work = w.first();
  // Columns are read by position: 0 description, 2 advisor, 1 defence date. Without a work row the
  // label reads "Trabalho: -".
  work_ = new QLabel(work ? "Trabalho: " + (*work)[0].trimmed() + "\nOrientador: " + (*work)[2].trimmed() +
                                "   Data da Defesa: " + (*work)[1].date().toString("dd/MM/yyyy")
                          : QString("Trabalho: -"),
                     this);
  work_->setWordWrap(true);
  lay->addWidget(work_);
  // Board members come from the same work keys, in bnc_seq order. A CPF with no professor row
  // shows an empty name.
  board_ = grid(this, lay, "Banca",
                {{"BNC_PROF", "CPF", 11}, {"DOC_NOME", "Nome", 40}}, db,
                "select bnc_prof, doc_nome from banca join trab_aluno on bnc_curso = tra_curso "
                "and bnc_anocur = tra_anocur and bnc_semcur = tra_semcur and bnc_codtrab = tra_codtrab "
                "left join docente on doc_cpf = bnc_prof where tra_rga = :rga order by bnc_seq",
                rga);
  auto* leave = new QPushButton("&Sair", this);
  // With autoDefault off, pressing Enter in the dialog does not close it through this button; only
  // a click or its shortcut rejects the dialog.
  leave->setAutoDefault(false);
  connect(leave, &QPushButton::clicked, this, &QDialog::reject);
  lay->addWidget(leave, 0, Qt::AlignRight);
  resize(820, 640);
}

}  // namespace students

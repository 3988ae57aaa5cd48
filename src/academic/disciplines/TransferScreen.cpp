#include "academic/disciplines/TransferScreen.h"

#include "academic/disciplines/DisciplineStore.h"
#include "data/ops/CourseLookups.h"
#include "db/Query.h"
#include "ui/Dialogs.h"
#include "ui/Fields.h"
#include "ui/WriteErrors.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace academic::disciplines {

namespace {
const QString kQuestion = QStringLiteral("Nota, Freqüência e Modalidade foram informadas corretamente?");
const QString kAllArea = QStringLiteral("\rAs disciplinas fazem parte da Área de Concentração acima?");
const QString kOneArea = QStringLiteral("\rEssa disciplina faz parte da Área de Concentração acima?");
const QString kDone = QStringLiteral("Operação finalizada com sucesso!");

// A grid whose name column takes the room the others leave.
QTableView* grid(QStandardItemModel* model, int nameColumn, QWidget* parent) {
  auto* g = new QTableView(parent);
  g->setModel(model);
  g->setSelectionBehavior(QAbstractItemView::SelectRows);
  g->setSelectionMode(QAbstractItemView::SingleSelection);
  g->setEditTriggers(QAbstractItemView::NoEditTriggers);
  g->verticalHeader()->setDefaultSectionSize(22);
  g->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  g->horizontalHeader()->setSectionResizeMode(nameColumn, QHeaderView::Stretch);
  return g;
}

QString code(const QString& option) { return option.section(" - ", 0, 0).trimmed(); }
}  // namespace

TransferScreen::TransferScreen(const ui::OpenContext& ctx)
    : QDialog(ctx.parent), ctx_(ctx), curso_(ctx.args.value("curso").toString().trimmed()),
      area_(ctx.args.value("areaCodigo").toString().trimmed()) {
  setObjectName("TFrmTransDisc");
  setWindowTitle("Transferência de  Disciplinas para a estrutura de disciplinas");
  auto* lay = new QVBoxLayout(this);

  auto* head = new QFormLayout;
  QString level;
  const auto course = data::ops::BuscaCurso(database(), ctx.session, curso_);
  if (!course.empty()) level = course.front()["NIVC_NOME"].trimmed() + " - " + course.front()["CUR_NOME"].trimmed();
  head->addRow("Curso", new QLabel(curso_ + "   " + level, this));
  head->addRow("Turma de Ingresso",
               new QLabel(ctx.args.value("ano").toString() + " / " + ctx.args.value("semestre").toString(), this));
  head->addRow("Área de Concentração", new QLabel(ctx.args.value("area").toString(), this));
  lay->addLayout(head);

  auto* settings = new QGroupBox(this);
  auto* form = new QFormLayout(settings);
  modality_ = new QComboBox(settings);
  modality_->setObjectName("Modalidade");
  db::Query q(database(), "select mod_sigla, mod_nome from modalidade order by mod_sigla");
  for (const db::Row& r : q) modality_->addItem(r[0].trimmed() + " - " + r[1].trimmed());
  if (modality_->count() > 0) modality_->setCurrentIndex(0);
  grade_ = new QComboBox(settings);
  grade_->addItems({"Sim", "Não"});
  attendance_ = new QComboBox(settings);
  attendance_->addItems({"Sim", "Não"});
  start_ = new ui::DateField(settings);
  start_->setDate(ctx.session.dataSessao.isValid() ? ctx.session.dataSessao : QDate::currentDate());
  end_ = new ui::DateField(settings);
  end_->setDate(kOpenEnd);
  auto* dates = new QHBoxLayout;
  dates->addWidget(new QLabel("Início", settings));
  dates->addWidget(start_);
  dates->addWidget(new QLabel("Término", settings));
  dates->addWidget(end_);
  dates->addStretch();
  form->addRow("Modalidade", modality_);
  form->addRow("Nota Obrigatória", grade_);
  form->addRow("Freqüência Obrigatória", attendance_);
  form->addRow("Data Vigência", dates);
  lay->addWidget(settings);

  availableModel_ = new QStandardItemModel(0, 4, this);
  availableModel_->setHorizontalHeaderLabels({"", "Cód. Disc.", "Nome da Disciplina", "C.H."});
  structureModel_ = new QStandardItemModel(0, 4, this);
  structureModel_->setHorizontalHeaderLabels({"Cód. Disc.", "Nome da Disciplina", "C.H.", "Modalidade"});
  auto* grids = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  left->addWidget(new QLabel("Disciplinas Disponíveis", this));
  available_ = grid(availableModel_, 2, this);
  left->addWidget(available_);
  auto* middle = new QVBoxLayout;
  middle->addStretch();
  const std::pair<const char*, void (TransferScreen::*)()> buttons[] = {
      {">>", &TransferScreen::addAll},
      {">", &TransferScreen::addMarked},
      {"<", &TransferScreen::removeCurrent},
      {"<<", &TransferScreen::removeAll}};
  for (const auto& [caption, slot] : buttons) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(caption);
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, slot);
    middle->addWidget(b);
  }
  middle->addStretch();
  auto* right = new QVBoxLayout;
  right->addWidget(new QLabel("Disciplinas na Estrutura", this));
  structure_ = grid(structureModel_, 1, this);
  right->addWidget(structure_);
  grids->addLayout(left, 1);
  grids->addLayout(middle);
  grids->addLayout(right, 1);
  lay->addLayout(grids, 1);
  auto* leave = new QPushButton("&Sair", this);
  leave->setAutoDefault(false);
  connect(leave, &QPushButton::clicked, this, &QDialog::reject);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  bottom->addWidget(leave);
  lay->addLayout(bottom);
  connect(available_, &QTableView::doubleClicked, this, [this](const QModelIndex& i) { toggleMark(i.row()); });
  resize(960, 620);
  reload();
}

void TransferScreen::reload() {
  availableModel_->removeRows(0, availableModel_->rowCount());
  structureModel_->removeRows(0, structureModel_->rowCount());
  availableCodes_.clear();
  structureCodes_.clear();
  for (const db::Row& r : availableForTransfer(database(), curso_, area_)) {
    const QString cod = r["DISC_COD"].trimmed();
    availableCodes_ << cod;
    availableModel_->appendRow({new QStandardItem(marks_.contains(cod) ? "X" : ""), new QStandardItem(cod),
                                new QStandardItem(r["DISC_NOME"].trimmed()), new QStandardItem(r["DISC_CH"].trimmed())});
  }
  for (const db::Row& r : structureRows(database(), curso_, area_)) {
    const QString cod = r["EST_DISC"].trimmed();
    structureCodes_ << cod;
    structureModel_->appendRow({new QStandardItem(cod), new QStandardItem(r["DISC_NOME"].trimmed()),
                                new QStandardItem(r["DISC_CH"].trimmed()),
                                new QStandardItem(r["EST_MODALIDADE"].trimmed())});
  }
}

void TransferScreen::toggleMark(int row) {
  if (row < 0 || row >= availableCodes_.size()) return;
  const QString cod = availableCodes_[row];
  if (marks_.contains(cod)) marks_.remove(cod);
  else marks_.insert(cod);
  availableModel_->item(row, 0)->setText(marks_.contains(cod) ? "X" : "");
}

void TransferScreen::add(const QStringList& discs, const QString& question) {
  if (discs.isEmpty()) return;
  if (ui::Pergunta(kQuestion + question) != "S") return;
  TransferSettings s;
  s.modalidade = code(modality_->currentText());
  s.notObr = grade_->currentIndex() == 1 ? "N" : "S";
  s.frqObr = attendance_->currentIndex() == 1 ? "N" : "S";
  s.dtIni = start_->date();
  s.dtFim = end_->date();
  try {
    if (start_->holdsInvalidDate() || end_->holdsInvalidDate()) throw std::runtime_error(ui::kInvalidDate.toStdString());
    transfer(database(), ctx_.session, curso_, area_, discs, s);
  } catch (...) {
    ui::reportWriteError("EST_DISC", data::DataEvent::Save, std::current_exception(), this);
    reload();
    return;
  }
  for (const QString& d : discs) marks_.remove(d);
  reload();
  ui::Mensagem(kDone);
}

void TransferScreen::addAll() { add(availableCodes_, kAllArea); }

void TransferScreen::addMarked() {
  QStringList marked;
  for (const QString& d : availableCodes_)
    if (marks_.contains(d)) marked << d;
  add(marked, kOneArea);
}

void TransferScreen::remove(const QStringList& discs) {
  if (discs.isEmpty()) return;
  try {
    untransfer(database(), ctx_.session, curso_, area_, discs);
  } catch (...) {
    ui::reportWriteError("EST_DISC", data::DataEvent::Remove, std::current_exception(), this);
  }
  reload();
}

void TransferScreen::removeCurrent() {
  const int row = structure_->currentIndex().row();
  if (row < 0 || row >= structureCodes_.size()) return;
  remove({structureCodes_[row]});
}

void TransferScreen::removeAll() { remove(structureCodes_); }

}  // namespace academic::disciplines

#include "shell/screens/AboutDialog.h"

#include "data/Version.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace shell {

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle("Sistema");
  auto* lay = new QVBoxLayout(this);
  const QStringList lines = {
      "<b style='font-size:18pt'>ZEPO</b>",
      "Sistema Zepo de Pós--Graduação",
      QStringLiteral("Versão %1").arg(data::kClientVersion),
      "",
      "Este Sistema necessita de:",
      "- Linux com ambiente gráfico (Qt 6), ",
      "- Computador com Memória RAM no mínimo 2G .",
      "Banco de Dados:",
      "- Firebird 3 (embutido ou servidor) ",
      "Aplicativo utilizado:",
      "- C++20 e Qt 6",
      "Desenvolvido por:",
      "- Equipe de desenvolvimento do ZEPO",
  };
  for (const QString& l : lines) lay->addWidget(new QLabel(l, this));
  auto* ok = new QPushButton("&OK", this);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  lay->addWidget(ok, 0, Qt::AlignCenter);
}

}  // namespace shell

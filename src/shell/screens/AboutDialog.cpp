#include "shell/screens/AboutDialog.h"

#include "shell/ShellScreens.h"
#include "ui/ScreenRegistry.h"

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
      "Versão 1.0 - 2003",
      "",
      "Este Sistema necessita de:",
      "- Windows (a partir de Windows95), ",
      "- Computador com Memória RAM no mínimo 32M .",
      "Banco de Dados:",
      "- Interbase 6.0 for Linux ",
      "Aplicativo utilizado:",
      "- C++20, Qt 6 e Firebird 3",
      "Desenvolvido por:",
      "- Equipe de desenvolvimento do ZEPO",
  };
  for (const QString& l : lines) lay->addWidget(new QLabel(l, this));
  auto* ok = new QPushButton("&OK", this);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  lay->addWidget(ok, 0, Qt::AlignCenter);
}

void registerAboutScreen() {
  ui::ScreenRegistry::instance().add("TFrmAbout", [](const ui::OpenContext& ctx) {
    AboutDialog about(ctx.parent);
    about.exec();
  });
}

}  // namespace shell

/*
 * Builds the "Sistema" dialog as a stack of one label per text line: the product name, the client
 * version and its date, the requirements and the credits. A default "&OK" below them accepts the
 * dialog. It is registered under "TFrmAbout", so a menu entry opens it modally over the context's
 * parent window.
 */
#include "shell/screens/AboutDialog.h"

#include "data/Version.h"
#include "shell/ShellScreens.h"
#include "ui/ScreenRegistry.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace shell {

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle("Sistema");
  auto* lay = new QVBoxLayout(this);
  // The version is the one the main window and the login use.
  const QStringList lines = {
      "<b style='font-size:18pt'>ZEPO</b>",
      "Sistema Zepo de Pós--Graduação",
      QStringLiteral("Versão %1 [%2]").arg(data::kClientVersion, data::kClientVersionDate),
      "",
      "Este Sistema necessita de:",
      "- Computador de 64 bits com Linux ou Windows, com interface gráfica;",
      "- Memória RAM de no mínimo 4 GB e tela de no mínimo 1280 x 720.",
      "Banco de Dados:",
      "- Firebird 3.0 (um servidor na rede, ou um arquivo local para uma única estação).",
      "Aplicativo utilizado:",
      "- C++20, Qt 6 e Firebird 3",
      "Desenvolvido por:",
      "- Equipe de desenvolvimento do ZEPO",
  };
  // Every entry becomes its own label, so the empty string leaves a blank gap in the stack. Labels
  // detect rich text by default, which is how the bold, enlarged first line is rendered.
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

#pragma once
#include <QDialog>

namespace shell {
// "Sistema": what ZEPO is and what it needs.
class AboutDialog : public QDialog {
public:
  explicit AboutDialog(QWidget* parent = nullptr);
};
}  // namespace shell

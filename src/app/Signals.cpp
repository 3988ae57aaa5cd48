#include "app/Signals.h"

#include "shell/screens/MainWindow.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QWidget>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace app {

namespace {
int signalPipe[2] = {-1, -1};

void onSignal(int sig) {
  const char c = char(sig);
  (void)!write(signalPipe[0], &c, 1);
}
}  // namespace

void closeOnSignals(shell::MainWindow* window) {
  if (signalPipe[0] < 0 && socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0) return;
  auto* notifier = new QSocketNotifier(signalPipe[1], QSocketNotifier::Read, window);
  QObject::connect(notifier, &QSocketNotifier::activated, window, [window, notifier] {
    char c = 0;
    (void)!read(signalPipe[1], &c, 1);
    notifier->setEnabled(false);
    window->closeWithoutAsking();  // the window's close ends the session and detaches
    QCoreApplication::exit(0);
  });
  struct sigaction sa {};
  sa.sa_handler = onSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGINT, &sa, nullptr);
}

}  // namespace app

#include "app/Signals.h"

#include "shell/screens/MainWindow.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QWidget>
#include <csignal>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

namespace app {

namespace {
int signalPipe[2] = {-1, -1};

bool openPipe() { return signalPipe[0] >= 0 || socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) == 0; }

void forward(int sig) {
  const char c = char(sig);
  (void)!write(signalPipe[0], &c, 1);
}

void onSignal(int sig) { forward(sig); }

sigset_t terminationSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGINT);
  return set;
}

void* waitForSignals(void*) {
  const sigset_t set = terminationSignals();
  for (;;) {
    int sig = 0;
    if (sigwait(&set, &sig) == 0) forward(sig);
  }
  return nullptr;
}
}  // namespace

void watchTerminationSignals() {
  if (!openPipe()) return;
  const sigset_t set = terminationSignals();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  pthread_t waiter;
  if (pthread_create(&waiter, nullptr, waitForSignals, nullptr) == 0) pthread_detach(waiter);
}

void closeOnSignals(shell::MainWindow* window) {
  if (!openPipe()) return;
  auto* notifier = new QSocketNotifier(signalPipe[1], QSocketNotifier::Read, window);
  QObject::connect(notifier, &QSocketNotifier::activated, window, [window, notifier] {
    char c = 0;
    (void)!read(signalPipe[1], &c, 1);
    notifier->setEnabled(false);
    window->closeWithoutAsking();  // the window's close ends the session and detaches
    QCoreApplication::exit(0);
  });
  // Where the signals are not blocked (a program that did not watch them from its start), a
  // handler forwards them the same way; where they are, the waiting thread takes them first.
  struct sigaction sa {};
  sa.sa_handler = onSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGINT, &sa, nullptr);
}

}  // namespace app

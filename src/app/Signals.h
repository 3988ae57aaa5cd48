#pragma once
// SIGTERM and SIGINT close the client as its window's close does: the session ends (the account's
// logged-in mark is cleared), the connection is closed and the event loops end.
namespace shell {
class MainWindow;
}

namespace app {
// Installs the handlers; the window is closed from the event loop, never from the handler, and
// without the closing question: nobody is there to answer it.
void closeOnSignals(shell::MainWindow* window);
}

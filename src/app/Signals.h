#pragma once
// SIGTERM and SIGINT close the client as its window's close does: the session ends (the account's
// logged-in mark is cleared), the connection is closed and the event loops end.
namespace shell {
class MainWindow;
}

namespace app {
// First thing in main, before any other thread exists: SIGTERM and SIGINT are blocked in this
// thread and so in every thread started later (the embedded engine's among them), and one thread
// of their own waits for them. A signal taken by an engine thread in the middle of its work
// leaves the engine spinning in the next detach; this way no engine thread ever takes one.
void watchTerminationSignals();

// Installs the handlers; the window is closed from the event loop, never from the handler, and
// without the closing question: nobody is there to answer it.
void closeOnSignals(shell::MainWindow* window);
}

#pragma once
// SIGTERM and SIGINT close the client as its window's close does: the session ends (the account's
// logged-in mark is cleared), the connection is closed and the event loops end.
class QWidget;

namespace app {
// Installs the handlers; the window is closed from the event loop, never from the handler.
void closeOnSignals(QWidget* window);
}

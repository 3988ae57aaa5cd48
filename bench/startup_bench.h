#pragma once
// The client's start-up as a clerk meets it, each run in a fresh process (nothing warm from the
// other figures): from starting the program to the login window on screen, and from "&Ok" to the
// main window with its menus. The client path is the real one: the application object, every
// screen registered, the site configuration, the main window, the login window and the login
// against the given database.
#include <QString>
#include <ostream>

// Runs the client start-up a few times in child processes of this program and prints the median
// of each figure. A bench account (level 2, every operation granted, a random password given to
// the child on its standard input) is added for the runs and removed afterwards.
void runStartupBenchmarks(const QString& database, std::ostream& out);

// The same login on a Firebird server the benchmark starts on 127.0.0.1 (scripts/firebird-server)
// over a copy of the database, the bench account being a server user of its own: the engine
// authenticates the typed password. Prints login_to_menu_server.
void runServerStartupBenchmark(const QString& database, std::ostream& out);

// The child's side ("zepo-bench --client-start"): starts the client on the configuration its
// environment names, says "login-window" when the login window is shown, logs in with the
// account and password read from standard input and prints login_to_menu.
int runClientStart(int argc, char** argv);

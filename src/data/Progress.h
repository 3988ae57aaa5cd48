#pragma once
// Progress of a long run, reported by headless rules and shown by the screen that started it:
// what is being written now (a student, a pair) and how many of how many are done.
#include <QString>
#include <functional>

namespace data {

using Progress = std::function<void(const QString& what, int done, int total)>;

// Reports when a progress is given (rules called from tests pass none).
inline void report(const Progress& p, const QString& what, int done, int total) {
  if (p) p(what, done, total);
}

}  // namespace data

#pragma once
// Names, word lists and code helpers of the sample institution. Every text here fits ISO 8859-1.
#include <QString>
#include <QStringList>
#include <cstdint>

namespace admin::sample {

// A small deterministic generator (splitmix64): the same seed gives the same institution on
// every machine and every standard library.
class Rng {
public:
  explicit Rng(std::uint64_t seed) : s_(seed) {}
  std::uint64_t next() {
    std::uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // 0 .. n-1
  int below(int n) { return n <= 0 ? 0 : int(next() % std::uint64_t(n)); }
  bool chance(double p) { return double(next() >> 11) * (1.0 / 9007199254740992.0) < p; }
  const QString& pick(const QStringList& list) { return list[below(int(list.size()))]; }

private:
  std::uint64_t s_;
};

// The 8 digits followed by their check digit: weights 9..2 from the left, r = sum mod 11, digit
// 11 - r when r > 1, else 0.
QString withAreaDigit(const QString& eightDigits);
// The 9 digits followed by the two CPF check digits.
QString withCpfDigits(const QString& nineDigits);
// Lower-case ASCII letters only ("João Ávila" -> "joaoavila"), for e-mail addresses.
QString asciiLetters(const QString& text);

struct GreatArea {
  QString name;
  QStringList areas;
};
const std::vector<GreatArea>& greatAreas();

struct CentreInfo {
  QString sigla;
  QString name;
  int greatArea;  // index into greatAreas()
};
const std::vector<CentreInfo>& centres();

const QStringList& maleNames();
const QStringList& femaleNames();
const QStringList& surnames();
const QStringList& disciplineNames();
const QStringList& streets();
const QStringList& districts();

struct City {
  QString name;
  QString uf;
};
const std::vector<City>& cities();
struct State {
  QString sigla;
  QString name;
};
const std::vector<State>& states();

}  // namespace admin::sample

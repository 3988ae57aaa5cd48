/*
 * Converts a Value between its held type and the types callers ask for. Reading a null gives 0,
 * false, empty text, a default Decimal or an invalid date or time. A held type that cannot become
 * the asked one throws db::Error with Condition::Usage.
 */
#include "db/Value.h"

#include "db/Error.h"

namespace db {
namespace {
[[noreturn]] void wrongType(const char* wanted) {
  throw Error(Condition::Usage, QStringLiteral("Valor não pode ser lido como %1").arg(wanted));
}
}  // namespace

Value Value::fromVariant(const QVariant& v) {
  if (v.isNull() || !v.isValid()) return {};
  switch (v.typeId()) {
    case QMetaType::QString: return v.toString();
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UInt:
    // Every integer width is kept as a 64-bit integer.
    case QMetaType::LongLong: return (long long)v.toLongLong();
    case QMetaType::Double: return v.toDouble();
    case QMetaType::QDate: return v.toDate();
    case QMetaType::QTime: return v.toTime();
    case QMetaType::QDateTime: return v.toDateTime();
    case QMetaType::Bool: return v.toBool();
    case QMetaType::QByteArray: return v.toByteArray();
    default: break;
  }
  // An unlisted type becomes a Decimal when the variant converts to one, otherwise its text.
  if (v.canConvert<Decimal>()) return v.value<Decimal>();
  return v.toString();
}

QString Value::text() const {
  return std::visit(
      [](const auto& x) -> QString {
        using T = std::decay_t<decltype(x)>;
        // Booleans print as "S"/"N", the letters toBool() reads back; the remaining alternative is
        // read as Latin-1 bytes.
        if constexpr (std::is_same_v<T, std::monostate>) return {};
        else if constexpr (std::is_same_v<T, QString>) return x;
        else if constexpr (std::is_same_v<T, std::int64_t>) return QString::number(x);
        else if constexpr (std::is_same_v<T, Decimal>) return x.toString();
        else if constexpr (std::is_same_v<T, double>) return QString::number(x);
        else if constexpr (std::is_same_v<T, QDate>) return x.toString("dd/MM/yyyy");
        else if constexpr (std::is_same_v<T, QTime>) return x.toString("HH:mm:ss");
        else if constexpr (std::is_same_v<T, QDateTime>) return x.toString("dd/MM/yyyy HH:mm:ss");
        else if constexpr (std::is_same_v<T, bool>) return x ? "S" : "N";
        else return QString::fromLatin1(x);
      },
      v_);
}

std::int64_t Value::toInt64() const {
  if (isNull()) return 0;
  if (auto p = std::get_if<std::int64_t>(&v_)) return *p;
  // A Decimal is rescaled to no decimal places and its mantissa returned; a double is cut toward
  // zero, so -2.9 gives -2.
  if (auto p = std::get_if<Decimal>(&v_)) return p->rescaled(0).mantissa();
  if (auto p = std::get_if<double>(&v_)) return std::int64_t(*p);
  if (auto p = std::get_if<bool>(&v_)) return *p ? 1 : 0;
  if (auto p = std::get_if<QString>(&v_)) {
    bool ok = false;
    // Text is trimmed first, so " 42 " gives 42, while "4.2" is not an integer and throws.
    const auto n = p->trimmed().toLongLong(&ok);
    if (ok) return n;
  }
  wrongType("número inteiro");
}

Decimal Value::decimal() const {
  if (isNull()) return {};
  if (auto p = std::get_if<Decimal>(&v_)) return *p;
  // A double is not accepted here and throws, as do dates and booleans.
  if (auto p = std::get_if<std::int64_t>(&v_)) return Decimal::fromInt(*p);
  if (auto p = std::get_if<QString>(&v_)) return Decimal::parse(*p);
  wrongType("número decimal");
}

double Value::toDouble() const {
  if (isNull()) return 0;
  if (auto p = std::get_if<double>(&v_)) return *p;
  if (auto p = std::get_if<Decimal>(&v_)) return p->toDouble();
  if (auto p = std::get_if<std::int64_t>(&v_)) return double(*p);
  // Text that is not a number reads as 0 instead of throwing.
  if (auto p = std::get_if<QString>(&v_)) return p->toDouble();
  wrongType("número");
}

QDate Value::date() const {
  if (auto p = std::get_if<QDate>(&v_)) return *p;
  if (auto p = std::get_if<QDateTime>(&v_)) return p->date();
  if (isNull()) return {};
  wrongType("data");
}

QDateTime Value::dateTime() const {
  if (auto p = std::get_if<QDateTime>(&v_)) return *p;
  if (auto p = std::get_if<QDate>(&v_)) return QDateTime(*p, QTime(0, 0));
  if (isNull()) return {};
  wrongType("data e hora");
}

QTime Value::time() const {
  if (auto p = std::get_if<QTime>(&v_)) return *p;
  if (auto p = std::get_if<QDateTime>(&v_)) return p->time();
  if (isNull()) return {};
  wrongType("hora");
}

bool Value::toBool() const {
  if (auto p = std::get_if<bool>(&v_)) return *p;
  // Only "S" after trimming is true, so "s" or "N" is false; other types go through toInt64(),
  // where any non-zero number is true and a date throws.
  if (auto p = std::get_if<QString>(&v_)) return p->trimmed() == "S";
  return toInt64() != 0;
}

QByteArray Value::bytes() const {
  if (auto p = std::get_if<QByteArray>(&v_)) return *p;
  // Other types are turned to text first, so a date gives the bytes of "dd/MM/yyyy".
  return text().toLatin1();
}

QVariant Value::toVariant() const {
  return std::visit(
      [](const auto& x) -> QVariant {
        using T = std::decay_t<decltype(x)>;
        // An integer goes out as qlonglong and a null as an invalid QVariant; the rest are wrapped
        // as they are.
        if constexpr (std::is_same_v<T, std::monostate>) return {};
        else if constexpr (std::is_same_v<T, std::int64_t>) return qlonglong(x);
        else if constexpr (std::is_same_v<T, Decimal>) return QVariant::fromValue(x);
        else return QVariant::fromValue(x);
      },
      v_);
}

}  // namespace db


#include "ui/DateTimeDays.h"

#include <cmath>

namespace tessaro {
namespace {

constexpr double kMsecsPerDay = 86400000.0;

qint64 EpochJulianDay() {
    return QDate(1899, 12, 30).toJulianDay();
}

}  // namespace

double DateTimeToDays(const QDateTime& dateTime) {
    const double day = static_cast<double>(dateTime.date().toJulianDay() - EpochJulianDay());
    const double fraction = dateTime.time().msecsSinceStartOfDay() / kMsecsPerDay;
    return day < 0 ? day - fraction : day + fraction;
}

QDateTime DaysToDateTime(double days) {
    // QDate reaches far, but not as far as a double; stay well inside what it can hold.
    constexpr double kLimit = 1e9;
    if (!std::isfinite(days) || std::fabs(days) > kLimit) return {};
    const double whole = std::trunc(days);
    auto msecs = static_cast<qint64>(std::llround(std::fabs(days - whole) * kMsecsPerDay));
    qint64 day = static_cast<qint64>(whole);
    if (msecs >= static_cast<qint64>(kMsecsPerDay)) {
        // Rounding reached midnight; the time of day runs forward on both sides of the epoch.
        msecs = 0;
        day += 1;
    }
    const QDate date = QDate::fromJulianDay(EpochJulianDay() + day);
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(static_cast<int>(msecs)));
}

}  // namespace tessaro

#pragma once

#include <QDateTime>

namespace tessaro {

// Date-times are stored as days since 30 December 1899, the fraction being the time of day.
// Before that day the whole part counts back while the fraction still counts forward from
// midnight (-1.25 is 29 December 1899, 06:00), the way such files have always been written.
double DateTimeToDays(const QDateTime& dateTime);
// Local time; an invalid date-time for a value outside QDate's range or not a number.
QDateTime DaysToDateTime(double days);

}  // namespace tessaro

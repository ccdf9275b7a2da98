/*
 * Turns date texts into local date-times and back, and decides whether an item's schedule lets it
 * run now. Reading a text is plain arithmetic: the parts are checked as digits, carried into a day
 * count and a second of the day, and then read as local time. The schedule tests compare such
 * values with Clock, with default texts and -1 standing for no limit. Other unreadable dates come
 * back null and fail the date test.
 */
#include "utils/DateUtils.h"

#include "platform/core/Clock.h"
#include "platform/text/DateTimeFormatter.h"
#include "platform/core/Platform.h"

#include <QStringList>

#include <optional>

namespace tolmaren::utils {

using platform::Clock;
using platform::DateTimeFormatter;
using platform::Platform;

namespace {

constexpr qint64 SECONDS_PER_DAY = 24 * 3600;
// Julian day of 1970-01-01.
constexpr qint64 UNIX_EPOCH_JULIAN_DAY = 2440588;
// More digits than any date needs; keeps the arithmetic far from overflow.
constexpr int MAX_PART_DIGITS = 9;
// Dates are kept within 100 000 000 days of 1970, as ECMAScript's Date.
constexpr qint64 MAX_DAYS_FROM_EPOCH = 100000000;

qint64 floorDiv(qint64 a, qint64 b)
{
    // C++ division truncates toward zero, so a quotient with a remainder and operands of unlike
    // sign is one too high: -1 / 12 gives 0 here and is lowered to -1.
    qint64 q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

qint64 floorMod(qint64 a, qint64 b)
{
    // Stays in 0..b-1 for a positive b: floorMod(-1, 12) is 11, where the % operator gives -1.
    return a - floorDiv(a, b) * b;
}

// Days since 1970-01-01 of a proleptic Gregorian date with an astronomical
// year (year 0 exists); month 1..12.
qint64 daysFromCivil(qint64 y, qint64 m, qint64 d)
{
    // Years are counted from March, which puts the leap day last. 1970-01-01 becomes y 1969, era
    // 4, yoe 369, doy 306 and doe 135080; 4 * 146097 + 135080 - 719468 is 0.
    y -= m <= 2 ? 1 : 0;
    const qint64 era = floorDiv(y, 400);
    const qint64 yoe = y - era * 400;
    const qint64 doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const qint64 doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void trace(const QString &line)
{
    if (Platform::isDebugger())
        Platform::debugConsole(line);
}

// A part of a date text: decimal digits only, the empty part reads as 0.
std::optional<qint64> readPart(const QString &part)
{
    // Checked before the loop, so value cannot overflow.
    if (part.size() > MAX_PART_DIGITS)
        return std::nullopt;
    qint64 value = 0;
    for (QChar c : part) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

QString pad2(int value)
{
    return value < 10 && value >= 0 ? QStringLiteral("0") + QString::number(value) : QString::number(value);
}

// A local wall-clock time. One that falls in a gap (clocks put forward) is
// read with the offset before the gap, as ECMAScript reads it.
QDateTime localDateTime(const QDate &day, const QTime &time)
{
    const QDateTime local(day, time, Qt::LocalTime);
    if (local.isValid() || !day.isValid())
        return local;
    // The day before supplies the offset in force ahead of the change. With +1 h before a gap from
    // 02:00 to 03:00, 02:30 becomes 01:30 UTC and shows as 03:30.
    const int offsetBefore = QDateTime(day.addDays(-1), time, Qt::LocalTime).offsetFromUtc();
    const qint64 wallMs = QDateTime(day, time, Qt::UTC).toMSecsSinceEpoch();
    return QDateTime::fromMSecsSinceEpoch(wallMs - qint64(offsetBefore) * 1000);
}

// Seconds of the day of a bound, counted modulo one day.
qint64 boundOfDay(qint32 seconds)
{
    return floorMod(seconds, SECONDS_PER_DAY);
}

bool isNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

// The style index a setting selects: the texts "0", "1", "2" or the numbers
// 0, 1, 2, compared without conversion; -1 for anything else.
int styleIndex(const QVariant &setting)
{
    // Texts are matched exactly: "01" or " 1" gives -1 and so ends up as a date pattern in
    // setupFormatter.
    if (setting.typeId() == QMetaType::QString) {
        const QString s = setting.toString();
        if (s == u"0")
            return 0;
        if (s == u"1")
            return 1;
        if (s == u"2")
            return 2;
        return -1;
    }
    if (isNumber(setting)) {
        const double d = setting.toDouble();
        if (d == 0)
            return 0;
        if (d == 1)
            return 1;
        if (d == 2)
            return 2;
    }
    return -1;
}

} // namespace

QDateTime DateUtils::stringToDate(const QString &text)
{
    auto unreadable = [] {
        trace(QStringLiteral("stringToDate - error format"));
        return QDateTime();
    };
    if (text.isEmpty())
        return unreadable();
    const QStringList halves = text.split(u' ');
    if (halves.size() != 2)
        return unreadable();
    const QStringList date = halves[0].split(u'-');
    const QStringList time = halves[1].split(u':');
    if (date.size() != 3 || time.size() != 3)
        return unreadable();

    qint64 v[6];
    const QString *parts[6] = {&date[0], &date[1], &date[2], &time[0], &time[1], &time[2]};
    for (int i = 0; i < 6; ++i) {
        const std::optional<qint64> n = readPart(*parts[i]);
        if (!n)
            return unreadable();
        v[i] = *n;
    }

    // Calendar carry, as a local wall-clock reading: months into years, days
    // into months, seconds into days.
    const qint64 month0 = v[1] - MONTH_BASE;
    // Month 00 of 2024 gives month0 -1 and so December 2023; month 13 gives January 2025.
    const qint64 year = v[0] + floorDiv(month0, 12);
    // Counting from the first of the month lets the day run past its end: 2024-02-30 is 29 days
    // after 1 February, which is 1 March.
    qint64 days = daysFromCivil(year, floorMod(month0, 12) + 1, 1) + v[2] - 1;
    // 24:00:00 makes 86400 seconds, which becomes midnight of the next day.
    const qint64 seconds = v[3] * 3600 + v[4] * 60 + v[5];
    days += floorDiv(seconds, SECONDS_PER_DAY);
    if (days > MAX_DAYS_FROM_EPOCH || days < -MAX_DAYS_FROM_EPOCH)
        return unreadable();
    const QDate day = QDate::fromJulianDay(days + UNIX_EPOCH_JULIAN_DAY);
    const QTime timeOfDay = QTime(0, 0).addSecs(int(floorMod(seconds, SECONDS_PER_DAY)));
    const QDateTime result = localDateTime(day, timeOfDay);
    if (!result.isValid())
        return unreadable();
    return result;
}

QString DateUtils::dateToString(const QDateTime &date)
{
    if (!date.isValid()) {
        trace(QStringLiteral("dateToString - error format"));
        return QString();
    }
    const QDateTime local = date.toLocalTime();
    const QDate d = local.date();
    const QTime t = local.time();
    // QDate has no year 0: year -1 is the astronomical year 0.
    const int year = d.year() < 0 ? d.year() + 1 : d.year();
    // stringToDate subtracts MONTH_BASE and this adds it back, so both must use the same base. The
    // year is not padded.
    return QString::number(year) + u'-' + pad2(d.month() - 1 + MONTH_BASE) + u'-' + pad2(d.day()) + u' '
        + pad2(t.hour()) + u':' + pad2(t.minute()) + u':' + pad2(t.second());
}

QDateTime DateUtils::secToDayTime(qint32 seconds)
{
    // Only -1 means no time; other negatives count back from midnight, so -2 reads as 23:59:58,
    // and 90000 reads as 01:00:00.
    if (seconds == -1)
        return QDateTime();
    const QDate today = Clock::now().toLocalTime().date();
    return localDateTime(today, QTime(0, 0).addSecs(int(boundOfDay(seconds))));
}

qint32 DateUtils::timeToDaySec(const QDateTime &date)
{
    if (!date.isValid())
        return -1;
    const QTime t = date.toLocalTime().time();
    return t.hour() * 3600 + t.minute() * 60 + t.second();
}

int DateUtils::compare(const QDateTime &a, const QDateTime &b)
{
    // With a null date on either side the result is -1 in both argument orders, so it does not
    // tell which is earlier.
    if (!a.isValid() || !b.isValid())
        return -1;
    const qint64 ta = a.toMSecsSinceEpoch();
    const qint64 tb = b.toMSecsSinceEpoch();
    return ta < tb ? -1 : (ta == tb ? 0 : 1);
}

bool DateUtils::isCurrentDateBeetwenTwoDate(const QString &startDate, const QString &expireDate)
{
    // Read once, so both bounds are tested against the same instant. The start is inclusive and
    // the expiry exclusive; an unreadable bound fails the test.
    const qint64 now = Clock::now().toMSecsSinceEpoch();
    bool startPasses = startDate == START_DEFAULT_DATE;
    if (!startPasses) {
        const QDateTime start = stringToDate(startDate);
        startPasses = start.isValid() && now >= start.toMSecsSinceEpoch();
    }
    if (!startPasses)
        return false;
    if (expireDate == EXPIRE_DEFAULT_DATE)
        return true;
    const QDateTime expire = stringToDate(expireDate);
    return expire.isValid() && now < expire.toMSecsSinceEpoch();
}

bool DateUtils::isCurrentTimeWithinRecurrenceTime(qint32 startTime, qint32 endTime)
{
    // One -1 is enough to lift the whole window, even when the other bound is set.
    if (startTime == -1 || endTime == -1)
        return true;
    const qint64 now = timeToDaySec(Clock::now());
    const qint64 start = boundOfDay(startTime);
    const qint64 end = boundOfDay(endTime);
    // From 79200 to 21600, 23:00 passes by the first half and 05:00 by the second. An end of 86400
    // has become 0, so a window from 28800 to 86400 also runs through here, until midnight.
    if (start > end)
        return now > start || now < end; // wraps over midnight
    return now > start && now < end;
}

bool DateUtils::isCurrentDayWithinSelectedDays(qint32 selectedDays)
{
    if (selectedDays == -1)
        return true;
    // Qt counts Monday 1 to Sunday 7; the mask counts Sunday 0 to Saturday 6.
    const int weekday = Clock::now().toLocalTime().date().dayOfWeek() % 7;
    // Mask 62 has bits 1 to 5 set, Monday to Friday: on a Wednesday 62 >> 3 is 7, whose low bit is
    // 1. Mask 0 matches no day.
    return ((quint32(selectedDays) >> weekday) & 1u) != 0;
}

bool DateUtils::isWithinSchedule(const QString &startDate, const QString &expireDate,
                                 qint32 startReccurenceTime, qint32 expireReccurenceTime,
                                 qint32 selectedReccurenceDays)
{
    return isCurrentDateBeetwenTwoDate(startDate, expireDate)
        && isCurrentTimeWithinRecurrenceTime(startReccurenceTime, expireReccurenceTime)
        && isCurrentDayWithinSelectedDays(selectedReccurenceDays);
}

void DateUtils::setupFormatter(const QVariant &format, DateTimeFormatter &formatter)
{
    using Style = DateTimeFormatter::Style;
    formatter.setUseUTC(false);
    switch (styleIndex(format)) {
    case 0:
        formatter.setDateTimeStyles(Style::Short, Style::Short);
        break;
    case 1:
        formatter.setDateTimeStyles(Style::Medium, Style::Medium);
        break;
    case 2:
        formatter.setDateTimeStyles(Style::Long, Style::Long);
        break;
    default:
        // Numbers other than 0, 1 and 2 also arrive here and are passed on as their text.
        formatter.setDateTimePattern(format.toString());
        break;
    }
}

} // namespace tolmaren::utils

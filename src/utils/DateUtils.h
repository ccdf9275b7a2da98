#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace tolmaren::platform {
class DateTimeFormatter;
}

namespace tolmaren::utils {

// Date texts of playlist items, the schedule check (date range, daily window,
// weekday mask) and the set-up of date-time formatters. All in local time;
// every reading of "now" goes through platform::Clock.
class DateUtils
{
public:
    // As a start date: no start limit. Compared as a text, never read.
    static inline const QString START_DEFAULT_DATE = QStringLiteral("0000-00-00 00:00:00");
    // As an expiry date: no expiry. Compared as a text, never read.
    static inline const QString EXPIRE_DEFAULT_DATE = QStringLiteral("9999-12-30 00:00:00");

    // The number that date texts give the first calendar month. The back end
    // writes January as 01 (its own default expiry carries month 12).
    static constexpr int MONTH_BASE = 1;

    static inline const QString defaultDateFormat = QStringLiteral("dd/MM HH:mm");
    static inline const QString defaultTimeFormat = QStringLiteral("HH:mm");

    // "yyyy-MM-dd HH:mm:ss" with calendar carry; null when unreadable.
    static QDateTime stringToDate(const QString &text);
    // Inverse of stringToDate; null for a null date.
    static QString dateToString(const QDateTime &date);
    // Today's local date at that time of day (modulo one day); null for -1.
    static QDateTime secToDayTime(qint32 seconds);
    // Seconds after midnight of the date; -1 for a null date.
    static qint32 timeToDaySec(const QDateTime &date);
    // -1, 0 or 1; a date without a valid time value compares as -1.
    static int compare(const QDateTime &a, const QDateTime &b);

    // The three tests of the schedule check; each reads the clock once.
    static bool isCurrentDateBeetwenTwoDate(const QString &startDate, const QString &expireDate);
    static bool isCurrentTimeWithinRecurrenceTime(qint32 startTime, qint32 endTime);
    static bool isCurrentDayWithinSelectedDays(qint32 selectedDays);

    // The schedule check of an item: the three tests in order, stopping at
    // the first that fails.
    static bool isWithinSchedule(const QString &startDate, const QString &expireDate,
                                 qint32 startReccurenceTime, qint32 expireReccurenceTime,
                                 qint32 selectedReccurenceDays);
    template <typename Item>
    static bool isWithinSchedule(const Item &item)
    {
        return isWithinSchedule(item.startDate, item.expireDate, item.startReccurenceTime,
                                item.expireReccurenceTime, item.selectedReccurenceDays);
    }

    // Local time, then "0"/0 short styles, "1"/1 medium, "2"/2 long, any
    // other setting as a date pattern.
    static void setupFormatter(const QVariant &format, platform::DateTimeFormatter &formatter);
};

} // namespace tolmaren::utils

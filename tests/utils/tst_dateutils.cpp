/*
 * Tests the parsing and writing of back-end date texts, the schedule checks built on them and the
 * choice of a display format. Times are built in the local zone by local() and at(), and a
 * VirtualClock holds "now" still where the result depends on it. The date range, daily window and
 * weekday checks are tested one by one before schedule() combines them through isWithinSchedule().
 * Where bad input should be reported, a LogCapture is set up and debugger mode switched on before
 * the call, and cleanup() switches it off again.
 */
#include "platform/text/DateTimeFormatter.h"
#include "platform/core/Platform.h"
#include "support/LogCapture.h"
#include "support/TestMain.h"
#include "utils/DateUtils.h"

#include <ctime>

using tolmaren::platform::DateTimeFormatter;
using tolmaren::platform::Platform;
using tolmaren::test::LogCapture;
using tolmaren::test::VirtualClock;
using tolmaren::utils::DateUtils;

namespace {
// Arguments are real calendar values with months from 1; nothing is carried over here, unlike in
// stringToDate(), so expected dates are written out in their final form.
QDateTime local(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::LocalTime);
}
// 2024-12-22 is a Sunday.
QDateTime at(int h, int mi = 0, int s = 0, int ms = 0)
{
    return local(2024, 12, 22, h, mi, s, ms);
}

// Holds just what isWithinSchedule() reads, under the member names it expects. The dates are
// back-end texts, the two times are seconds of the day, and the days are a bit mask with Sunday as
// bit 0.
struct Item {
    QString startDate;
    QString expireDate;
    qint32 startReccurenceTime;
    qint32 expireReccurenceTime;
    qint32 selectedReccurenceDays;
};
} // namespace

class TestDateUtils : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { Platform::setDebugger(false); }

    void stringToDate_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("expected");
        // Months count from 1, as the back end writes them.
        QTest::newRow("plain") << "2024-05-07 10:20:30" << local(2024, 5, 7, 10, 20, 30);
        // Parts are numbers and need no leading zeros. Values out of range are carried over
        // instead of refused, as the rows down to the seconds carry show.
        QTest::newRow("no padding") << "2024-1-2 3:4:5" << local(2024, 1, 2, 3, 4, 5);
        QTest::newRow("december") << "2024-12-31 23:59:59" << local(2024, 12, 31, 23, 59, 59);
        QTest::newRow("day beyond month") << "2024-01-32 00:00:00" << local(2024, 2, 1);
        // Day 0 is the day before the 1st, so day 0 of March 2024 is 29 February, a leap day.
        QTest::newRow("day 0") << "2024-03-00 00:00:00" << local(2024, 2, 29);
        QTest::newRow("hour 24") << "2024-01-01 24:00:00" << local(2024, 1, 2);
        QTest::newRow("month 13") << "2024-13-01 00:00:00" << local(2025, 1, 1);
        QTest::newRow("month 0") << "2024-00-15 00:00:00" << local(2023, 12, 15);
        // Empty month and day read as 0. Month 0 of 2024 is December 2023, and day 0 of that
        // December is 30 November.
        QTest::newRow("empty parts read 0") << "2024-- ::" << local(2023, 11, 30);
        // 3661 seconds are 1 hour, 1 minute and 1 second.
        QTest::newRow("seconds carry") << "2024-05-07 00:00:3661" << local(2024, 5, 7, 1, 1, 1);
        QTest::newRow("default expiry as date") << "9999-12-30 00:00:00" << local(9999, 12, 30);
        QTest::newRow("null") << QString() << QDateTime();
        QTest::newRow("empty") << "" << QDateTime();
        // Blanks are not trimmed, and exactly one must stand between date and time.
        QTest::newRow("leading blank") << " 2024-05-07 10:20:30" << QDateTime();
        QTest::newRow("trailing blank") << "2024-05-07 10:20:30 " << QDateTime();
        QTest::newRow("double blank") << "2024-05-07  10:20:30" << QDateTime();
        QTest::newRow("slashes") << "2024/05/07 10:20:30" << QDateTime();
        QTest::newRow("two time parts") << "2024-05-07 10:20" << QDateTime();
        // The leading minus acts as a separator, so splitting gives an empty part, 2024, 05 and
        // 07: four parts instead of three.
        QTest::newRow("four date parts") << "-2024-05-07 10:20:30" << QDateTime();
        QTest::newRow("word") << "2024-May-07 10:20:30" << QDateTime();
        QTest::newRow("ISO T") << "2024-05-07T10:20:30" << QDateTime();
        // Parts may hold digits only, so a sign or a fraction makes the whole text invalid.
        QTest::newRow("sign") << "2024-05-07 10:20:+5" << QDateTime();
        QTest::newRow("fraction") << "2024-05-07 10:20:30.5" << QDateTime();
        QTest::newRow("far future") << "999999999-01-01 00:00:00" << QDateTime();
        // The value would be just 30 seconds; it is the length of the part that gets it refused.
        QTest::newRow("too many digits") << "2024-05-07 10:20:0000000030" << QDateTime();
    }
    void stringToDate()
    {
        QFETCH(QString, text);
        QFETCH(QDateTime, expected);
        LogCapture capture;
        Platform::setDebugger(true);
        const QDateTime d = DateUtils::stringToDate(text);
        QCOMPARE(d.isValid(), expected.isValid());
        if (expected.isValid()) {
            QCOMPARE(d, expected);
            // A good text must print nothing, and a bad one exactly one line, so a caller can tell
            // a format error from the console as well as from the invalid date.
            QVERIFY(capture.consoleLines().isEmpty());
        } else {
            QCOMPARE(capture.consoleLines(), QStringList{QStringLiteral("stringToDate - error format")});
        }
    }

    void clocksPutForward()
    {
        // 02:30 does not exist in Berlin on 2024-03-31; it reads as 03:30 summer time.
        const QByteArray oldTz = qgetenv("TZ");
        // The C library keeps the zone it has read; tzset() makes it read TZ again, here and after
        // the restore.
        qputenv("TZ", "Europe/Berlin");
        tzset();
        const QDateTime d = DateUtils::stringToDate(QStringLiteral("2024-03-31 02:30:00"));
        // Read before the zone is restored: a local date follows the zone in force.
        const bool valid = d.isValid();
        // 03:30 in summer time is two hours ahead of UTC, which gives 01:30 UTC. Were the gap read
        // with the winter offset kept as the wall time, the written text would not be 03:30.
        const qint64 ms = d.toMSecsSinceEpoch();
        const QString written = DateUtils::dateToString(d);
        // A null old value means TZ was not set, so it is removed again instead of being set to
        // empty.
        if (oldTz.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", oldTz);
        tzset();
        // The checks wait until the zone is restored, because a failing one returns at once and
        // would leave the Berlin zone to later tests.
        QVERIFY(valid);
        QCOMPARE(ms, QDateTime(QDate(2024, 3, 31), QTime(1, 30), Qt::UTC).toMSecsSinceEpoch());
        QCOMPARE(written, QStringLiteral("2024-03-31 03:30:00"));
    }

    void dateToString_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("padded") << "2024-05-07 03:04:05";
        QTest::newRow("january") << "2024-01-01 00:00:00";
        QTest::newRow("december") << "1999-12-31 23:59:59";
        // Month, day and time are padded to two digits, but the year is written without padding.
        QTest::newRow("short year") << "999-06-15 12:00:00";
    }
    void dateToString()
    {
        QFETCH(QString, text);
        // A shift made in both directions, such as months counted from 0, would cancel out in this
        // round trip. The stringToDate rows and the direct check in dateToStringOfNull() would
        // catch it.
        QCOMPARE(DateUtils::dateToString(DateUtils::stringToDate(text)), text);
    }

    void dateToStringOfNull()
    {
        LogCapture capture;
        Platform::setDebugger(true);
        QVERIFY(DateUtils::dateToString(QDateTime()).isNull());
        QCOMPARE(capture.consoleLines(), QStringList{QStringLiteral("dateToString - error format")});
        QCOMPARE(DateUtils::dateToString(local(2024, 5, 7, 9, 8, 7)), QStringLiteral("2024-05-07 09:08:07"));
    }

    void secondsOfDay_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QTime>("expected");
        // Seconds wrap around within the current day: 24 hours are this day's midnight, not the
        // next day's. For -61 the result is 86400 - 61 = 86339 seconds, which is 23:58:59.
        QTest::newRow("midnight") << 0 << QTime(0, 0);
        QTest::newRow("01:01:01") << 3661 << QTime(1, 1, 1);
        QTest::newRow("24 hours") << 24 * 3600 << QTime(0, 0);
        QTest::newRow("25 hours") << 25 * 3600 << QTime(1, 0);
        QTest::newRow("minus an hour") << -3600 << QTime(23, 0);
        QTest::newRow("minus 61 s") << -61 << QTime(23, 58, 59);
        // Only -1 itself means "no time"; other negative values count back from midnight.
        QTest::newRow("-1 is none") << -1 << QTime();
    }
    void secondsOfDay()
    {
        QFETCH(int, seconds);
        QFETCH(QTime, expected);
        VirtualClock clock(at(15, 30));
        const QDateTime d = DateUtils::secToDayTime(seconds);
        QCOMPARE(d.isValid(), expected.isValid());
        if (expected.isValid()) {
            QCOMPARE(d, QDateTime(QDate(2024, 12, 22), expected, Qt::LocalTime));
            // Converting back gives the wrapped value, not the input: 25 hours return as 3600.
            QCOMPARE(DateUtils::timeToDaySec(d), expected.msecsSinceStartOfDay() / 1000);
        }
    }

    void timeToDaySec()
    {
        // 10 * 3600 + 20 * 60 + 30 = 37230; the 999 milliseconds are dropped, not rounded up.
        QCOMPARE(DateUtils::timeToDaySec(local(2024, 5, 7, 10, 20, 30, 999)), 37230);
        // The same -1 that secToDayTime() takes as "no time".
        QCOMPARE(DateUtils::timeToDaySec(QDateTime()), -1);
    }

    void compare()
    {
        const QDateTime a = local(2024, 5, 7, 10);
        const QDateTime b = a.addMSecs(1);
        QCOMPARE(DateUtils::compare(a, b), -1);
        QCOMPARE(DateUtils::compare(b, a), 1);
        // Instants are compared, so the same moment expressed in UTC is equal.
        QCOMPARE(DateUtils::compare(a, a.toUTC()), 0);
        // With a null date on either side the result is -1. Swapping the arguments does not flip
        // the sign then, so -1 alone does not prove that the first date is earlier.
        QCOMPARE(DateUtils::compare(QDateTime(), a), -1);
        QCOMPARE(DateUtils::compare(a, QDateTime()), -1);
    }

    void dateRange_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("expire");
        QTest::addColumn<bool>("expected");
        const QString S = DateUtils::START_DEFAULT_DATE;
        const QString E = DateUtils::EXPIRE_DEFAULT_DATE;
        QTest::newRow("open range") << at(12) << S << E << true;
        QTest::newRow("open range, year 1") << local(1, 1, 1) << S << E << true;
        // A default bound leaves its side open only as the exact text. With a blank added it is an
        // ordinary, malformed date, and a malformed or null bound makes the whole range false.
        QTest::newRow("start default with blank") << at(12) << S + u' ' << E << false;
        QTest::newRow("expiry default with blank") << at(12) << S << E + u' ' << false;
        const QString ten = QStringLiteral("2024-12-22 10:00:00");
        QTest::newRow("before start") << at(9, 59, 59, 999) << ten << E << false;
        // The start belongs to the range and the expiry does not, so two ranges that meet at
        // 10:00:00 never both apply.
        QTest::newRow("at start") << at(10) << ten << E << true;
        QTest::newRow("before expiry") << at(9, 59, 59, 999) << S << ten << true;
        QTest::newRow("at expiry") << at(10) << S << ten << false;
        QTest::newRow("inside") << at(12) << "2024-12-01 00:00:00" << "2025-01-01 00:00:00" << true;
        QTest::newRow("null start") << at(12) << QString() << E << false;
        QTest::newRow("null expiry") << at(12) << S << QString() << false;
        QTest::newRow("slashed start") << at(12) << "2024/12/01 00:00:00" << E << false;
        QTest::newRow("word in start") << at(12) << "2024-12-01 00:xx:00" << E << false;
        QTest::newRow("word in expiry") << at(12) << S << "2025-01-01 00:xx:00" << false;
    }
    void dateRange()
    {
        QFETCH(QDateTime, now);
        QFETCH(QString, start);
        QFETCH(QString, expire);
        QFETCH(bool, expected);
        VirtualClock clock(now);
        QCOMPARE(DateUtils::isCurrentDateBeetwenTwoDate(start, expire), expected);
    }

    void dailyWindow_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<bool>("expected");
        const int h1 = 3600, h2 = 7200, h6 = 6 * 3600, h22 = 22 * 3600;
        // Both bounds are excluded, and the comparison uses whole seconds: 01:00:00.900 still
        // counts as 01:00:00. The first moment inside is 01:00:01.
        QTest::newRow("at start second") << h1 << h2 << at(1) << false;
        QTest::newRow("within start second") << h1 << h2 << at(1, 0, 0, 900) << false;
        QTest::newRow("after start") << h1 << h2 << at(1, 0, 1) << true;
        QTest::newRow("before end") << h1 << h2 << at(1, 59, 59) << true;
        QTest::newRow("at end") << h1 << h2 << at(2) << false;
        // A start later than the end spans midnight. For 22:00 to 06:00, the times after 22:00 and
        // those before 06:00 are inside.
        QTest::newRow("wrap late") << h22 << h6 << at(23) << true;
        QTest::newRow("wrap early") << h22 << h6 << at(5) << true;
        QTest::newRow("wrap midday") << h22 << h6 << at(12) << false;
        QTest::newRow("wrap at start") << h22 << h6 << at(22) << false;
        QTest::newRow("wrap at end") << h22 << h6 << at(6) << false;
        // Equal bounds make an empty window, not one that lasts all day.
        QTest::newRow("equal bounds at bound") << h1 << h1 << at(1) << false;
        QTest::newRow("equal bounds elsewhere") << h1 << h1 << at(12) << false;
        QTest::newRow("equal midnight") << 0 << 0 << at(0, 0, 1) << false;
        // -1 on either side switches the time limit off altogether, even when the other bound is
        // set.
        QTest::newRow("no start") << -1 << h1 << at(12) << true;
        QTest::newRow("no end") << h1 << -1 << at(12) << true;
        QTest::newRow("25 hours is 01:00") << 25 * 3600 << h2 << at(1, 30) << true;
        // -3600 wraps to 23:00, so the window runs from 23:00 to 01:00 across midnight.
        QTest::newRow("minus an hour wraps") << -3600 << h1 << at(23, 30) << true;
        QTest::newRow("minus an hour, after midnight") << -3600 << h1 << at(0, 30) << true;
        QTest::newRow("minus an hour, midday") << -3600 << h1 << at(12) << false;
    }
    void dailyWindow()
    {
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(QDateTime, now);
        QFETCH(bool, expected);
        VirtualClock clock(now);
        QCOMPARE(DateUtils::isCurrentTimeWithinRecurrenceTime(start, end), expected);
    }

    void weekdays_data()
    {
        QTest::addColumn<int>("mask");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<bool>("expected");
        const QDate sun(2024, 12, 22), mon(2024, 12, 23), fri(2024, 12, 27), sat(2024, 12, 28);
        QTest::newRow("bit 0 on Sunday") << 1 << sun << true;
        QTest::newRow("bit 0 on Monday") << 1 << mon << false;
        // 62 = 2 + 4 + 8 + 16 + 32, which sets bits 1 to 5, Monday to Friday.
        QTest::newRow("workdays Monday") << 62 << mon << true;
        QTest::newRow("workdays Friday") << 62 << fri << true;
        QTest::newRow("workdays Saturday") << 62 << sat << false;
        QTest::newRow("workdays Sunday") << 62 << sun << false;
        QTest::newRow("bit 6 Saturday") << 64 << sat << true;
        QTest::newRow("none") << 0 << mon << false;
        QTest::newRow("every day") << -1 << sat << true;
        // Bits above 6 stand for no day. Negative masks are read bit by bit: -1 has all bits set,
        // and -2 all but bit 0, so just Sunday is missing.
        QTest::newRow("bit 7 ignored") << 128 << sun << false;
        QTest::newRow("negative by bits, Sunday") << -2 << sun << false;
        QTest::newRow("negative by bits, Monday") << -2 << mon << true;
    }
    void weekdays()
    {
        QFETCH(int, mask);
        QFETCH(QDate, day);
        QFETCH(bool, expected);
        VirtualClock clock(QDateTime(day, QTime(12, 0), Qt::LocalTime));
        QCOMPARE(DateUtils::isCurrentDayWithinSelectedDays(mask), expected);
    }

    void schedule_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("startTime");
        QTest::addColumn<int>("days");
        QTest::addColumn<bool>("expected");
        const QString S = DateUtils::START_DEFAULT_DATE;
        // Now: Sunday 12:00; the window ends at 13:00.
        QTest::newRow("all pass") << S << 11 * 3600 << 1 << true;
        // Each failing row changes a single argument of the passing one, so the check it names is
        // what turns the result to false.
        QTest::newRow("date fails") << "2025-01-01 00:00:00" << 11 * 3600 << 1 << false;
        QTest::newRow("malformed date") << "2024-12-01" << 11 * 3600 << 1 << false;
        // A start at 12:00:01 is one second after the fixed now.
        QTest::newRow("window fails") << S << 12 * 3600 + 1 << 1 << false;
        QTest::newRow("weekday fails") << S << 11 * 3600 << 2 << false;
    }
    void schedule()
    {
        QFETCH(QString, start);
        QFETCH(int, startTime);
        QFETCH(int, days);
        QFETCH(bool, expected);
        VirtualClock clock(at(12));
        // The window end stays at 13:00 and the expiry at its default, so just the start date,
        // start time and weekday mask decide.
        const Item item{start, DateUtils::EXPIRE_DEFAULT_DATE, startTime, 13 * 3600, days};
        QCOMPARE(DateUtils::isWithinSchedule(item), expected);
    }

    void setupFormatter_data()
    {
        QTest::addColumn<QVariant>("setting");
        QTest::addColumn<int>("style"); // -1: the setting is the pattern
        QTest::addColumn<QString>("pattern");
        QTest::newRow("text 0") << QVariant(QStringLiteral("0")) << int(DateTimeFormatter::Style::Short) << "";
        QTest::newRow("number 0") << QVariant(0) << int(DateTimeFormatter::Style::Short) << "";
        QTest::newRow("real 0") << QVariant(0.0) << int(DateTimeFormatter::Style::Short) << "";
        QTest::newRow("text 1") << QVariant(QStringLiteral("1")) << int(DateTimeFormatter::Style::Medium) << "";
        QTest::newRow("number 1") << QVariant(1) << int(DateTimeFormatter::Style::Medium) << "";
        QTest::newRow("text 2") << QVariant(QStringLiteral("2")) << int(DateTimeFormatter::Style::Long) << "";
        QTest::newRow("number 2") << QVariant(2.0) << int(DateTimeFormatter::Style::Long) << "";
        // The style is chosen by the setting's text: the numbers 0, 0.0 and 2.0 act like "0" and
        // "2". What is not exactly "0", "1" or "2" is used as a pattern, be it "01", 3 or a flag.
        QTest::newRow("leading zero") << QVariant(QStringLiteral("01")) << -1 << "01";
        QTest::newRow("pattern") << QVariant(QStringLiteral("HH:mm")) << -1 << "HH:mm";
        QTest::newRow("number 3") << QVariant(3) << -1 << "3";
        QTest::newRow("flag") << QVariant(true) << -1 << "true";
    }
    void setupFormatter()
    {
        QFETCH(QVariant, setting);
        QFETCH(int, style);
        QFETCH(QString, pattern);
        DateTimeFormatter formatter(QStringLiteral("en_US"));
        // Set to true beforehand so that the check below proves the setup switches the formatter
        // back to local time.
        formatter.setUseUTC(true);
        DateUtils::setupFormatter(setting, formatter);
        QVERIFY(!formatter.useUTC());
        if (style < 0) {
            QCOMPARE(formatter.dateTimePattern(), pattern);
            // A pattern takes the place of the styles, so the date style must read None.
            QCOMPARE(int(formatter.dateStyle()), int(DateTimeFormatter::Style::None));
        } else {
            QCOMPARE(int(formatter.dateStyle()), style);
            QCOMPARE(int(formatter.timeStyle()), style);
        }
    }

    void formatterOutput()
    {
        const QDateTime d = local(2024, 3, 5, 14, 7, 9);
        // One formatter goes through two patterns and then two styles, so each setup must fully
        // replace the one before. A leftover pattern would still print 14:07 where the medium
        // style is expected.
        DateTimeFormatter formatter(QStringLiteral("en_US"));
        DateUtils::setupFormatter(DateUtils::defaultDateFormat, formatter);
        // The default date format puts the day before the month: 5 March gives 05/03.
        QCOMPARE(formatter.format(d), QStringLiteral("05/03 14:07"));
        DateUtils::setupFormatter(DateUtils::defaultTimeFormat, formatter);
        QCOMPARE(formatter.format(d), QStringLiteral("14:07"));
        // ICU's own medium style, with its narrow no-break space before PM.
        DateUtils::setupFormatter(QStringLiteral("1"), formatter);
        QCOMPARE(formatter.format(d), QStringLiteral("Mar 5, 2024, 2:07:09\u202FPM"));
        DateUtils::setupFormatter(0, formatter);
        QCOMPARE(formatter.format(d), QStringLiteral("3/5/24, 2:07\u202FPM"));
        // An invalid date gives empty text instead of some placeholder date.
        QVERIFY(formatter.format(QDateTime()).isEmpty());
    }
};

TOLMAREN_TEST_MAIN(TestDateUtils)
#include "tst_dateutils.moc"

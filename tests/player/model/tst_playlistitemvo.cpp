/*
 * Checks the playlist item record: how it reads an answer object, compares with objects and other
 * records, passes through its stored form, and keeps the mark that its content changed. Most tests
 * start from FULL_ITEM, alter one member through withMember and assert on the record built from
 * it. A slot ending in _data fills the rows that the slot of the same name then runs through.
 * Tests of the marks need a TempUserFolder and then a LoaderManager, since the marks sit in one
 * shared ContentChangeMarks instance and reach the file cache late, so a flush comes before the
 * cache is inspected.
 */
#include "manager/LoaderManager.h"
#include "platform/store/ObjectSerializer.h"
#include "platform/core/Platform.h"
#include "player/model/ContentChangeMarks.h"
#include "player/model/ItemProperties.h"
#include "player/model/PlaylistItemVO.h"
#include "support/TempUserFolder.h"
#include "support/LogCapture.h"
#include "support/TestMain.h"
#include "utils/CacheUtil.h"
#include "utils/JSONC.h"

#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>

using tolmaren::manager::LoaderManager;
using tolmaren::platform::ObjectSerializer;
using tolmaren::platform::Platform;
using tolmaren::player::model::ContentChangeMarks;
using tolmaren::player::model::ItemProperties;
using tolmaren::player::model::PlaylistItemList;
using tolmaren::player::model::PlaylistItemVO;
using tolmaren::player::model::PlaylistItemVOPtr;
using tolmaren::test::TempUserFolder;
using tolmaren::utils::CacheUtil;
using tolmaren::utils::JSONC;

namespace {
// A literal holding another kind of JSON value comes out as an empty object, so a slip in a test's
// text shows as missing members.
QJsonObject object(const char *json)
{
    return JSONC::decode(QString::fromUtf8(json)).toObject();
}

// An item object as the back end sends it, every member given.
const char *FULL_ITEM = R"({"duration": 10, "orderKey": 2, "creativeKey": "101.png", "playlistKey": "p1",
    "startDate": "2024-01-01 00:00:00", "expireDate": "9999-12-30 00:00:00", "startReccurenceTime": 3600,
    "expireReccurenceTime": null, "selectedReccurenceDays": 127, "modified": 17, "collectStatistics": false,
    "creativeProperties": "soundVolume=80"})";

// Two members matter to the comparisons below: expireReccurenceTime is null and reads as -1, and
// collectStatistics is given as false, so taking it out is a real change.
QJsonObject fullItem()
{
    return object(FULL_ITEM);
}

// An Undefined value takes the key out, while a Null one keeps the key with a JSON null. The
// object is passed by value, so the caller's own stays as it was.
QJsonObject withMember(QJsonObject o, const QString &key, const QJsonValue &value)
{
    if (value.isUndefined())
        o.remove(key);
    else
        o.insert(key, value);
    return o;
}

// A record of the creative key, as a new list builds it.
PlaylistItemVOPtr record(const QString &creativeKey)
{
    // Each call makes a separate record, so two records of one key can share a mark only through
    // ContentChangeMarks.
    auto item = std::make_shared<PlaylistItemVO>();
    item->creativeKey = creativeKey;
    return item;
}

// The content-change marks in the file cache.
QVariantMap storedMarks()
{
    // A loaded value that is no map becomes an empty map, in which contains() is false for every
    // key.
    return CacheUtil::loadObjectFromFile(ContentChangeMarks::STORE_KEY).toMap();
}

// Gives the fields of one record alone, without the class alias that ObjectSerializer puts ahead
// of them. The test of the object serialisation uses this to find the record inside the longer
// bytes.
QByteArray stored(const PlaylistItemVO &item)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QDataStream out(&buffer);
    item.writeStored(out);
    return bytes;
}

// Bytes cut short or of another version leave here as a std::runtime_error, which the refusal test
// expects.
PlaylistItemVOPtr readBack(const QByteArray &bytes)
{
    QDataStream in(bytes);
    return PlaylistItemVO::readStored(in);
}

// The two are kept apart because records read them differently: a missing duration is NaN, a null
// one is 0.
const QJsonValue MISSING = QJsonValue(QJsonValue::Undefined);
const QJsonValue NUL = QJsonValue(QJsonValue::Null);

// The playlist stored in the file cache by the fixture file
// playlist/stored-playlist.bin: a content item with every member given, a
// picture whose answer gives its key only, a default record, and one with
// empty texts, a fractional stamp and a text outside Latin-1.
PlaylistItemList storedFixtureList()
{
    // Both fixture tests compare against this list, one of them byte for byte, so a change to any
    // value here needs a matching fixture file.
    PlaylistItemList list = PlaylistItemVO::listFromAnswer(QJsonArray{
        object(R"({"duration": 15, "orderKey": 1, "creativeKey": "5001.cnt", "playlistKey": "pl-1",
            "startDate": "2026-01-01 00:00:00", "expireDate": "2027-06-30 23:59:59", "startReccurenceTime": 28800,
            "expireReccurenceTime": 64800, "selectedReccurenceDays": 62, "modified": 1700000000,
            "collectStatistics": true, "creativeProperties": "soundVolume=40,fitToScreen=true"})"),
        object(R"({"creativeKey": "42.jpg"})"),
    });
    // Built directly and not from an empty object, so its dates are the default texts; the picture
    // above, read from an answer without dates, has null ones.
    list.append(std::make_shared<PlaylistItemVO>());
    // Zero and absence are both covered: startReccurenceTime is given as 0 and stays 0, while
    // expireReccurenceTime is left out and reads as -1. The escapes keep the source in plain
    // ASCII.
    list.append(PlaylistItemVO::fromAnswer(object(R"({"duration": 0, "orderKey": 2.5,
        "creativeKey": "\u00dcbersicht \u6771\u4eac.png", "playlistKey": "", "startDate": "", "expireDate": "",
        "startReccurenceTime": 0, "selectedReccurenceDays": 0, "modified": 12.5, "collectStatistics": 0})")));
    // The answers above carry no such member, so it is set on the record; the expected text of the
    // first item has "suspended" for it.
    list.first()->suspendContentUpdate = true;
    return list;
}

// With TOLMAREN_FIXTURES unset the path starts at /playlist, which the failure message of
// storedFixtureReads then shows.
QString storedFixturePath()
{
    return qEnvironmentVariable("TOLMAREN_FIXTURES") + QStringLiteral("/playlist/stored-playlist.bin");
}

// A file that cannot be opened gives empty bytes rather than an error, so a caller has to check
// for them.
QByteArray storedFixtureBytes()
{
    QFile file(storedFixturePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

// Qt Test runs the slots in order within one process, so whatever ContentChangeMarks::instance()
// holds outlives a single test. This is why tests of the marks work in a folder of their own.
class TestPlaylistItemVO : public QObject
{
    Q_OBJECT
private slots:
    void defaults()
    {
        const PlaylistItemVO item;
        // NaN means a number that was not given. It equals nothing, itself included, so only isnan
        // can tell.
        QVERIFY(std::isnan(item.duration) && std::isnan(item.orderKey) && std::isnan(item.modified));
        QVERIFY(item.creativeKey.isNull() && item.playlistKey.isNull() && item.creativeProperties().isNull());
        QCOMPARE(item.startReccurenceTime, -1);
        QCOMPARE(item.expireReccurenceTime, -1);
        QCOMPARE(item.selectedReccurenceDays, -1);
        QCOMPARE(item.startDate, QStringLiteral("0000-00-00 00:00:00"));
        QCOMPARE(item.expireDate, QStringLiteral("9999-12-30 00:00:00"));
        QVERIFY(!item.collectStatistics && !item.suspendContentUpdate);
    }

    void readsAnswerMembers()
    {
        PlaylistItemVO item(fullItem());
        QCOMPARE(item.duration, 10.0);
        QCOMPARE(item.orderKey, 2.0);
        QCOMPARE(item.creativeKey, QStringLiteral("101.png"));
        QCOMPARE(item.playlistKey, QStringLiteral("p1"));
        QCOMPARE(item.startReccurenceTime, 3600);
        // The null in FULL_ITEM reads as -1, the same value as in a record that was given no
        // window.
        QCOMPARE(item.expireReccurenceTime, -1);
        QCOMPARE(item.selectedReccurenceDays, 127);
        QCOMPARE(item.modified, 17.0);
        QCOMPARE(item.startDate, QStringLiteral("2024-01-01 00:00:00"));
        QCOMPARE(item.creativeItemProperties().getProperty("soundVolume"), QStringLiteral("80"));

        // Missing dates are null, not the defaults: such an item never plays.
        const PlaylistItemVO bare(QJsonObject{});
        QVERIFY(bare.startDate.isNull() && bare.expireDate.isNull());
        QVERIFY(std::isnan(bare.duration));
    }

    // The "reads" column holds the text that memberReadings makes of the member: "NaN" for a
    // number not given and "null" for a null string, so that it differs from an empty one.
    void memberReadings_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("reads");

        // A null duration counts as 0, unlike a missing one, which is NaN.
        QTest::newRow("duration null") << "duration" << NUL << "0";
        QTest::newRow("duration text") << "duration" << QJsonValue("12.5") << "12.5";
        QTest::newRow("duration word") << "duration" << QJsonValue("x") << "NaN";
        QTest::newRow("creativeKey number") << "creativeKey" << QJsonValue(101) << "101";
        QTest::newRow("creativeKey null") << "creativeKey" << NUL << "null";
        QTest::newRow("creativeKey empty") << "creativeKey" << QJsonValue("") << "";
        QTest::newRow("window missing") << "startReccurenceTime" << MISSING << "-1";
        QTest::newRow("window null") << "startReccurenceTime" << NUL << "-1";
        QTest::newRow("window zero") << "startReccurenceTime" << QJsonValue(0) << "0";
        // The fraction is cut towards zero, so -3.7 gives -3 and not -4.
        QTest::newRow("window fraction") << "startReccurenceTime" << QJsonValue(-3.7) << "-3";
        // Values wrap at 32 bits: 4294967301 is 4294967296 + 5, which leaves 5.
        QTest::newRow("window wraps") << "startReccurenceTime" << QJsonValue(4294967301.0) << "5";
        // Text that is no number gives 0, not the -1 of a missing window.
        QTest::newRow("window word") << "startReccurenceTime" << QJsonValue("abc") << "0";
        QTest::newRow("stats missing") << "collectStatistics" << MISSING << "false";
        QTest::newRow("stats zero") << "collectStatistics" << QJsonValue(0) << "false";
        QTest::newRow("stats empty text") << "collectStatistics" << QJsonValue("") << "false";
        // Any text that is not empty counts as true, even the word "false"; the row above shows
        // the empty text counting as false.
        QTest::newRow("stats text") << "collectStatistics" << QJsonValue("false") << "true";
        QTest::newRow("properties empty") << "creativeProperties" << QJsonValue("") << "null";
    }

    // Only the member named by the row is read back. A row with a further key needs a branch of
    // its own here, or got stays null.
    void memberReadings()
    {
        QFETCH(QString, key);
        QFETCH(QJsonValue, value);
        QFETCH(QString, reads);
        PlaylistItemVO item(withMember(fullItem(), key, value));
        // QString's == takes a null and an empty string as equal, so the null one is spelled out
        // to make the comparison see it.
        const auto show = [](const QString &t) { return t.isNull() ? QStringLiteral("null") : t; };
        QString got;
        if (key == "duration")
            got = std::isnan(item.duration) ? "NaN" : QString::number(item.duration);
        else if (key == "creativeKey")
            got = show(item.creativeKey);
        else if (key == "startReccurenceTime")
            got = QString::number(item.startReccurenceTime);
        else if (key == "collectStatistics")
            got = item.collectStatistics ? "true" : "false";
        else if (key == "creativeProperties")
            got = show(item.creativeProperties());
        QCOMPARE(got, reads);
    }

    void elementThatIsNoObjectBuildsDefaultRecord()
    {
        // A number, a null, a text and an array: none is an object, yet each keeps its place in
        // the list, hence four records.
        const PlaylistItemList list = PlaylistItemVO::listFromAnswer(JSONC::decode("[5, null, \"x\", []]").toArray());
        QCOMPARE(list.size(), 4);
        for (const PlaylistItemVOPtr &item : list) {
            QVERIFY(item->creativeKey.isNull());
            // The default text shows that the record was built as PlaylistItemVO() builds it;
            // reading an empty object would have left the date null.
            QCOMPARE(item->startDate, QStringLiteral("0000-00-00 00:00:00"));
        }
    }

    void listPastTheItemCapKeepsTheFirstItems()
    {
        // Has to exist before the list is read, as the warning is logged during that call.
        tolmaren::test::LogCapture capture;
        QJsonArray answer;
        for (qsizetype i = 0; i < PlaylistItemVO::MAX_ITEMS + 5; ++i)
            answer.append(QJsonObject{{QStringLiteral("creativeKey"), QString::number(i)}});
        // The keys are the positions as text, so the last key tells which end was cut: with a cap
        // of 10000 it is "9999".
        const PlaylistItemList list = PlaylistItemVO::listFromAnswer(answer);
        QCOMPARE(list.size(), PlaylistItemVO::MAX_ITEMS);
        QCOMPARE(list.last()->creativeKey, QString::number(PlaylistItemVO::MAX_ITEMS - 1));
        // The message is compared with its numbers written out, so a change of MAX_ITEMS has to be
        // carried over to this text.
        QVERIFY(capture.contains(QStringLiteral(".listFromAnswer] "
                                                "The playlist holds 10005 items, the 5 past the first 10000 are dropped")));
        QVERIFY(capture.lines().first().contains(QStringLiteral("[WARN ]")));
    }

    // The record is always built from the full item; each row changes one member of the object it
    // is compared with. Unlike sameItem, this compares a record with raw JSON, so a missing member
    // can count as a difference.
    void equalToAnswerObject_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("raw");
        QTest::addColumn<bool>("equal");

        // An empty key marks the row that changes nothing.
        QTest::newRow("same object") << QString() << MISSING << true;
        QTest::newRow("window missing against -1") << "expireReccurenceTime" << MISSING << true;
        QTest::newRow("window -1 against -1") << "expireReccurenceTime" << QJsonValue(-1) << true;
        QTest::newRow("window changed") << "startReccurenceTime" << QJsonValue(3601) << false;
        // Texts that hold the same number are equal to it, here "3600" to 3600 and below "2" to 2.
        QTest::newRow("window as text") << "startReccurenceTime" << QJsonValue("3600") << true;
        QTest::newRow("creativeKey changed") << "creativeKey" << QJsonValue("102.png") << false;
        QTest::newRow("orderKey changed") << "orderKey" << QJsonValue(3) << false;
        QTest::newRow("orderKey as text") << "orderKey" << QJsonValue("2") << true;
        QTest::newRow("duration changed") << "duration" << QJsonValue(11) << false;
        QTest::newRow("startDate changed") << "startDate" << QJsonValue("2024-01-02 00:00:00") << false;
        QTest::newRow("expireDate null") << "expireDate" << NUL << false;
        QTest::newRow("stats changed") << "collectStatistics" << QJsonValue(true) << false;
        // The record would read a missing value as false, which is what it holds, but the
        // comparison takes the raw member and finds it different. The null in the next row fares
        // the same.
        QTest::newRow("stats missing") << "collectStatistics" << MISSING << false;
        QTest::newRow("stats null") << "collectStatistics" << NUL << false;
        // Stamps are compared as 32-bit integers: 17.9 is cut to 17, and 17 + 4294967296 in the
        // next row wraps back to 17.
        QTest::newRow("stamp fraction cut") << "modified" << QJsonValue(17.9) << true;
        QTest::newRow("stamp wraps") << "modified" << QJsonValue(17 + 4294967296.0) << true;
        QTest::newRow("stamp changed") << "modified" << QJsonValue(18) << false;
        // Neither playlistKey nor creativeProperties takes part, so a change in these two alone
        // leaves the record equal.
        QTest::newRow("playlistKey not compared") << "playlistKey" << QJsonValue("p2") << true;
        QTest::newRow("properties not compared") << "creativeProperties" << QJsonValue("soundVolume=10") << true;
    }

    void equalToAnswerObject()
    {
        QFETCH(QString, key);
        QFETCH(QJsonValue, raw);
        QFETCH(bool, equal);
        const PlaylistItemVO record(fullItem());
        const QJsonObject other = key.isEmpty() ? fullItem() : withMember(fullItem(), key, raw);
        QCOMPARE(PlaylistItemVO::equal(record, other), equal);
        QCOMPARE(record.equals(other), equal);
    }

    // As a 32-bit integer a NaN stamp counts as 0, so a record without a stamp equals both an
    // object stamped 0 and one that has no stamp.
    void stampsZeroAndNaNAreEqual()
    {
        const QJsonObject noStamp = withMember(fullItem(), "modified", MISSING);
        const PlaylistItemVO record(noStamp);
        QVERIFY(std::isnan(record.modified));
        QVERIFY(PlaylistItemVO::equal(record, withMember(fullItem(), "modified", QJsonValue(0))));
        QVERIFY(PlaylistItemVO::equal(record, noStamp));
    }

    // An item without duration, orderKey or collectStatistics never equals
    // its own object; records built from it are the same as each other.
    void missingMembers_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("duration") << "duration";
        QTest::newRow("orderKey") << "orderKey";
        QTest::newRow("collectStatistics") << "collectStatistics";
    }

    void missingMembers()
    {
        QFETCH(QString, key);
        for (const QJsonValue &raw : {MISSING, NUL}) {
            const QJsonObject o = withMember(fullItem(), key, raw);
            const PlaylistItemVO record(o);
            // The null case shows that the raw member decides: a null duration is read as 0, yet
            // the record does not equal the object it came from.
            QVERIFY(!PlaylistItemVO::equal(record, o));
            // Between two records, NaN on both sides has to count as the same, or a list with such
            // an item would look changed at each comparison.
            QVERIFY(PlaylistItemVO::sameItem(record, PlaylistItemVO(o)));
        }
    }

    // Equality of lists needs the same length and the same order. The answer with one item fails
    // although that item matches, and so does the one with both items swapped.
    void listEquality()
    {
        const QJsonObject second = withMember(fullItem(), "creativeKey", QJsonValue("102.png"));
        const QJsonArray answer{fullItem(), second};
        const PlaylistItemList list = PlaylistItemVO::listFromAnswer(answer);
        QVERIFY(PlaylistItemVO::listEquals(list, answer));
        QVERIFY(!PlaylistItemVO::listEquals(list, QJsonArray{fullItem()}));
        QVERIFY(!PlaylistItemVO::listEquals(list, QJsonArray{second, fullItem()}));

        QVERIFY(PlaylistItemVO::sameList(list, PlaylistItemVO::listFromAnswer(answer)));
        QVERIFY(!PlaylistItemVO::sameList(list, PlaylistItemVO::listFromAnswer(QJsonArray{second, fullItem()})));
        QVERIFY(!PlaylistItemVO::sameList(list, PlaylistItemVO::listFromAnswer(QJsonArray{fullItem()})));
    }

    // Every member that changes what plays makes a record differ.
    void sameItemDetectsPlayingChanges_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("raw");
        QTest::addColumn<bool>("same");
        QTest::newRow("creativeKey") << "creativeKey" << QJsonValue("102.png") << false;
        QTest::newRow("creativeKey null") << "creativeKey" << NUL << false;
        QTest::newRow("orderKey") << "orderKey" << QJsonValue(3) << false;
        QTest::newRow("duration") << "duration" << QJsonValue(11) << false;
        // The record without a duration holds NaN, which differs from the 10 of the full item.
        QTest::newRow("duration missing") << "duration" << MISSING << false;
        QTest::newRow("startDate") << "startDate" << QJsonValue("2024-01-02 00:00:00") << false;
        QTest::newRow("expireDate empty") << "expireDate" << QJsonValue("") << false;
        QTest::newRow("stats") << "collectStatistics" << QJsonValue(true) << false;
        QTest::newRow("daily window") << "expireReccurenceTime" << QJsonValue(7200) << false;
        QTest::newRow("weekdays") << "selectedReccurenceDays" << QJsonValue(1) << false;
        QTest::newRow("stamp") << "modified" << QJsonValue(18) << false;
        // Records keep the fraction of a stamp but are compared without it: 17.5 against 17 is the
        // same item.
        QTest::newRow("stamp fraction") << "modified" << QJsonValue(17.5) << true;
        QTest::newRow("window null as missing") << "expireReccurenceTime" << MISSING << true;
        QTest::newRow("playlistKey") << "playlistKey" << QJsonValue("p2") << true;
    }

    void sameItemDetectsPlayingChanges()
    {
        QFETCH(QString, key);
        QFETCH(QJsonValue, raw);
        QFETCH(bool, same);
        // Both sides go through the constructor first, so differences that reading removes, such
        // as null against missing for a window, do not show here.
        QCOMPARE(PlaylistItemVO::sameItem(PlaylistItemVO(fullItem()), PlaylistItemVO(withMember(fullItem(), key, raw))),
                 same);
    }

    // The key has to end in ".cnt", in small letters: "12.CNT" and "12.cnt.png" are no content
    // items, nor is a null key.
    void contentItem_data()
    {
        QTest::addColumn<QString>("creativeKey");
        QTest::addColumn<bool>("content");
        QTest::newRow("cnt") << "12.cnt" << true;
        QTest::newRow("capitals") << "12.CNT" << false;
        QTest::newRow("further extension") << "12.cnt.png" << false;
        QTest::newRow("null") << QString() << false;
        QTest::newRow("picture") << "12.png" << false;
    }

    void contentItem()
    {
        QFETCH(QString, creativeKey);
        QFETCH(bool, content);
        PlaylistItemVO item;
        item.creativeKey = creativeKey;
        QCOMPARE(item.isContentItem(), content);
    }

    void storedFormRoundTrip()
    {
        // The changes below cover values that a stored form easily loses: a null text, an empty
        // text, a flag outside the answer and a NaN.
        PlaylistItemVO item(fullItem());
        item.playlistKey = QString();
        item.startDate = QStringLiteral("");
        item.suspendContentUpdate = true;
        item.duration = std::nan("");
        const PlaylistItemVOPtr back = readBack(stored(item));
        QVERIFY(PlaylistItemVO::sameItem(item, *back));
        QVERIFY(back->playlistKey.isNull());
        // Checked with isNull as well, because == would take a null date for the empty one that
        // was stored.
        QVERIFY(!back->startDate.isNull() && back->startDate.isEmpty());
        QVERIFY(back->suspendContentUpdate);
        QCOMPARE(back->creativeProperties(), QStringLiteral("soundVolume=80"));

        const PlaylistItemVOPtr bare = readBack(stored(PlaylistItemVO()));
        QVERIFY(bare->creativeProperties().isNull());
        QCOMPARE(bare->expireDate, QStringLiteral("9999-12-30 00:00:00"));
    }

    void storedFormRefusesOtherVersionsAndShortReads()
    {
        const QByteArray bytes = stored(PlaylistItemVO(fullItem()));
        // Every shorter length is tried, from no bytes to one byte too few, so the read must
        // notice the end of the data at whichever field it falls.
        for (qsizetype n = 0; n < bytes.size(); ++n)
            QVERIFY_THROWS_EXCEPTION(std::runtime_error, readBack(bytes.left(n)));
        QByteArray other = bytes;
        // The test counts on index 1 holding the low byte of the version; a change to the head of
        // the stored form has to move this index too.
        other[1] = char(PlaylistItemVO::STORED_VERSION + 1);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, readBack(other));
    }

    // The list as the file cache stores it: class alias, then record fields.
    void storedListThroughTheObjectSerialisation()
    {
        // Called by each test here that serialises records or reads them back, ahead of doing so,
        // so that each can also be run alone.
        PlaylistItemVO::registerClassAlias();
        const PlaylistItemList list = PlaylistItemVO::listFromAnswer(QJsonArray{fullItem(), QJsonObject{}});
        const QByteArray bytes = ObjectSerializer::serialize(PlaylistItemVO::listToStored(list));
        QVERIFY(bytes.contains("com.tolmaren.player.model.vo.PlaylistItemVO"));
        const std::optional<PlaylistItemList> back = PlaylistItemVO::listFromStored(ObjectSerializer::deserialize(bytes));
        QVERIFY(back);
        QVERIFY(PlaylistItemVO::sameList(list, *back));
        // The second item came from an empty object, and its null date must not turn into the
        // default text on the way.
        QVERIFY(back->at(1)->startDate.isNull());

        // Another alias, or another field version, does not read back.
        QByteArray otherAlias = bytes;
        // The new name is as long as the old one, so the sizes within the bytes still fit and only
        // the name is unknown.
        otherAlias.replace("PlaylistItemVO", "PlaylistItemVX");
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, ObjectSerializer::deserialize(otherAlias));
        QByteArray single = ObjectSerializer::serialize(QVariant::fromValue(list.at(0)));
        // Finds where the fields start behind the alias. The position has to be above 0, and the
        // version byte lies one past it, as in the test of the bare record.
        const qsizetype at = single.indexOf(stored(*list.at(0)));
        QVERIFY(at > 0);
        single[at + 1] = char(PlaylistItemVO::STORED_VERSION + 1);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, ObjectSerializer::deserialize(single));
        // Anything but a list of records is no stored list.
        QVERIFY(!PlaylistItemVO::listFromStored(QVariant(true)));
        // One element that is no record refuses the whole list; it is not skipped.
        QVERIFY(!PlaylistItemVO::listFromStored(QVariantList{QVariant::fromValue(list.at(0)), QVariant(1)}));
        // An empty list is a stored list with no items, which differs from the empty optional of
        // the two checks above.
        QVERIFY(PlaylistItemVO::listFromStored(QVariantList{})->isEmpty());
    }

    // A playlist stored by an earlier version reads back member by member.
    void storedFixtureReads()
    {
        TempUserFolder folder;
        LoaderManager queue(true);
        PlaylistItemVO::registerClassAlias();
        const QByteArray bytes = storedFixtureBytes();
        QVERIFY2(!bytes.isEmpty(), qPrintable(storedFixturePath()));
        const QString key = QStringLiteral("0b9d7e3a-2f41-4c8e-9a55-6d0c1e2f3a4b");
        // The raw bytes become the cache entry as they are, so loadObjectFromFile reads them just
        // like an entry stored in a former run.
        QVERIFY(CacheUtil::cacheBytesToFile(bytes, key));
        const std::optional<PlaylistItemList> list = PlaylistItemVO::listFromStored(CacheUtil::loadObjectFromFile(key));
        QVERIFY(list);
        QCOMPARE(list->size(), 4);
        const auto text = [](const QString &t) { return t.isNull() ? QStringLiteral("<null>") : t; };
        // The default of six digits would print the stamp 1700000000 as 1.7e+09; with 17 digits
        // every double keeps its own text.
        const auto number = [](double d) { return std::isnan(d) ? QStringLiteral("NaN") : QString::number(d, 'g', 17); };
        QStringList got;
        for (const PlaylistItemVOPtr &item : *list)
            got << QStringList{number(item->duration), number(item->orderKey), text(item->creativeKey),
                               text(item->playlistKey), QString::number(item->startReccurenceTime),
                               QString::number(item->expireReccurenceTime), QString::number(item->selectedReccurenceDays),
                               number(item->modified), item->collectStatistics ? "stats" : "-",
                               item->suspendContentUpdate ? "suspended" : "-", text(item->expireDate),
                               text(item->startDate), text(item->creativeProperties())}
                       .join(QLatin1Char('|'));
        // Fields stand in the order joined above, with the expire date ahead of the start date.
        // Nothing between two bars is an empty text, and <null> is a null one, as the last row
        // shows for its empty playlistKey and dates.
        const QStringList expected{
            "15|1|5001.cnt|pl-1|28800|64800|62|1700000000|stats|suspended|2027-06-30 23:59:59|2026-01-01 00:00:00|"
            "soundVolume=40,fitToScreen=true",
            "NaN|NaN|42.jpg|<null>|-1|-1|-1|NaN|-|-|<null>|<null>|<null>",
            "NaN|NaN|<null>|<null>|-1|-1|-1|NaN|-|-|9999-12-30 00:00:00|0000-00-00 00:00:00|<null>",
            QStringLiteral("0|2.5|\u00dcbersicht \u6771\u4eac.png||0|-1|0|12.5|-|-|||<null>"),
        };
        QCOMPARE(got, expected);
        QCOMPARE(list->first()->creativeItemProperties().getProperty("fitToScreen"), QStringLiteral("true"));
        QVERIFY(list->first()->isContentItem());
        QVERIFY(PlaylistItemVO::sameList(*list, storedFixtureList()));
    }

    // The same records are stored as the same bytes.
    void storedFixtureIsWhatTheRecordsWrite()
    {
        PlaylistItemVO::registerClassAlias();
        // Comparing whole bytes catches a change of field order, width or alias even when reading
        // and writing still agree with each other.
        QCOMPARE(ObjectSerializer::serialize(PlaylistItemVO::listToStored(storedFixtureList())), storedFixtureBytes());
    }

    void contentChangedFlagLivesInTheCache()
    {
        TempUserFolder folder;
        for (const bool cacheOn : {true, false}) {
            LoaderManager queue(cacheOn);
            // Each pass has its own key, so a mark left by the first pass cannot be taken for one
            // of the second.
            const QString key = cacheOn ? QStringLiteral("7.cnt") : QStringLiteral("8.cnt");
            record(key)->setContentChanged(true);
            // The flag is read through a second record of the same key, so it can only come from
            // the shared marks, which work only with the cache on.
            QCOMPARE(record(key)->contentChanged(), cacheOn);
            ContentChangeMarks::instance().flush();
            QCOMPARE(storedMarks().contains(key), cacheOn);
        }
        LoaderManager queue(true);
        // A flag set before the record became a content item is stored at its first read.
        PlaylistItemVO late;
        // The key is still null here, so the flag stays in this record alone.
        late.setContentChanged(true);
        late.creativeKey = QStringLiteral("9.cnt");
        ContentChangeMarks::instance().flush();
        // Must come before the next line, whose read of the flag is what stores it under the new
        // key.
        QVERIFY(!storedMarks().contains("9.cnt"));
        QVERIFY(late.contentChanged());
        PlaylistItemVO fresh;
        fresh.creativeKey = QStringLiteral("9.cnt");
        QVERIFY(fresh.contentChanged());
        // Pictures keep the flag in memory only.
        PlaylistItemVO picture;
        picture.creativeKey = QStringLiteral("9.png");
        picture.setContentChanged(true);
        ContentChangeMarks::instance().flush();
        QVERIFY(!storedMarks().contains("9.png"));
        QVERIFY(picture.contentChanged());
        // Later reads come from memory.
        record(QStringLiteral("9.cnt"))->setContentChanged(false);
        // This record already read its flag as true above, so it keeps that value although another
        // record of the key has just cleared the mark.
        QVERIFY(fresh.contentChanged());
    }

    // The marks are stored together, from the event loop and off the
    // caller's thread, and read back in a later run; a mark stored in the
    // older form, one entry a creative, reads until a new mark replaces it.
    void marksAreStoredTogetherAndReadBack()
    {
        TempUserFolder folder;
        LoaderManager queue(true);
        QVERIFY(CacheUtil::cacheObjectToFile(true, "1.cnt.contentChanged"));
        QVERIFY(CacheUtil::cacheObjectToFile(true, "2.cnt.contentChanged"));
        QVERIFY(record("1.cnt")->contentChanged());
        record("1.cnt")->setContentChanged(false);
        record("3.cnt")->setContentChanged(true);
        // No event loop has run since the marks were set, so nothing can be stored yet.
        QVERIFY(!CacheUtil::isCached(ContentChangeMarks::STORE_KEY));
        // QTRY_VERIFY runs the event loop while it waits, which is what lets the write begin.
        QTRY_VERIFY(CacheUtil::isCached(ContentChangeMarks::STORE_KEY));
        ContentChangeMarks::instance().flush();
        // Only marks that were set are in the map. 2.cnt was never set here and stays in its older
        // entry, while the false of 1.cnt has to be stored to outweigh the older true.
        QCOMPARE(storedMarks(), (QVariantMap{{"1.cnt", false}, {"3.cnt", true}}));

        // A later run: the marks are read again from the folder.
        QTemporaryDir elsewhere;
        // Changing the folder makes the marks held in memory lapse: 3.cnt, true a moment ago,
        // reads false in the empty folder. Going back below then has to load them from the file.
        Platform::setUserFolder(elsewhere.path());
        QVERIFY(!record("3.cnt")->contentChanged());
        Platform::setUserFolder(folder.path());
        QVERIFY(!record("1.cnt")->contentChanged());
        QVERIFY(record("2.cnt")->contentChanged());
        QVERIFY(record("3.cnt")->contentChanged());
        QVERIFY(!record("4.cnt")->contentChanged());
    }

    // A record that follows an older one of its key keeps or sets its mark;
    // the marks are written only when one of them changes.
    void followingRecordsMarks_data()
    {
        // "written" tells whether following the older record changes a stored mark. With "another
        // key" the mark is false and still written, as 7.cnt had no mark before; in "unchanged"
        // the same false is already there.
        QTest::addColumn<QString>("previousKey");
        QTest::addColumn<bool>("previousMark");
        QTest::addColumn<bool>("changedSince");
        QTest::addColumn<bool>("mark");
        QTest::addColumn<bool>("written");
        QTest::newRow("unchanged") << "7.cnt" << false << false << false << false;
        QTest::newRow("changed") << "7.cnt" << false << true << true << true;
        QTest::newRow("marked, unchanged") << "7.cnt" << true << false << true << false;
        QTest::newRow("marked, changed") << "7.cnt" << true << true << true << false;
        QTest::newRow("another key") << "8.cnt" << false << false << false << true;
    }

    void followingRecordsMarks()
    {
        QFETCH(QString, previousKey);
        QFETCH(bool, previousMark);
        QFETCH(bool, changedSince);
        QFETCH(bool, mark);
        QFETCH(bool, written);
        TempUserFolder folder;
        LoaderManager queue(true);
        PlaylistItemVO previous;
        previous.creativeKey = previousKey;
        previous.setContentChanged(previousMark);
        // Finishes the write of the older record's mark; one still waiting could bring the file
        // back after its removal below.
        ContentChangeMarks::instance().flush();
        // Gone from the cache: only a write brings the marks back.
        QVERIFY(QFile::remove(CacheUtil::filePathForKey(ContentChangeMarks::STORE_KEY)));
        PlaylistItemVO item;
        item.creativeKey = QStringLiteral("7.cnt");
        item.followContentChanged(previous, changedSince);
        QCOMPARE(item.contentChanged(), mark);
        // Carries out a write that is due, so a file still absent afterwards means that none was.
        ContentChangeMarks::instance().flush();
        QCOMPARE(CacheUtil::isCached(ContentChangeMarks::STORE_KEY), written);
        if (written)
            QCOMPARE(storedMarks().value("7.cnt").toBool(), mark);
    }

    void cloneAndObjectForm()
    {
        PlaylistItemVO item(fullItem());
        item.suspendContentUpdate = true;
        item.setContentChanged(true);
        const PlaylistItemVOPtr copy = item.clone();
        QVERIFY(PlaylistItemVO::sameItem(item, *copy));
        QCOMPARE(copy->playlistKey, item.playlistKey);
        QCOMPARE(copy->creativeProperties(), item.creativeProperties());
        // The key is a picture's, whose flag lives in the record only, so the clone has to copy
        // it. The suspend flag, in contrast, is not taken over.
        QVERIFY(copy->contentChanged());
        QVERIFY(!copy->suspendContentUpdate);

        const QJsonObject o = item.playlistItemToObject();
        // The -1 of an open window is written as null, the form it had in the answer, so the
        // object equals its record again below.
        QVERIFY(o.value("expireReccurenceTime").isNull());
        QCOMPARE(o.value("startReccurenceTime").toInt(), 3600);
        QCOMPARE(o.value("modified").toDouble(), 17.0);
        QCOMPARE(o.value("creativeProperties").toString(), QStringLiteral("soundVolume=80"));
        QVERIFY(!o.contains("suspendContentUpdate") && !o.contains("contentChanged"));
        QVERIFY(PlaylistItemVO::equal(item, o));
        item.modified = 17.5;
        // A stamp is written as a number only if it is whole and fits 32 signed bits: 17.5 has a
        // fraction and 3e9 lies above 2147483647, so both become null.
        QVERIFY(item.playlistItemToObject().value("modified").isNull());
        item.modified = 3e9;
        QVERIFY(item.playlistItemToObject().value("modified").isNull());
    }

    // A null in the value column means that the property is absent, while an empty text means that
    // it is there without a value: "a" gives the first and "a=" the second.
    void itemProperties_data()
    {
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::newRow("first") << "a=1,b=2" << "a" << "1";
        QTest::newRow("second") << "a=1,b=2" << "b" << "2";
        QTest::newRow("absent") << "a=1,b=2" << "c" << QString();
        QTest::newRow("no equals sign") << "a" << "a" << QString();
        QTest::newRow("empty value") << "a=" << "a" << "";
        QTest::newRow("later wins") << "a=1,a=2" << "a" << "2";
        // The text is cut at each equals sign and only the second part counts as the value, so
        // "a=1=2" gives 1.
        QTest::newRow("third part dropped") << "a=1=2" << "a" << "1";
        QTest::newRow("blank kept in name") << " a=1" << " a" << "1";
        QTest::newRow("blank name is another") << " a=1" << "a" << QString();
        QTest::newRow("null string") << QString() << "a" << QString();
    }

    void itemProperties()
    {
        QFETCH(QString, data);
        QFETCH(QString, name);
        QFETCH(QString, value);
        const QString got = ItemProperties(data).getProperty(name);
        QCOMPARE(got, value);
        // Needed beside the comparison above, which does not tell a null string from an empty one.
        QCOMPARE(got.isNull(), value.isNull());
    }

    // Setting a null value removes the property, while an empty text stays as its value.
    void itemPropertiesWrites()
    {
        ItemProperties p(QStringLiteral("a=1,b=2"));
        p.setProperty("a", QString());
        QCOMPARE(p.propertiesData(), QStringLiteral("b=2"));
        p.setProperty("c", QStringLiteral(""));
        QCOMPARE(p.getProperty("c"), QStringLiteral(""));
        p.setPropertiesData(QStringLiteral("x=9"));
        // New data replaces the old as a whole, so nothing of b or c is left.
        QCOMPARE(p.getProperty("b"), QString());
        QCOMPARE(p.getProperty("x"), QStringLiteral("9"));
        p.setProperty("x", QString());
        // Removing the last property leaves null data, not an empty text, matching an item that
        // never had any.
        QVERIFY(p.propertiesData().isNull());

        PlaylistItemVO item;
        item.setCreativeProperties(QStringLiteral(""));
        QVERIFY(item.creativeProperties().isNull());
        QVERIFY(item.creativeItemProperties().propertiesData().isNull());
        // Writes through the item's own properties object, so the change shows in
        // creativeProperties() without setting it again.
        item.creativeItemProperties().setProperty("soundVolume", "50");
        QCOMPARE(item.creativeProperties(), QStringLiteral("soundVolume=50"));
    }
};

TOLMAREN_TEST_MAIN(TestPlaylistItemVO)
#include "tst_playlistitemvo.moc"

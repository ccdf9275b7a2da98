/*
 * Checks how the nested data records of the element models read JSON and write it back. Most tests
 * run from a table: a slot ending in _data supplies a record and the expected text, and its
 * partner builds the record, calls toVO() and passes when recordDiff reports no difference. The
 * tables separate an absent value, a null, an empty object and odd values, because these lead to
 * different defaults. The remaining tests look at the objects themselves: entry counts, equality,
 * RecordError on a wrong type, token expiry under a virtual clock and the masking of secrets in
 * text.
 */
#include "creative/RecordExpect.h"
#include "creative/player/content/element/model/base/CollectionData.h"
#include "creative/player/content/element/model/base/PlaylistData.h"
#include "creative/player/content/element/model/base/RecordError.h"
#include "creative/player/content/element/model/base/RecordText.h"
#include "creative/player/content/element/model/base/RssFormatData.h"
#include "creative/player/content/element/model/base/ShapeData.h"
#include "creative/player/content/element/model/base/TextFormatData.h"
#include "creative/player/content/element/model/facebook/FacebookAlbumData.h"
#include "creative/player/content/element/model/facebook/FacebookTokenData.h"
#include "creative/player/content/element/model/rollingtext/RollingTextFormatData.h"
#include "creative/player/content/element/model/rollingtext/TextEntryPlayerVO.h"
#include "support/TestMain.h"


using namespace tolmaren::creative::player::content::element::model;
using namespace tolmaren::creative::player::content::element::model::base;
using facebook::FacebookAlbumData;
using facebook::FacebookTokenData;
using rollingtext::RollingTextFormatData;
using rollingtext::TextEntryPlayerVO;
using tolmaren::test::json;
using tolmaren::test::jsonObject;
using tolmaren::test::recordDiff;
using tolmaren::test::VirtualClock;

// Needed so that QTest::addColumn and QFETCH can carry an optional text; without it the columns of
// collection_data() would not compile.
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {
// A record value as the lenient reader gives it; "<absent>" is no value at all.
QJsonValue valueOf(const QString &text)
{
    // Undefined is what a missing key yields. It is kept apart from the text "null", which is
    // decoded to a JSON null and can be read differently.
    return text == QLatin1String("<absent>") ? QJsonValue(QJsonValue::Undefined)
                                            : tolmaren::utils::JSONC::decode(text);
}

// Both texts go through the lenient decoder, since expected values may hold NaN, which strict JSON
// lacks. An expected text needs to name just the keys its row is about: {"fontSize":18} passes
// although toVO() writes other keys too. QVERIFY2 returns from this helper alone, so callers must
// do nothing after it that relies on success.
template <class Record>
void compareWritten(const QString &record, const QString &expected)
{
    const QString diff = recordDiff(Record(valueOf(record)).toVO(), tolmaren::utils::JSONC::decode(expected));
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
}

// The names must match the QFETCH calls in the partner slots, and the order must match the one in
// which row() streams its values.
void addRecordColumns()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("expected");
}

// Call addRecordColumns() first: the two values are streamed into the columns it declares.
void row(const char *name, const char *record, const char *expected)
{
    QTest::newRow(name) << QString::fromUtf8(record) << QString::fromUtf8(expected);
}
} // namespace

// Qt Test runs the private slots in order of declaration and calls a slot with the suffix _data
// first to fill the table of its partner, so the two names must stay paired.
class TestNestedRecords : public QObject
{
    Q_OBJECT
private slots:
    void textFormat_data()
    {
        addRecordColumns();
        // An absent record takes the full set of defaults. An empty object does not: its missing
        // texts become null, and just the size 36 and the colour 0 remain.
        row("from nothing", "<absent>", R"({"fontWeight":"normal","fontStyle":"normal","fontFamily":"Arial","fontSize":36,
            "textColor":0,"textDecoration":"none","textAlign":"center","textDirection":"ltr"})");
        row("null", "null", R"({"fontFamily":"Arial","textAlign":"center"})");
        row("reads as false", "0", R"({"fontFamily":"Arial","textAlign":"center"})");
        row("empty object", "{}", R"({"fontWeight":null,"fontStyle":null,"fontFamily":null,"fontSize":36,
            "textColor":0,"textDecoration":null,"textAlign":null,"textDirection":null})");
        // Null and unreadable text part ways here: null falls back to 36, "big" becomes NaN and is
        // not replaced, and "18" is converted to the number 18.
        row("size null keeps 36", R"({"fontSize":null})", R"({"fontSize":36})");
        row("size of letters", R"({"fontSize":"big"})", R"({"fontSize":NaN})");
        row("size as text", R"({"fontSize":"18"})", R"({"fontSize":18})");
        row("colour red", R"({"textColor":16711680})", R"({"textColor":16711680})");
        // (moc misreads some characters inside raw strings: plain literals here)
        row("colour text with #", "{\"textColor\":\"#FF0000\"}", R"({"textColor":0})");
        // The colour is an unsigned 32-bit number, so -1 wraps to 4294967296 - 1 = 4294967295.
        // Fractions are dropped, not rounded: 255.9 gives 255.
        row("colour -1 wraps", R"({"textColor":-1})", R"({"textColor":4294967295})");
        row("colour cut", R"({"textColor":255.9})", R"({"textColor":255})");
        // Values of other types are turned into text, so 5 becomes "5" and true becomes "true".
        // The missing fontStyle is null because the record itself exists.
        row("texts as they stand", R"({"fontWeight":"bold","textAlign":5,"textDirection":true})",
            R"({"fontWeight":"bold","textAlign":"5","textDirection":"true","fontStyle":null})");
    }
    void textFormat()
    {
        QFETCH(QString, record);
        QFETCH(QString, expected);
        compareWritten<TextFormatData>(record, expected);
    }

    void rollingTextFormat_data()
    {
        addRecordColumns();
        // Shared by two rows, as an absent record and one that reads as false must give the same
        // result. The title and the text have their own sizes, 24 and 22.
        const char *defaults = R"({"direction":"up","animationType":"scroll","speed":10,"spacing":2,"titlePlacement":"before",
            "titleFormat":{"fontSize":24,"fontWeight":"bold","fontFamily":"Arial"},"textFormat":{"fontSize":22,"fontWeight":"normal"}})";
        row("from nothing", "<absent>", defaults);
        // The record here is a JSON empty string, not an empty input: the C++ literal holds two
        // quote characters.
        row("reads as false", "\"\"", defaults);
        // A missing number becomes NaN, and a missing nested format becomes a plain default text
        // format of size 36 and normal weight, not the 24 and 22 that belong to an absent record.
        row("empty object", "{}", R"({"direction":null,"animationType":null,"speed":NaN,"spacing":NaN,"titlePlacement":null,
            "titleFormat":{"fontSize":36,"fontWeight":"normal"},"textFormat":{"fontSize":36,"fontWeight":"normal"}})");
        // A null number converts to 0, unlike a missing one, which gives NaN. The nested object is
        // read like any text format record, so the weight it does not name is null instead of
        // "bold".
        row("keys given", R"({"direction":"right","speed":"15","spacing":null,"titleFormat":{"fontSize":30}})",
            R"({"direction":"right","speed":15,"spacing":0,"titleFormat":{"fontSize":30,"fontWeight":null}})");
    }
    void rollingTextFormat()
    {
        QFETCH(QString, record);
        QFETCH(QString, expected);
        compareWritten<RollingTextFormatData>(record, expected);
    }

    void rssFormat_data()
    {
        addRecordColumns();
        row("from nothing", "<absent>", R"({"url":null,"titleFields":["date","title"],"textFields":["excerpt"],
            "maxEntryCount":10,"dateFormat":"dd/MM HH:mm","reloadInterval":5})");
        // The lists lose their defaults as soon as a record exists, while the counts and the date
        // format keep theirs.
        row("empty object", "{}", R"({"url":null,"titleFields":null,"textFields":null,"maxEntryCount":10,
            "dateFormat":"dd/MM HH:mm","reloadInterval":5})");
        // Items are turned into text and null items are dropped: ["excerpt",7,null] becomes
        // ["excerpt","7"].
        row("lists given", "{\"url\":\"https://a.example/rss\",\"titleFields\":[\"title\"],\"textFields\":[\"excerpt\",7,null]}",
            "{\"url\":\"https://a.example/rss\",\"titleFields\":[\"title\"],\"textFields\":[\"excerpt\",\"7\"]}");
        // A value of the wrong type gives no list at all; "title" is not wrapped into a list of
        // one. FacebookAlbumData throws in the same situation.
        row("lists that are not lists", R"({"titleFields":"title","textFields":{"a":1}})",
            R"({"titleFields":null,"textFields":null})");
        // An explicit null is the number 0 and is kept, whereas a missing key or text without a
        // number leaves the defaults 10 and 5.
        row("counts null", R"({"maxEntryCount":null,"reloadInterval":null})", R"({"maxEntryCount":0,"reloadInterval":0})");
        row("counts cut", R"({"maxEntryCount":7.9,"reloadInterval":"12"})", R"({"maxEntryCount":7,"reloadInterval":12})");
        row("counts of letters", R"({"maxEntryCount":"many","reloadInterval":"often"})",
            R"({"maxEntryCount":10,"reloadInterval":5})");
        row("empty date format", R"({"dateFormat":""})", R"({"dateFormat":"dd/MM HH:mm"})");
        // The number 0 reads as false and brings the default back, but the text "0" is a non-empty
        // text and stays.
        row("date format 0", R"({"dateFormat":0})", R"({"dateFormat":"dd/MM HH:mm"})");
        row("date format text 0", R"({"dateFormat":"0"})", R"({"dateFormat":"0"})");
    }
    void rssFormat()
    {
        QFETCH(QString, record);
        QFETCH(QString, expected);
        compareWritten<RssFormatData>(record, expected);
    }

    // The RSS element compares settings against a copy made through the
    // written-back form: an empty date format becomes the default there.
    void rssCopyThroughRecord()
    {
        RssFormatData source(json(R"({"url":"u","maxEntryCount":3})"));
        // The field is cleared after reading, because a record with an empty dateFormat would
        // already be read as the default. So the empty text first meets the default while the copy
        // is made.
        source.dateFormat.clear();
        const RssFormatData copy(QJsonValue(source.toVO()));
        QCOMPARE(copy.dateFormat, QStringLiteral("dd/MM HH:mm"));
        QCOMPARE(copy.maxEntryCount, 3);
        QCOMPARE(copy.url, source.url);
        // The source record had no titleFields, so the list is unset there and must stay unset in
        // the copy, not turn into ["date","title"].
        QVERIFY(!copy.titleFields);
    }

    void collection_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<int>("count");
        QTest::addColumn<std::optional<QString>>("firstTitle");
        QTest::addColumn<std::optional<QString>>("firstText");
        // An unset optional means that the entry has no such text, which differs from an empty
        // text.
        const std::optional<QString> none;
        QTest::newRow("nothing") << "<absent>" << 0 << none << none;
        QTest::newRow("no entries") << "{}" << 0 << none << none;
        QTest::newRow("entries null") << R"({"entries":null})" << 0 << none << none;
        QTest::newRow("entries empty") << R"({"entries":[]})" << 0 << none << none;
        QTest::newRow("title without text") << R"({"entries":[{"title":"T"}]})" << 1 << std::optional<QString>("T") << none;
        // An entry that is not an object still takes a place in the list, with neither title nor
        // text: "x" comes first, so the count is 2 and both first values are unset.
        QTest::newRow("entry not an object") << R"({"entries":["x",{"text":"b"}]})" << 2 << none << none;
    }
    void collection()
    {
        QFETCH(QString, record);
        QFETCH(int, count);
        QFETCH(std::optional<QString>, firstTitle);
        QFETCH(std::optional<QString>, firstText);
        const CollectionData<TextEntryPlayerVO> c(valueOf(record));
        QCOMPARE(c.entries.size(), count);
        // first() may not be called on an empty list, so the texts are compared just for rows with
        // entries.
        if (count > 0) {
            QCOMPARE(c.entries.first()->title, firstTitle);
            QCOMPARE(c.entries.first()->text, firstText);
        }
        // An empty collection is written as null, not as []. A null value converts to an empty
        // array, so the size check below holds for a count of 0 as well.
        const QJsonValue written = c.toVO().value(QStringLiteral("entries"));
        QCOMPARE(written.isNull(), count == 0);
        QCOMPARE(written.toArray().size(), count);
    }

    void playlistData_data()
    {
        addRecordColumns();
        // The in-transition decides for both keys. If it is missing or empty, the pair falls back
        // to fadein and fadeout, and a given out-transition such as "x" is discarded; if it is
        // set, the out-transition is taken as it stands, even when missing.
        row("from nothing", "<absent>", R"({"inTransitionType":"fadein","outTransitionType":"fadeout"})");
        row("no in-transition", R"({"outTransitionType":"x"})", R"({"inTransitionType":"fadein","outTransitionType":"fadeout"})");
        row("empty in-transition", R"({"inTransitionType":"","outTransitionType":"x"})",
            R"({"inTransitionType":"fadein","outTransitionType":"fadeout"})");
        row("both given", R"({"inTransitionType":"slide","outTransitionType":"x"})",
            R"({"inTransitionType":"slide","outTransitionType":"x"})");
        row("in only", R"({"inTransitionType":"slide"})", R"({"inTransitionType":"slide","outTransitionType":null})");
    }
    void playlistData()
    {
        QFETCH(QString, record);
        QFETCH(QString, expected);
        compareWritten<PlaylistData>(record, expected);
    }

    void shapeData()
    {
        // Default construction gives the shape "box", while reading {} leaves all three texts
        // unset, so the two are unequal further down.
        QCOMPARE(ShapeData().shapeId, std::optional<QString>(QStringLiteral("box")));
        const ShapeData empty(json("{}"));
        QVERIFY(!empty.shapeId && !empty.data && !empty.shapeType);
        QVERIFY(ShapeData(json(R"({"shapeId":"circle","data":"M0 0"})")) == ShapeData(json(R"({"data":"M0 0","shapeId":"circle"})")));
        QVERIFY(!(ShapeData() == empty));
        // Without a target it writes exactly its own keys.
        const QStringList keys = ShapeData().toVO().keys();
        // QJsonObject::keys() returns its keys sorted, so the expected list must be in
        // alphabetical order.
        QCOMPARE(keys, (QStringList{"data", "shapeId", "shapeType"}));
        // With a target, the record's keys are added to the object passed in and the keys already
        // there survive.
        const QJsonObject target = ShapeData().toVO(jsonObject(R"({"other":1})"));
        QCOMPARE(target.value("other").toInt(), 1);
        QCOMPARE(target.value("shapeId").toString(), QStringLiteral("box"));
    }

    void albumData_data()
    {
        addRecordColumns();
        // An absent record has an empty list of ids, an empty object has none at all, which is
        // written as null.
        row("from nothing", "<absent>", R"({"albumIds":[],"itemDuration":10,"limit":25,"orderBy":"modified desc","albumType":null})");
        row("empty object", "{}", R"({"albumIds":null,"itemDuration":10,"limit":25,"orderBy":"modified desc","albumType":null})");
        // A duration below 3 is raised to 3, so 2 and -5 both give 3. A limit of 0 or less returns
        // to the default 25 instead of to a smallest value.
        row("short items, no limit", R"({"itemDuration":2,"limit":0})", R"({"itemDuration":3,"limit":25})");
        row("negative values", R"({"itemDuration":-5,"limit":-1})", R"({"itemDuration":3,"limit":25})");
        row("values cut", R"({"itemDuration":7.9,"limit":"12.5"})", R"({"itemDuration":7,"limit":12})");
        // Text without a number gives the default 10, not the lower bound 3.
        row("duration of letters", R"({"itemDuration":"long"})", R"({"itemDuration":10})");
        row("empty order", R"({"orderBy":""})", R"({"orderBy":"modified desc"})");
        row("order given", R"({"orderBy":"created asc"})", R"({"orderBy":"created asc"})");
        row("personal albums", R"({"albumType":"albumsPersonal"})", R"({"albumType":"albumsPersonal"})");
        // Of the two types tried, "albumsPersonal" is kept and "albumsPage" is written as null.
        row("page albums", R"({"albumType":"albumsPage"})", R"({"albumType":null})");
        row("ids as texts", R"({"albumIds":[101,"202",null]})", R"({"albumIds":["101","202"]})");
        row("ids null", R"({"albumIds":null})", R"({"albumIds":null})");
    }
    void albumData()
    {
        QFETCH(QString, record);
        QFETCH(QString, expected);
        compareWritten<FacebookAlbumData>(record, expected);
    }

    void albumIdsNotAList()
    {
        // A text or a number in place of the list is an error that stops the construction, while
        // null is accepted, as the table above shows.
        QVERIFY_THROWS_EXCEPTION(RecordError, FacebookAlbumData(json(R"({"albumIds":"101"})")));
        QVERIFY_THROWS_EXCEPTION(RecordError, FacebookAlbumData(json(R"({"albumIds":5})")));
    }

    void token_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<qint64>("offsetMs"); // expireTime minus now; ignored unless the record has none
        QTest::addColumn<bool>("expired");
        QTest::addColumn<bool>("expiresInADay");
        QTest::addColumn<bool>("valid");
        // A missing expiry is NaN, so the token counts as neither expired nor about to expire. An
        // offset of 0 tells token() to leave the record's own expiry alone.
        QTest::newRow("no expiry") << R"({"appId":"a","userId":"u","token":"t"})" << qint64(0) << false << false << true;
        // Null converts to 0, the start of the epoch, and so lies in the past, in contrast to a
        // missing key.
        QTest::newRow("expiry null is 1970") << R"({"appId":"a","userId":"u","token":"t","expireTime":null})" << qint64(0)
                                             << true << true << false;
        QTest::newRow("past") << R"({"appId":"a","userId":"u","token":"t"})" << qint64(-1) << true << true << false;
        // One hour is 3600000 ms, inside the day; the next row's 2 * 86400000 ms lies outside it.
        // An expired token also counts as expiring within the day.
        QTest::newRow("within a day") << R"({"appId":"a","userId":"u","token":"t"})" << qint64(3600000) << false << true << true;
        QTest::newRow("in two days") << R"({"appId":"a","userId":"u","token":"t"})" << qint64(2 * 86400000LL) << false
                                     << false << true;
        QTest::newRow("no token") << R"({"appId":"a","userId":"u"})" << qint64(0) << false << false << false;
    }
    void token()
    {
        QFETCH(QString, record);
        QFETCH(qint64, offsetMs);
        QFETCH(bool, expired);
        QFETCH(bool, expiresInADay);
        QFETCH(bool, valid);
        // Time stands still at a fixed instant, so an offset of a single millisecond decides
        // reliably between expired and not.
        VirtualClock clock(QDateTime(QDate(2024, 6, 1), QTime(12, 0), Qt::UTC));
        FacebookTokenData t(json(record.toUtf8().constData()));
        if (offsetMs != 0)
            t.setExpireTime(double(clock.dateTime().toMSecsSinceEpoch() + offsetMs));
        QCOMPARE(t.isExpired(), expired);
        QCOMPARE(t.expiresInDays(), expiresInADay);
        QCOMPARE(t.isValid(), valid);
    }

    void tokenTexts()
    {
        const FacebookTokenData none;
        QCOMPARE(none.appId(), QString());
        // NaN is unequal to itself, so a comparison with an expected NaN would fail.
        QVERIFY(std::isnan(none.expireTime()));
        QCOMPARE(none.urlToken(), QStringLiteral("&access_token="));
        FacebookTokenData t(json(R"({"appId":1,"userName":"Ann","token":"abc","expireTime":"5"})"));
        QCOMPARE(t.appId(), QStringLiteral("1"));
        QCOMPARE(t.expireTime(), 5.0);
        QCOMPARE(t.urlToken(), QStringLiteral("&access_token=abc"));
        // Name and token are replaced together, and urlToken() must follow at once.
        t.setTokenProperties(QStringLiteral("Bob"), QStringLiteral("xyz"));
        QCOMPARE(t.urlToken(), QStringLiteral("&access_token=xyz"));
        QCOMPARE(t.userName(), QStringLiteral("Bob"));
        // Its text form masks the token.
        QVERIFY(!t.toString().contains(QStringLiteral("xyz")));
        QVERIFY(t.toString().contains(QStringLiteral("\"userName\":\"Bob\"")));
    }

    void maskingKeepsStructure()
    {
        // The two secret keys are masked at whatever depth they occur here, in arrays and in
        // objects. A null token stays null, and tokenData is kept and searched, although its name
        // begins with the same word.
        const QJsonObject masked = RecordText::maskSecrets(
            jsonObject(R"({"a":[{"token":"t1"},{"pswdId":"p"}],"tokenData":{"token":null,"userId":"u"},"b":{"c":{"token":"t2"}}})"));
        const QString diff = recordDiff(masked, json(R"({"a":[{"token":"****"},{"pswdId":"****"}],
            "tokenData":{"token":null,"userId":"u"},"b":{"c":{"token":"****"}}})"));
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
    }
};

// The .moc file is included below because a class with Q_OBJECT is defined in this source file and
// not in a header.
TOLMAREN_TEST_MAIN(TestNestedRecords)
#include "tst_nestedrecords.moc"

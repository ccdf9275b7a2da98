/*
 * Builds player value objects from JSON records and checks what they hold, mainly by writing them
 * back and comparing the result with an expected record. CreativePlayerVO::createFromVO picks the
 * class from objectType, the object reads its keys, and toVO writes them out again for recordDiff.
 * The table-driven tests cover class names, error messages, defaults and value conversions; the
 * others cover optional fields, entry order, writing into an existing target and the masked text
 * form. Three tests load the same fixture anew, so no test depends on another having run.
 */
#include "creative/RecordExpect.h"
#include "creative/player/content/element/model/ClockPlayerVO.h"
#include "creative/player/content/element/model/CreativeRootPlayerVO.h"
#include "creative/player/content/element/model/ElementClassTable.h"
#include "creative/player/content/element/model/TextPlayerVO.h"
#include "creative/player/content/element/model/WeatherPlayerVO.h"
#include "creative/player/content/element/model/base/ContainerPlayerVO.h"
#include "creative/player/content/element/model/rollingtext/RollingTextPlayerVO.h"
#include "support/TestMain.h"
#include "utils/ObjectsUtil.h"

#include <QSet>

using namespace tolmaren::creative::player::content::element::model;
using base::ContainerPlayerVO;
using base::CreativePlayerVO;
using base::CreativePlayerVOPtr;
using tolmaren::test::fixtureJson;
using tolmaren::test::json;
using tolmaren::test::jsonObject;
using tolmaren::test::recordDiff;

namespace {
// Spelled out here instead of taken from CreativePlayerVO::defaultElementPackage, so a changed
// default package fails the dispatch rows rather than moving the expected names along with it.
const QString PKG = QStringLiteral("com.tolmaren.creative.player.content.element.model");

// Returns the message of the exception that building the record throws; the built object itself is
// dropped. Only std::exception is caught, so anything else thrown leaves the helper and is not
// compared.
QString errorOf(const QJsonValue &record)
{
    try {
        CreativePlayerVO::createFromVO(record);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
    // A record that builds without complaint yields this text, which equals none of the expected
    // messages, so the comparison in dispatchErrors fails with a readable value.
    return QStringLiteral("<no error>");
}

// Adds the class name of vo and, if it is a container, of everything below it, depth first.
// Because names is a set, a class that occurs several times in the tree counts once.
void collectClasses(const CreativePlayerVOPtr &vo, QSet<QString> &names)
{
    names.insert(vo->qualifiedClassName());
    if (const auto c = std::dynamic_pointer_cast<ContainerPlayerVO>(vo)) {
        for (const CreativePlayerVOPtr &child : c->children)
            collectClasses(child, names);
    }
}

// The text format written when a record gives none. It is inserted with QString::arg and, for
// weather, followed by a second arg call, so it must not contain a percent sign followed by a
// digit.
const char *TEXT_FORMAT_DEFAULTS = R"({"fontWeight":"normal","fontStyle":"normal","fontFamily":"Arial","fontSize":36,
    "textColor":0,"textDecoration":"none","textAlign":"center","textDirection":"ltr"})";
} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data first fills the rows for
// the slot of the same name. The columns are fetched by name and type, so both slots of a pair
// must agree on them.
class TestElementRecords : public QObject
{
    Q_OBJECT
private slots:
    // Every class of the table builds from the fixture, reads every key and
    // writes it back unchanged.
    void everyObjectTypeBuildsFromFixture()
    {
        const QJsonObject record = fixtureJson(QStringLiteral("all-elements.json")).toObject();
        const CreativePlayerVOPtr root = CreativePlayerVO::createFromVO(record);
        // QVERIFY leaves the test on failure, so the static cast to a container further down is
        // reached only with a root of the right class.
        QVERIFY(std::dynamic_pointer_cast<CreativeRootPlayerVO>(root));

        const QJsonArray childRecords = record.value(QStringLiteral("children")).toArray();
        const auto &children = std::static_pointer_cast<ContainerPlayerVO>(root)->children;
        // Comparing the counts first keeps the index loop within both lists, and comparing by
        // index also proves that the children keep the order of the record.
        QCOMPARE(children.size(), childRecords.size());
        for (qsizetype i = 0; i < children.size(); ++i) {
            const QJsonObject childRecord = childRecords.at(i).toObject();
            const QString type = childRecord.value(QStringLiteral("objectType")).toString();
            QCOMPARE(children.at(i)->objectType(), type);
            // objectType gives the short name as the record spells it, while qualifiedClassName
            // gives the resolved one. Both are checked because a wrong class could still report a
            // matching value for one of them.
            QCOMPARE(children.at(i)->qualifiedClassName(), ObjectsUtilDefinition(type));
            // The written record goes first and the expected one second. The comparison follows
            // the keys of the second, so a key that is written but missing in the fixture is not
            // reported here.
            const QString diff = recordDiff(children.at(i)->toVO(), childRecord);
            QVERIFY2(diff.isEmpty(), qPrintable(type + diff));
        }

        // Collected from the root down, so classes that occur only inside nested containers count
        // as well.
        QSet<QString> built;
        collectClasses(root, built);
        const QStringList table = ElementClassTable::qualifiedNames();
        // A new class in the table needs this number raised and an element of that class in the
        // fixture. The set comparison after it fails for a table class the fixture lacks as well
        // as for a built class the table lacks.
        QCOMPARE(table.size(), 25);
        QCOMPARE(built, QSet<QString>(table.begin(), table.end()));
    }

    // Each row pairs a spelling of objectType with the full name it must reach. Short names
    // resolve as if two leading dots were dropped and the rest appended to the package:
    // "...facebook::FacebookAlbumPlayerVO" leaves ".facebook::FacebookAlbumPlayerVO", which
    // follows PKG directly.
    void dispatchNames_data()
    {
        QTest::addColumn<QString>("objectType");
        QTest::addColumn<QString>("qualifiedName");
        QTest::newRow("relative") << "::ClockPlayerVO" << PKG + "::ClockPlayerVO";
        QTest::newRow("full name") << PKG + "::ClockPlayerVO" << PKG + "::ClockPlayerVO";
        QTest::newRow("two dots before ::") << "..::ClockPlayerVO" << PKG + "::ClockPlayerVO";
        QTest::newRow("sub-package") << "...facebook::FacebookAlbumPlayerVO" << PKG + ".facebook::FacebookAlbumPlayerVO";
        // Base classes are in the table too and can be built by name like any other element.
        QTest::newRow("base class without view") << "...base::MediaPlayerVO" << PKG + ".base::MediaPlayerVO";
    }
    void dispatchNames()
    {
        QFETCH(QString, objectType);
        QFETCH(QString, qualifiedName);
        // The record holds nothing but objectType, so building must not depend on any other key
        // being there.
        const CreativePlayerVOPtr vo = CreativePlayerVO::createFromVO(QJsonObject{{"objectType", objectType}});
        QCOMPARE(vo->qualifiedClassName(), qualifiedName);
    }

    void dispatchErrors_data()
    {
        QTest::addColumn<QJsonValue>("record");
        QTest::addColumn<QString>("error");
        // The whole message is compared, so its wording is fixed by these rows. The name in quotes
        // is the resolved one, not the spelling in the record.
        const QString prefix = QStringLiteral("[class CreativePlayerVO].createFromVO: can't find class '");
        QTest::newRow("unknown class") << json(R"({"objectType":"::NoSuchPlayerVO"})")
                                       << prefix + PKG + "::NoSuchPlayerVO'";
        QTest::newRow("unknown sub-package class") << json(R"({"objectType":"...rollingtext::TickerPlayerVO"})")
                                                   << prefix + PKG + ".rollingtext::TickerPlayerVO'";
        // A name without leading colons or dots counts as complete and gets no package, so even
        // the name of an existing class is not found this way.
        QTest::newRow("short name is a full name") << json(R"({"objectType":"TextPlayerVO"})")
                                                   << prefix + "TextPlayerVO'";
        // A missing objectType, a null one and a record that is no object at all end in the same
        // message, with the word null in place of a name.
        QTest::newRow("no objectType") << json(R"({"text":"x"})") << prefix + "null'";
        QTest::newRow("null objectType") << json(R"({"objectType":null})") << prefix + "null'";
        QTest::newRow("null record") << QJsonValue(QJsonValue::Null) << prefix + "null'";
        // A bare text is not taken for a type name, although the same text would be valid as
        // objectType.
        QTest::newRow("text record") << QJsonValue("::TextPlayerVO") << prefix + "null'";
        // From here on the class is found and the failure comes from reading a nested value. Its
        // message must come out of createFromVO unchanged, without the prefix above.
        QTest::newRow("bad fill") << json(R"({"objectType":"::TextPlayerVO","backgroundFill":{"objectType":"Checkered"}})")
                                  << "ColorUtil::fillFromVO - unknown background fill type Checkered";
        QTest::newRow("stroke without type") << json(R"({"objectType":"::ShapePlayerVO","frameStroke":{"color":1}})")
                                             << "ColorUtil::strokeFromVO - unknown stroke type null";
        QTest::newRow("album ids not a list")
            << json(R"({"objectType":"...facebook::FacebookAlbumPlayerVO","albumData":{"albumIds":"101"}})")
            << "FacebookAlbumData: albumIds is not a list";
    }
    void dispatchErrors()
    {
        QFETCH(QJsonValue, record);
        QFETCH(QString, error);
        QCOMPARE(errorOf(record), error);
    }

    // Each class built from nothing and from a record that holds only its
    // objectType (every key absent), seen through what it writes back.
    void defaults_data()
    {
        // fromRecord chooses how the object is made: false calls the class maker with a null
        // value, true goes through createFromVO with objectType alone. The two often differ,
        // because a key missing from a record can replace the initial value of the field.
        QTest::addColumn<QString>("objectType");
        QTest::addColumn<bool>("fromRecord");
        QTest::addColumn<QString>("expected");
        // Adds both rows for one class. The texts are copied into QString at once, so callers may
        // pass pointers into temporaries that live only until the end of the call.
        const auto both = [](const char *type, const char *nothing, const char *record) {
            QTest::addRow("%s from nothing", type) << QString::fromLatin1(type) << false << QString::fromUtf8(nothing);
            QTest::addRow("%s from a record", type) << QString::fromLatin1(type) << true << QString::fromUtf8(record);
        };
        const QString tf = QString::fromLatin1(TEXT_FORMAT_DEFAULTS);
        // "<absent>" stands for a key that must not be written. A position missing from a record
        // becomes NaN instead of keeping -1, and keepAspectRatio becomes true, which is expressed
        // by leaving the key out.
        both("...base::CreativePlayerVO",
             R"({"top":-1,"left":-1,"width":-1,"height":-1,"keepAspectRatio":false,"timelineDuration":null,
                 "backgroundFill":"<absent>","frameStroke":"<absent>"})",
             R"({"top":NaN,"left":NaN,"width":NaN,"height":NaN,"keepAspectRatio":"<absent>","timelineDuration":null,
                 "backgroundFill":"<absent>","frameStroke":"<absent>"})");
        // Only the listed keys are compared, so a row for a derived class needs to name just what
        // matters for it.
        both("...base::ContentPlayerVO", R"({"top":-1})", R"({"top":NaN})");
        both("...base::ContainerPlayerVO", R"({"children":"<absent>"})", R"({"children":"<absent>"})");
        // The fallbacks of 3 for the duration and 4:3 for the aspect ratio belong to reading a
        // record; an object made from nothing has NaN and 0:0.
        both("::CreativeRootPlayerVO",
             R"({"duration":NaN,"aspectRatioNumerator":0,"aspectRatioDenominator":0,"keepAspectRatio":false})",
             R"({"duration":3,"aspectRatioNumerator":4,"aspectRatioDenominator":3,"keepAspectRatio":"<absent>"})");
        const char *media = R"({"mediaKey":null,"dataSize":0,"mediaType":null})";
        both("...base::MediaPlayerVO", media, media);
        both("::PhotoPlayerVO", media, media);
        // Held in named byte arrays because the pointers are used by two calls. The text is empty
        // when made from nothing but null when a record lacks the key.
        const QByteArray textNothing = QStringLiteral(R"({"text":"","textFormat":%1,"textFormatSettings":"<absent>"})").arg(tf).toUtf8();
        const QByteArray textRecord = QStringLiteral(R"({"text":null,"textFormat":%1,"textFormatSettings":"<absent>"})").arg(tf).toUtf8();
        both("::TextPlayerVO", textNothing.constData(), textRecord.constData());
        both("::TextSimplePlayerVO", textNothing.constData(), textRecord.constData());
        // The initial "HH:mm" does not survive a record without text: the missing key sets the
        // text to null.
        both("::ClockPlayerVO", R"({"text":"HH:mm"})", R"({"text":null})");
        const char *shape = R"({"shapeData":{"data":null,"shapeType":null,"shapeId":"box"}})";
        both("::ShapePlayerVO", shape, shape);
        const char *video = R"({"start":NaN,"end":NaN,"soundVolume":NaN,"mediaKey":null,"dataSize":0})";
        both("::VideoPlayerVO", video, video);
        both("::SwfPlayerVO", video, video);
        const char *slides = R"({"playlistData":{"inTransitionType":"fadein","outTransitionType":"fadeout"},"children":"<absent>"})";
        both("::SlideshowPlayerVO", slides, slides);
        // Title and body have their own defaults here, 24 bold and 22 normal, not the size of 36
        // that plain text elements use.
        const char *rolling = R"({"rollingTextFormat":{"speed":10,"direction":"up","animationType":"scroll",
            "titlePlacement":"before","spacing":2,"titleFormat":{"fontSize":24,"fontWeight":"bold","textAlign":"center"},
            "textFormat":{"fontSize":22,"fontWeight":"normal"}}})";
        both("...rollingtext::RollingTextBasePlayerVO", rolling, rolling);
        const char *entries = R"({"textEntries":null,"rollingTextFormat":{"speed":10}})";
        both("...rollingtext::RollingTextPlayerVO", entries, entries);
        both("::TickerPlayerVO", entries, entries);
        const char *rss = R"({"rollingTextFormat":{"direction":"up"},"rssFormat":{"url":null,"titleFields":["date","title"],
            "textFields":["excerpt"],"maxEntryCount":10,"dateFormat":"dd/MM HH:mm","reloadInterval":5}})";
        both("::RssPlayerVO", rss, rss);
        const char *token = R"({"tokenData":{"appId":null,"userName":null,"userId":null,"token":null,"expireTime":NaN}})";
        both("...facebook::FacebookPlayerVO", token, token);
        const char *album = R"({"tokenData":{"token":null},"albumData":{"albumIds":[],"itemDuration":10,"limit":25,
            "orderBy":"modified desc","albumType":null}})";
        both("...facebook::FacebookAlbumPlayerVO", album, album);
        // A port missing from a record reads as 0 and does not fall back to the initial 9999.
        both("::GamePlayerVO", R"({"gameName":null,"port":9999})", R"({"gameName":null,"port":0})");
        // The first arg fills both %1 places with the text format. That leaves %2 as the lowest
        // marker, which the next arg call fills with the location, so the order of the two calls
        // matters.
        const QByteArray weather = QStringLiteral(R"({"showClouds":false,"showHumidity":false,"showVisibility":false,
            "temperatureType":null,"textFormatForTitle":%1,"textFormatForContent":%1,"location":%2})").arg(tf).toUtf8();
        // Made from nothing there is no location at all; made from a record without the key there
        // is a location object whose fields are all null.
        both("::WeatherPlayerVO", QString::fromUtf8(weather).arg(QStringLiteral(R"("<absent>")")).toUtf8().constData(),
             QString::fromUtf8(weather)
                 .arg(QStringLiteral(R"({"locationId":null,"country":null,"admin1":null,"admin2":null,"admin3":null,
                      "locality1":null,"locality2":null,"postal":null})"))
                 .toUtf8()
                 .constData());
        // None of the initial values survive a record without the keys: the numbers turn to NaN,
        // the pattern to null and sortByName to false.
        both("::FtpPlayerVO",
             R"({"hostId":null,"userId":null,"pswdId":null,"dirId":null,"refreshInterval":300000,"elementDuration":4000,
                 "pattern":"*.jpg;*.png;*.gif","sortByName":true})",
             R"({"hostId":null,"userId":null,"pswdId":null,"dirId":null,"refreshInterval":NaN,"elementDuration":NaN,
                 "pattern":null,"sortByName":false})");
        // Here the keys behave differently from each other: zoom and the offsets keep their
        // defaults when missing, while reloadInterval becomes NaN and url null.
        const char *webNothing = R"({"url":"","reloadInterval":0,"offsetX":0,"offsetY":0,"zoom":100})";
        const char *webRecord = R"({"url":null,"reloadInterval":NaN,"offsetX":0,"offsetY":0,"zoom":100})";
        both("::WebPagePlayerVO", webNothing, webRecord);
        both("::PollsPlayerVO", R"({"url":"","zoom":100,"activityID":null})", R"({"url":null,"zoom":100,"activityID":null})");
        both("::YouTubePlayerVO", R"({"videoId":null})", R"({"videoId":null})");
    }
    void defaults()
    {
        QFETCH(QString, objectType);
        QFETCH(bool, fromRecord);
        QFETCH(QString, expected);
        CreativePlayerVOPtr vo;
        if (fromRecord) {
            vo = CreativePlayerVO::createFromVO(QJsonObject{{"objectType", objectType}});
        } else {
            // createFromVO rejects a null record, as the dispatchErrors rows show, so the maker is
            // taken straight from the table. The table is searched by full name, hence the
            // resolving step.
            const auto make = ElementClassTable::find(ObjectsUtilDefinition(objectType));
            QVERIFY(make);
            vo = make(QJsonValue());
        }
        // Must hold without a record too, so the short name has to come from the class and not
        // from a stored objectType.
        QCOMPARE(vo->objectType(), objectType);
        // The expected text goes through the JSONC decoder because it uses NaN, which standard
        // JSON has no literal for.
        const QString diff = recordDiff(vo->toVO(), tolmaren::utils::JSONC::decode(expected));
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
    }

    // The value readings of the element keys, as the records write them back.
    void readings_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("expected");
        const auto row = [](const char *name, const char *record, const char *expected) {
            QTest::newRow(name) << QString::fromUtf8(record) << QString::fromUtf8(expected);
        };
        // A null number reads as 0, unlike a missing one, which gives NaN. Text is converted with
        // the blanks around it ignored, so " 12 " becomes 12.
        row("top null reads 0, numeric text its number", R"({"objectType":"::TextPlayerVO","top":null,"left":" 12 "})",
            R"({"top":0,"left":12})");
        row("timelineDuration null", R"({"objectType":"::TextPlayerVO","timelineDuration":null})", R"({"timelineDuration":0})");
        row("timelineDuration fraction", R"({"objectType":"::TextPlayerVO","timelineDuration":4.5})", R"({"timelineDuration":4.5})");
        // The values are pieces of JSON, so the escaped quotes make the last two a text: "0" and
        // the empty text read as false, like false and 0.
        for (const char *v : {"false", "0", "\"0\"", "\"\""}) {
            const QByteArray r = QByteArray(R"({"objectType":"::TextPlayerVO","keepAspectRatio":)") + v + "}";
            QTest::addRow("keepAspectRatio %s is false", v) << QString::fromUtf8(r) << R"({"keepAspectRatio":false})";
        }
        // The text "false" is not empty and not "0", so it reads as true, and here null does as
        // well. True shows up as the missing key.
        for (const char *v : {"\"false\"", "null", "true", "1"}) {
            const QByteArray r = QByteArray(R"({"objectType":"::TextPlayerVO","keepAspectRatio":)") + v + "}";
            QTest::addRow("keepAspectRatio %s is true", v) << QString::fromUtf8(r) << R"({"keepAspectRatio":"<absent>"})";
        }
        // An alpha of 0 comes back as 1, while the stroke's dash and gap return unchanged.
        row("fill and stroke", R"({"objectType":"::ShapePlayerVO","backgroundFill":{"objectType":"SolidColor","color":255,"alpha":0},
            "frameStroke":{"objectType":"SolidColorDash","color":1,"dash":4,"gap":2}})",
            R"({"backgroundFill":{"objectType":"SolidColor","color":255,"alpha":1},
                "frameStroke":{"objectType":"SolidColorDash","color":1,"dash":4,"gap":2}})");
        // 0 and the empty text mean no fill and no stroke. They raise no error, unlike an object
        // with an unknown type.
        row("fill that reads as false", R"({"objectType":"::ShapePlayerVO","backgroundFill":0,"frameStroke":""})",
            R"({"backgroundFill":"<absent>","frameStroke":"<absent>"})");
        // Null and 0 both fall back to 3, but letters do not: "abc" becomes NaN and stays NaN.
        row("root duration null", R"({"objectType":"::CreativeRootPlayerVO","duration":null})", R"({"duration":3})");
        row("root duration 0", R"({"objectType":"::CreativeRootPlayerVO","duration":0})", R"({"duration":3})");
        row("root duration 20", R"({"objectType":"::CreativeRootPlayerVO","duration":20})", R"({"duration":20})");
        row("root duration of letters", R"({"objectType":"::CreativeRootPlayerVO","duration":"abc"})", R"({"duration":NaN})");
        row("root aspect 16:9", R"({"objectType":"::CreativeRootPlayerVO","aspectRatioNumerator":16,"aspectRatioDenominator":9})",
            R"({"aspectRatioNumerator":16,"aspectRatioDenominator":9})");
        // Fractions are cut, not rounded, so 2.7 gives 2. The fallback to 4:3 applies to missing
        // keys only; a null denominator reads as 0.
        row("root aspect cut and null",
            R"({"objectType":"::CreativeRootPlayerVO","aspectRatioNumerator":2.7,"aspectRatioDenominator":null})",
            R"({"aspectRatioNumerator":2,"aspectRatioDenominator":0})");
        row("media dataSize cut, key as text", R"({"objectType":"::PhotoPlayerVO","dataSize":1.9,"mediaKey":42})",
            R"({"dataSize":1,"mediaKey":"42"})");
        // A null volume becomes NaN although a null start becomes 0, so volume keeps "not given"
        // apart from the valid 0 in the next row.
        row("video volume null", R"({"objectType":"::VideoPlayerVO","soundVolume":null,"start":null})",
            R"({"soundVolume":NaN,"start":0,"end":NaN})");
        row("video volume 0", R"({"objectType":"::VideoPlayerVO","soundVolume":0})", R"({"soundVolume":0})");
        row("video volume text", R"({"objectType":"::VideoPlayerVO","soundVolume":"50"})", R"({"soundVolume":50})");
        row("text format null", R"({"objectType":"::TextPlayerVO","textFormat":null})",
            (QByteArray(R"({"textFormat":)") + TEXT_FORMAT_DEFAULTS + "}").constData());
        row("empty flow settings", R"({"objectType":"::TextPlayerVO","text":"a","textFormatSettings":""})",
            R"({"text":"a","textFormatSettings":"<absent>"})");
        row("clock medium style", R"({"objectType":"::ClockPlayerVO","text":"1"})", R"({"text":"1"})");
        // The "box" id is used only when shapeData as a whole is missing or null. Once an object
        // is given, a missing shapeId stays null.
        row("shape data null", R"({"objectType":"::ShapePlayerVO","shapeData":null})", R"({"shapeData":{"shapeId":"box"}})");
        row("shape data without id", R"({"objectType":"::ShapePlayerVO","shapeData":{"data":"M0 0"}})",
            R"({"shapeData":{"data":"M0 0","shapeId":null}})");
        row("game without port", R"({"objectType":"::GamePlayerVO","gameName":"four"})", R"({"gameName":"four","port":0})");
        // A zoom of 0 is replaced by 100, whereas an offset that is not a number is kept as NaN.
        row("web zoom 0, offset of letters", R"({"objectType":"::WebPagePlayerVO","zoom":0,"offsetX":"abc","offsetY":7})",
            R"({"zoom":100,"offsetX":NaN,"offsetY":7,"reloadInterval":NaN})");
        row("poll activityID not read", R"({"objectType":"::PollsPlayerVO","activityID":"a-1"})", R"({"activityID":null})");
        row("weather flag text false", R"({"objectType":"::WeatherPlayerVO","showClouds":"false","showHumidity":0})",
            R"({"showClouds":true,"showHumidity":false})");
        // The text is not looked up: "Paris" yields a fixed location with id 2347591 in NY, whose
        // country and postal stay null.
        row("weather location text", R"({"objectType":"::WeatherPlayerVO","location":"Paris"})",
            R"({"location":{"locationId":"2347591","admin1":"NY","admin2":"New york","country":null,"postal":null}})");
        // An empty object gives empty texts, in contrast to the nulls that come from a record with
        // no location key.
        row("weather location empty object", R"({"objectType":"::WeatherPlayerVO","location":{}})",
            R"({"location":{"locationId":"","country":"","postal":""}})");
        // Any text other than the empty one and "0" would be expected to count as true here, as
        // "no" does; the interval is converted from text to the number 20000.
        row("ftp sortByName text", R"({"objectType":"::FtpPlayerVO","sortByName":"no","refreshInterval":"20000"})",
            R"({"sortByName":true,"refreshInterval":20000,"elementDuration":NaN})");
        row("entries of a ticker", R"({"objectType":"::TickerPlayerVO","textEntries":{"entries":[{"title":"T"},{"text":"x"}]}})",
            R"({"textEntries":{"entries":[{"title":"T","text":null},{"title":null,"text":"x"}]}})");
        row("ticker entries read as false", R"({"objectType":"::TickerPlayerVO","textEntries":0})", R"({"textEntries":null})");
        // An object is not walked as if it were a list, so its photo is ignored. A container
        // without children writes no children key, which the next row shows for an empty list.
        row("children not a list", R"({"objectType":"::SlideshowPlayerVO","children":{"a":{"objectType":"::PhotoPlayerVO"}}})",
            R"({"children":"<absent>"})");
        row("children empty", R"({"objectType":"::SlideshowPlayerVO","children":[]})", R"({"children":"<absent>"})");
    }
    void readings()
    {
        QFETCH(QString, record);
        QFETCH(QString, expected);
        const CreativePlayerVOPtr vo = CreativePlayerVO::createFromVO(tolmaren::utils::JSONC::decode(record));
        const QString diff = recordDiff(vo->toVO(), tolmaren::utils::JSONC::decode(expected));
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
    }

    // What the written-back form does not show.
    void textFieldsNoneAndEmpty()
    {
        // The flow settings are left out of the written record both when empty and when none, so
        // the difference between the two can be seen only on the field itself.
        const TextPlayerVO nothing;
        QCOMPARE(nothing.text, std::optional<QString>(QString()));
        QCOMPARE(nothing.textFlowSettings, std::optional<QString>(QString()));

        const TextPlayerVO empty(json(R"({"objectType":"::TextPlayerVO"})"));
        QVERIFY(!empty.text);
        QVERIFY(!empty.textFlowSettings);

        // Umlauts and the check mark take several bytes in UTF-8, so a decoder that treated the
        // Base64 content as Latin-1 would fail here. Writing must produce the same Base64 text
        // again.
        const QString markup = QStringLiteral("<TextFlow><p>Grüße ✓</p></TextFlow>");
        const TextPlayerVO flow(QJsonObject{{"textFormatSettings", QString::fromLatin1(markup.toUtf8().toBase64())}});
        QCOMPARE(flow.textFlowSettings, std::optional<QString>(markup));
        QCOMPARE(flow.toVO().value("textFormatSettings").toString(), QString::fromLatin1(markup.toUtf8().toBase64()));

        // dateFormat follows the text field as it is now, so a later change to text takes effect
        // without building the clock again.
        ClockPlayerVO clock;
        QCOMPARE(clock.dateFormat(), std::optional<QString>(QStringLiteral("HH:mm")));
        clock.text = QStringLiteral("2");
        QCOMPARE(clock.dateFormat(), std::optional<QString>(QStringLiteral("2")));

        QVERIFY(!WeatherPlayerVO().location);
        QVERIFY(WeatherPlayerVO(json(R"({"objectType":"::WeatherPlayerVO"})")).location);
    }

    void tickerEntriesInOrder()
    {
        // Built through the constructor, so no objectType is needed. A missing id stays none
        // instead of becoming an empty text.
        const rollingtext::RollingTextPlayerVO vo(
            json(R"({"textEntries":{"entries":[{"title":"A","text":"a"},{"title":"B","text":"b"}]}})"));
        QCOMPARE(vo.text().entries.size(), 2);
        QCOMPARE(vo.text().entries.at(0)->title, std::optional<QString>(QStringLiteral("A")));
        QCOMPARE(vo.text().entries.at(1)->text, std::optional<QString>(QStringLiteral("b")));
        QVERIFY(!vo.text().entries.at(0)->id);
    }

    // Built again from what it wrote, the tree writes the same record.
    void roundTrip()
    {
        // The comparison is made with what was written first, not with the fixture, because
        // reading may already have normalised values.
        const CreativePlayerVOPtr first = CreativePlayerVO::createFromVO(fixtureJson(QStringLiteral("all-elements.json")));
        const QJsonObject written = first->toVO();
        const QJsonObject again = CreativePlayerVO::createFromVO(written)->toVO();
        QString diff = recordDiff(again, written);
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
        // Each comparison follows the keys of its second argument, so only both directions
        // together show that neither record has a key the other lacks.
        diff = recordDiff(written, again);
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
    }

    void writeIntoTarget()
    {
        // toVO with a target adds to what the target holds: the unrelated key stays, and the
        // nested textFormat is merged rather than replaced.
        const TextPlayerVO vo(json(R"({"text":"t","textFormat":{"fontSize":12}})"));
        const QJsonObject out = vo.toVO(jsonObject(R"({"extra":1,"textFormat":{"custom":"kept"}})"));
        QCOMPARE(out.value("extra").toInt(), 1);
        QCOMPARE(out.value("textFormat").toObject().value("custom").toString(), QStringLiteral("kept"));
        QCOMPARE(out.value("textFormat").toObject().value("fontSize").toDouble(), 12.0);

        const CreativePlayerVOPtr slides = CreativePlayerVO::createFromVO(
            json(R"({"objectType":"::SlideshowPlayerVO","children":[{"objectType":"::PhotoPlayerVO"}]})"));
        // This first check shows that children are normally written, so their absence in the next
        // one is due to shallowCopy in the target.
        QVERIFY(slides->toVO().value("children").isArray());
        QVERIFY(!slides->toVO(jsonObject(R"({"shallowCopy":true})")).contains("children"));

        // The social-network records write their settings anew; the other
        // nested records write into what the target holds.
        const QJsonObject kept = jsonObject(R"({"custom":"kept"})");
        // One target serves both elements. It is const and each toVO returns a new object, so the
        // album's result does not affect what the ticker starts from.
        const QJsonObject target{{"tokenData", kept}, {"albumData", kept}, {"rollingTextFormat", kept}, {"textEntries", kept}};
        const QJsonObject album =
            CreativePlayerVO::createFromVO(json(R"({"objectType":"...facebook::FacebookAlbumPlayerVO"})"))->toVO(target);
        QVERIFY(!album.value("tokenData").toObject().contains("custom"));
        QVERIFY(!album.value("albumData").toObject().contains("custom"));
        const QJsonObject ticker = CreativePlayerVO::createFromVO(
            json(R"({"objectType":"::TickerPlayerVO","textEntries":{"entries":[{"title":"T"}]}})"))->toVO(target);
        QVERIFY(ticker.value("rollingTextFormat").toObject().contains("custom"));
        QVERIFY(ticker.value("textEntries").toObject().contains("custom"));
    }

    // The text form of a record never shows the token or the FTP password.
    void textFormMasksSecrets()
    {
        const CreativePlayerVOPtr root = CreativePlayerVO::createFromVO(fixtureJson(QStringLiteral("all-elements.json")));
        const QString text = root->toString();
        // The host belongs to an element below the root. Finding it proves that the text covers
        // the children, without which the two checks for missing values would pass for the wrong
        // reason.
        QVERIFY(text.contains(QStringLiteral("ftp.example.org")));
        QVERIFY(text.contains(QStringLiteral("\"token\":\"****\"")));
        QVERIFY(text.contains(QStringLiteral("\"pswdId\":\"****\"")));
        QVERIFY(!text.contains(QStringLiteral("SECRET-TOKEN")));
        QVERIFY(!text.contains(QStringLiteral("FTP-PASSWORD")));
        // The write-back itself keeps them.
        QVERIFY(QJsonDocument(root->toVO()).toJson().contains("SECRET-TOKEN"));
    }

private:
    // Resolves a short objectType with the same function and package as the code under test. The
    // rules themselves are therefore checked in dispatchNames, which compares with names written
    // out in full.
    static QString ObjectsUtilDefinition(const QString &objectType)
    {
        return tolmaren::utils::ObjectsUtil::getDefinition(objectType, CreativePlayerVO::defaultElementPackage);
    }
};

// The moc file is included after this because the Q_OBJECT class is defined in a .cpp file;
// without it the meta-object code for the slots would not be compiled in.
TOLMAREN_TEST_MAIN(TestElementRecords)
#include "tst_elementrecords.moc"

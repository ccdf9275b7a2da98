/*
 * Holds the reading and writing of whole element documents against stored fixture files. One test
 * turns a fixture into a tree of records, writes it back and compares the result with the stored
 * form in both directions. The other reads a stored form and checks typed fields of the root and
 * of its children, which childOf() finds by their object type. The first would miss a key that is
 * carried through but lands in the wrong field; the second catches that for the fields it names.
 */
#include "creative/RecordExpect.h"
#include "creative/player/content/element/model/CreativeRootPlayerVO.h"
#include "creative/player/content/element/model/FtpPlayerVO.h"
#include "creative/player/content/element/model/RssPlayerVO.h"
#include "creative/player/content/element/model/ShapePlayerVO.h"
#include "creative/player/content/element/model/SlideshowPlayerVO.h"
#include "creative/player/content/element/model/TextPlayerVO.h"
#include "creative/player/content/element/model/TickerPlayerVO.h"
#include "creative/player/content/element/model/VideoPlayerVO.h"
#include "creative/player/content/element/model/WeatherPlayerVO.h"
#include "creative/player/content/element/model/WebPagePlayerVO.h"
#include "creative/player/content/element/model/facebook/FacebookAlbumPlayerVO.h"
#include "support/TestMain.h"

using namespace tolmaren::creative::player::content::element::model;
using base::CreativePlayerVO;
using base::CreativePlayerVOPtr;
using tolmaren::test::fixtureJson;
using tolmaren::test::recordDiff;

namespace {
// The written-back forms were written by the player's record classes as
// they stood when the fixtures were made; reading must keep giving them.
template <class T>
std::shared_ptr<T> childOf(const CreativePlayerVOPtr &root, const QString &objectType)
{
    // The root must be a container: the static cast is not checked at run time. Only direct
    // children are searched, and the first one with the given type text decides. If that child is
    // not a T, the dynamic cast gives null, just as when nothing matches, so callers check the
    // result before using it.
    for (const CreativePlayerVOPtr &child : std::static_pointer_cast<base::ContainerPlayerVO>(root)->children) {
        if (child->objectType() == objectType)
            return std::dynamic_pointer_cast<T>(child);
    }
    return nullptr;
}
} // namespace

class TestStoredRecords : public QObject
{
    Q_OBJECT
private slots:
    // A document read and written back gives exactly the stored form: no key
    // more, none less, every value the same.
    void writtenFormsKeep_data()
    {
        QTest::addColumn<QString>("read");
        QTest::addColumn<QString>("written");
        QTest::newRow("every element kind") << "all-elements.json" << "all-elements-written.json";
        // The first written form must be stable: read and written again, it gives itself.
        QTest::newRow("its written form again") << "all-elements-written.json" << "all-elements-written.json";
        QTest::newRow("odd values and absent keys") << "odd-elements.json" << "odd-elements-written.json";
        // For the odd values, the second pass is held against a file of its own instead of against
        // its input.
        QTest::newRow("odd values written again") << "odd-elements-written.json" << "odd-elements-written-twice.json";
    }
    void writtenFormsKeep()
    {
        QFETCH(QString, read);
        QFETCH(QString, written);
        // createFromVO() builds the whole tree, and toVO() on the root writes the children along
        // with it.
        const QJsonObject out = CreativePlayerVO::createFromVO(fixtureJson(read))->toVO();
        const QJsonValue stored = fixtureJson(written);
        QString diff = recordDiff(out, stored);
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
        // recordDiff passes over keys that the expected side does not name, so one call finds
        // missing or changed values and this second call, with the sides swapped, finds keys
        // written in excess.
        diff = recordDiff(stored, out);
        QVERIFY2(diff.isEmpty(), qPrintable(QStringLiteral("not in the stored form") + diff));
    }

    // The stored form's keys land in the fields the views read.
    void storedKeysRead()
    {
        const CreativePlayerVOPtr root = CreativePlayerVO::createFromVO(fixtureJson(QStringLiteral("all-elements-written.json")));
        // The cast gives null if the factory chose another class, so the check comes before the
        // first field access.
        const auto creative = std::dynamic_pointer_cast<CreativeRootPlayerVO>(root);
        QVERIFY(creative);
        QCOMPARE(creative->duration, 20.0);
        QCOMPARE(creative->aspectRatioNumerator, 16);
        QCOMPARE(creative->width, 1920.0);
        QVERIFY(!creative->keepAspectRatio);
        QVERIFY(creative->backgroundFill);

        const auto text = childOf<TextPlayerVO>(root, QStringLiteral("::TextPlayerVO"));
        QVERIFY(text);
        QCOMPARE(text->text, std::optional<QString>(QStringLiteral("Hello")));
        // Letters outside ASCII and the markup inside the text must survive the reading unchanged.
        QCOMPARE(text->textFlowSettings, std::optional<QString>(QStringLiteral("<TextFlow><p>Grüße ✓</p></TextFlow>")));
        QCOMPARE(text->textFormat.fontFamily, std::optional<QString>(QStringLiteral("Verdana")));

        const auto shape = childOf<ShapePlayerVO>(root, QStringLiteral("::ShapePlayerVO"));
        QVERIFY(shape);
        QCOMPARE(shape->shapeData.shapeId, std::optional<QString>(QStringLiteral("circle")));

        const auto video = childOf<VideoPlayerVO>(root, QStringLiteral("::VideoPlayerVO"));
        QVERIFY(video);
        QCOMPARE(video->start, 1.5);
        QCOMPARE(video->soundVolume, 50.0);
        QCOMPARE(video->mediaKey, std::optional<QString>(QStringLiteral("m-11")));
        QCOMPARE(video->dataSize, 1024);

        const auto slides = childOf<SlideshowPlayerVO>(root, QStringLiteral("::SlideshowPlayerVO"));
        QVERIFY(slides);
        // These are the slideshow's own children; childOf() on the root does not reach them.
        QCOMPARE(slides->children.size(), 2);
        QCOMPARE(slides->playlistData.outTransitionType, std::optional<QString>(QStringLiteral("fadeout")));

        const auto ticker = childOf<TickerPlayerVO>(root, QStringLiteral("::TickerPlayerVO"));
        QVERIFY(ticker);
        QCOMPARE(ticker->text().entries.size(), 2);
        QCOMPARE(ticker->text().entries.at(1)->title, std::optional<QString>(QStringLiteral("Second")));
        // The u suffix makes the literal unsigned like the colour, since QCOMPARE expects both
        // sides to have the same type. 16711680 is 0xFF0000, pure red.
        QCOMPARE(ticker->rollingTextFormat.titleFormat.textColor, 16711680u);
        QCOMPARE(ticker->rollingTextFormat.spacing, 3.0);

        const auto rss = childOf<RssPlayerVO>(root, QStringLiteral("::RssPlayerVO"));
        QVERIFY(rss);
        // The order of the list counts in this comparison: "excerpt" comes before "date".
        QCOMPARE(rss->rssFormat.textFields, std::optional<QStringList>({QStringLiteral("excerpt"), QStringLiteral("date")}));
        QCOMPARE(rss->rssFormat.maxEntryCount, 7);
        QCOMPARE(rss->rssFormat.dateFormat, QStringLiteral("HH:mm"));

        // The type text is compared in full, so the leading dots belong to it.
        const auto album = childOf<facebook::FacebookAlbumPlayerVO>(root, QStringLiteral("...facebook::FacebookAlbumPlayerVO"));
        QVERIFY(album);
        QCOMPARE(album->tokenData.token(), QStringLiteral("SECRET-TOKEN"));
        // The time in milliseconds is kept as a double, which holds whole numbers of this size
        // exactly, so an exact comparison is possible.
        QCOMPARE(album->tokenData.expireTime(), 1893456000000.0);
        QCOMPARE(album->albumData.albumIds, std::optional<QStringList>({QStringLiteral("101"), QStringLiteral("202")}));
        QCOMPARE(album->albumData.itemDuration(), 5);
        QCOMPARE(album->albumData.albumType, QStringLiteral("albumsPersonal"));

        const auto weather = childOf<WeatherPlayerVO>(root, QStringLiteral("::WeatherPlayerVO"));
        // The location is a pointer that may be null; both checks must pass before it is
        // dereferenced.
        QVERIFY(weather && weather->location);
        QCOMPARE(weather->location->postal, std::optional<QString>(QStringLiteral("10001")));
        // One flag that is set and one that is not, so that a reader giving all flags the same
        // value would fail.
        QVERIFY(weather->showVisibility && !weather->showHumidity);
        QCOMPARE(weather->textFormatForContent.fontSize, 16.0);

        const auto ftp = childOf<FtpPlayerVO>(root, QStringLiteral("::FtpPlayerVO"));
        QVERIFY(ftp);
        QCOMPARE(ftp->pswdId, std::optional<QString>(QStringLiteral("FTP-PASSWORD")));
        QCOMPARE(ftp->refreshInterval, 60000.0);
        QVERIFY(ftp->sortByName);

        const auto web = childOf<WebPagePlayerVO>(root, QStringLiteral("::WebPagePlayerVO"));
        QVERIFY(web);
        QCOMPARE(web->zoom, 150.0);
        QCOMPARE(web->offsetY, 20.0);
    }
};

TOLMAREN_TEST_MAIN(TestStoredRecords)
#include "tst_storedrecords.moc"

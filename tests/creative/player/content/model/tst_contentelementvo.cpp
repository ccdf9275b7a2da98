/*
 * Checks how the text of a creative document becomes a tree of element records, and what happens
 * when it cannot. The content is encoded twice: the outer JSON object holds playerContent.content,
 * which is itself a string of JSON, so the helpers build the outer layer and the rows vary the
 * inner one. A fault in the outer layer or in the root record throws, and the error rows compare
 * the message; a child that cannot be built is logged and skipped, which is checked through the
 * captured log. The debugger flag is static, so cleanup() puts it back after every row.
 */
#include "creative/RecordExpect.h"
#include "creative/player/content/element/model/PhotoPlayerVO.h"
#include "creative/player/content/element/model/SlideshowPlayerVO.h"
#include "creative/player/content/element/model/TextSimplePlayerVO.h"
#include "creative/player/content/model/ContentElementVO.h"
#include "platform/core/Platform.h"
#include "support/LogCapture.h"
#include "support/TestMain.h"
#include "utils/JSONC.h"

using namespace tolmaren::creative::player::content;
using element::model::CreativeRootPlayerVO;
using element::model::PhotoPlayerVO;
using element::model::SlideshowPlayerVO;
using element::model::TextSimplePlayerVO;
using model::ContentElementVO;
using tolmaren::platform::Platform;
using tolmaren::test::fixture;
using tolmaren::test::json;
using tolmaren::test::LogCapture;

namespace {
// Returns the message of whatever standard exception the constructor throws. The text for success
// starts with '<', a mark that errors() refuses in an expected value, so success cannot pass for a
// match.
QString errorOf(const QString &text)
{
    try {
        ContentElementVO doc(text);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
    return QStringLiteral("<no error>");
}

// Gives the JSON decoder's own message for a text, so the rows need not repeat its wording. If the
// decoder accepted the text, the '<' mark would make errors() fail instead of comparing two
// successes.
QString decodeErrorOf(const QString &text)
{
    try {
        tolmaren::utils::JSONC::decode(text);
    } catch (const tolmaren::utils::JSONC::DecodeError &e) {
        return QString::fromUtf8(e.what());
    }
    return QStringLiteral("<decodes>");
}

// Element records nested `levels` deep, the innermost a photo.
QString nestedRoot(int levels)
{
    QString inner = QStringLiteral(R"({"objectType":"::PhotoPlayerVO"})");
    // Root and photo make two of the levels, so the loop wraps levels - 2 times: nestedRoot(4)
    // gives root, slideshow, slideshow, photo. The smallest result has two levels.
    for (int i = 1; i < levels - 1; ++i)
        inner = QStringLiteral(R"({"objectType":"::SlideshowPlayerVO","children":[%1]})").arg(inner);
    return QStringLiteral(R"({"objectType":"::CreativeRootPlayerVO","children":[%1]})").arg(inner);
}

// A document whose playerContent.content holds the text.
QString documentWithContent(const QString &content)
{
    // Building the outer object through QJsonDocument escapes the quotes of the inner text;
    // pasting it into a literal would break the outer JSON.
    const QJsonObject doc{{QStringLiteral("playerContent"), QJsonObject{{QStringLiteral("content"), content}}}};
    return QString::fromUtf8(QJsonDocument(doc).toJson(QJsonDocument::Compact));
}

// The prefix ends with an open quote; a row adds the class name and the closing quote.
const QString DISPATCH = QStringLiteral("[class CreativePlayerVO].createFromVO: can't find class '");
} // namespace

class TestContentElementVO : public QObject
{
    Q_OBJECT
private slots:
    // Runs after each data row, also after a failed one, so the debugger row cannot change the
    // tests that follow.
    void cleanup() { Platform::setDebugger(false); }

    void decodesDocument()
    {
        const ContentElementVO doc(QString::fromUtf8(fixture(QStringLiteral("document.json"))));
        QVERIFY(doc.root);
        QCOMPARE(doc.root->width, 800.0);
        QCOMPARE(doc.root->children.size(), 2);
        // The dynamic cast gives null for a record of another class, so the check below proves the
        // type before a field is read.
        const auto text = std::dynamic_pointer_cast<TextSimplePlayerVO>(doc.root->children.at(0));
        QVERIFY(text);
        // Comparing with an optional tells a missing text apart from one that was read.
        QCOMPARE(text->text, std::optional<QString>(QStringLiteral("Welcome")));
        const auto photo = std::dynamic_pointer_cast<PhotoPlayerVO>(doc.root->children.at(1));
        QVERIFY(photo);
        QCOMPARE(photo->mediaKey, std::optional<QString>(QStringLiteral("photo-1")));
        QCOMPARE(doc.duration(), 10000.0);
    }

    void errors_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("error");
        QTest::newRow("empty text") << "" << decodeErrorOf(QString());
        QTest::newRow("not JSON") << "{playerContent: " << decodeErrorOf(QStringLiteral("{playerContent: "));
        // From here on the outer text is valid JSON of the wrong shape, checked level by level:
        // the document, then playerContent, then content.
        QTest::newRow("a list") << "[1,2]" << ContentElementVO::NOT_AN_OBJECT_ERROR;
        QTest::newRow("no playerContent") << R"({"content":"{}"})" << ContentElementVO::NO_PLAYER_CONTENT_ERROR;
        QTest::newRow("playerContent a text") << R"({"playerContent":"x"})" << ContentElementVO::NO_PLAYER_CONTENT_ERROR;
        QTest::newRow("no content") << R"({"playerContent":{}})" << ContentElementVO::NO_CONTENT_ERROR;
        QTest::newRow("content null") << R"({"playerContent":{"content":null}})" << ContentElementVO::NO_CONTENT_ERROR;
        // The root record placed directly as an object is refused, although it names a valid
        // class: content has to be a string holding JSON.
        QTest::newRow("content an object")
            << R"({"playerContent":{"content":{"objectType":"::CreativeRootPlayerVO"}}})"
            << ContentElementVO::CONTENT_NOT_TEXT_ERROR;
        QTest::newRow("content a number") << R"({"playerContent":{"content":5}})" << ContentElementVO::CONTENT_NOT_TEXT_ERROR;
        QTest::newRow("content not JSON") << documentWithContent("{oops") << decodeErrorOf(QStringLiteral("{oops"));
        QTest::newRow("content empty") << documentWithContent("") << decodeErrorOf(QString());
        // A bare 5 decodes as JSON but has no objectType, so the class lookup fails on "null", as
        // it does for a record without that field.
        QTest::newRow("content a scalar") << documentWithContent("5") << DISPATCH + "null'";
        // The class exists here but is not the root kind, which gives another error than the next
        // row, where the lookup itself finds no class.
        QTest::newRow("root of another kind") << documentWithContent(R"({"objectType":"::SlideshowPlayerVO"})")
                                              << ContentElementVO::ROOT_KIND_ERROR;
        // The short "::" form is completed with the full package name before the lookup, and the
        // message shows the completed name.
        QTest::newRow("root names no class") << documentWithContent(R"({"objectType":"::RootPlayerVO"})")
                                             << DISPATCH + "com.tolmaren.creative.player.content.element.model::RootPlayerVO'";
        QTest::newRow("root without objectType") << documentWithContent(R"({"children":[]})") << DISPATCH + "null'";
        // A bad fill on the root itself fails the whole document; only faults in children are
        // skipped.
        QTest::newRow("root fill") << documentWithContent(
            R"({"objectType":"::CreativeRootPlayerVO","backgroundFill":{"objectType":"Checkered"},"children":[{"objectType":"::PhotoPlayerVO"}]})")
                                   << "ColorUtil::fillFromVO - unknown background fill type Checkered";
        QTest::newRow("root stroke") << documentWithContent(
            R"({"objectType":"::CreativeRootPlayerVO","frameStroke":{"objectType":"SolidColor"}})")
                                     << "ColorUtil::strokeFromVO - unknown stroke type SolidColor";
        // 257 levels are one root, 255 slideshows and one photo, one more than deepestAccepted()
        // lets through.
        QTest::newRow("too deep") << documentWithContent(nestedRoot(257))
                                  << "element records nested deeper than 256 levels";
    }
    void errors()
    {
        QFETCH(QString, text);
        QFETCH(QString, error);
        QVERIFY(!error.startsWith('<'));
        QCOMPARE(errorOf(text), error);
    }

    void deepestAccepted()
    {
        const ContentElementVO doc(documentWithContent(nestedRoot(256)));
        QVERIFY(doc.root);
    }

    // Children that cannot be built are logged and left out; the rest of the
    // tree is built, the same on a debugger runtime.
    void badChildrenSkipped_data()
    {
        QTest::addColumn<bool>("debugger");
        QTest::newRow("release runtime") << false;
        QTest::newRow("debugger runtime") << true;
    }
    void badChildrenSkipped()
    {
        QFETCH(bool, debugger);
        Platform::setDebugger(debugger);
        LogCapture logs;
        const ContentElementVO doc(QString::fromUtf8(fixture(QStringLiteral("bad-children.json"))));
        // The tree keeps the usable children in their order. The last one surviving shows that the
        // failures before it did not end the loop.
        QCOMPARE(doc.root->children.size(), 3);
        QVERIFY(std::dynamic_pointer_cast<TextSimplePlayerVO>(doc.root->children.at(0)));
        const auto slides = std::dynamic_pointer_cast<SlideshowPlayerVO>(doc.root->children.at(1));
        QVERIFY(slides);
        QCOMPARE(slides->children.size(), 2);
        QCOMPARE(std::static_pointer_cast<PhotoPlayerVO>(slides->children.at(1))->mediaKey,
                 std::optional<QString>(QStringLiteral("p2")));
        QCOMPARE(std::static_pointer_cast<PhotoPlayerVO>(doc.root->children.at(2))->mediaKey,
                 std::optional<QString>(QStringLiteral("last")));

        const QString root = QStringLiteral("[ERROR] [CreativeRootPlayerVO#CreativeRootPlayerVO.assignContainerFromVO] "
                                            "error creating child element from data, childType=");
        const QString inner = QStringLiteral("[ERROR] [SlideshowPlayerVO#SlideshowPlayerVO.assignContainerFromVO] "
                                             "error creating child element from data, childType=");
        // The whole list is compared, so the order and the repeats count: a child logged twice or
        // out of turn fails the test.
        const QStringList expected = {root + "::NoSuchPlayerVO",
                                      root + "unknown",
                                      root + "unknown",
                                      root + "::ShapePlayerVO",
                                      root + "::ShapePlayerVO",
                                      root + "...facebook::FacebookAlbumPlayerVO",
                                      root + "::SlideshowPlayerVO",
                                      inner + "::Nope"};
        QStringList seen = logs.lines();
        // Cuts off whatever the logger puts before the level mark. A line without the mark stays
        // whole and so fails the comparison.
        for (QString &line : seen)
            line = line.mid(line.indexOf(QStringLiteral("[ERROR]")));
        QCOMPARE(seen, expected);
    }

    void failedRootContentKeepsRoot()
    {
        ContentElementVO doc(QString::fromUtf8(fixture(QStringLiteral("document.json"))));
        const auto before = doc.root;
        // setRootContent() takes the inner JSON directly, without the playerContent layer. The
        // pointer compared below shows that a failed call leaves the old tree in place.
        QVERIFY_THROWS_EXCEPTION(std::exception, doc.setRootContent(QStringLiteral(R"({"objectType":"::TickerPlayerVO"})")));
        QCOMPARE(doc.root, before);
        doc.setRootContent(QStringLiteral(R"({"objectType":"::CreativeRootPlayerVO","width":10})"));
        QCOMPARE(doc.root->width, 10.0);
    }

    void emptyWithoutDecoding()
    {
        // With false as second argument the text is not decoded, so no error is thrown. Without a
        // root the duration falls back to the minimum of 3 s.
        const ContentElementVO doc(QString(), false);
        QVERIFY(!doc.root);
        QCOMPARE(doc.duration(), 3000.0);
    }

    void duration_data()
    {
        QTest::addColumn<QString>("duration");
        QTest::addColumn<double>("ms");
        // The record counts in seconds and duration() in milliseconds, with a floor of 3000: 3.5
        // gives 3500, while 2 gives 3000. Values that are no number end at the floor too.
        QTest::newRow("10") << "10" << 10000.0;
        QTest::newRow("3.5") << "3.5" << 3500.0;
        QTest::newRow("3") << "3" << 3000.0;
        QTest::newRow("2") << "2" << 3000.0;
        QTest::newRow("0") << "0" << 3000.0;
        QTest::newRow("negative") << "-8" << 3000.0;
        QTest::newRow("letters") << R"("abc")" << 3000.0;
        QTest::newRow("absent") << "" << 3000.0;
    }
    void duration()
    {
        QFETCH(QString, duration);
        QFETCH(double, ms);
        // The text is pasted into the record unquoted, so the "letters" row brings its own quotes,
        // and an empty text leaves the field out.
        const QString root = duration.isEmpty()
                                 ? QStringLiteral(R"({"objectType":"::CreativeRootPlayerVO"})")
                                 : QStringLiteral(R"({"objectType":"::CreativeRootPlayerVO","duration":%1})").arg(duration);
        QCOMPARE(ContentElementVO(documentWithContent(root)).duration(), ms);
    }
};

TOLMAREN_TEST_MAIN(TestContentElementVO)
#include "tst_contentelementvo.moc"

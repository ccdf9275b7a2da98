/*
 * Builds text and clock views from JSON records through the player factory, puts them on an
 * offscreen window and checks what their labels hold. The text tests read the label's document,
 * because markup is imported into that document while the label itself stays a plain text item.
 * The clock tests run on a virtual clock, so a tick happens when a test advances time and not
 * while it waits. A view is declared after its window and is therefore destroyed before it.
 */
#include "creative/RecordExpect.h"
#include "creative/player/content/element/view/ClockPlayer.h"
#include "creative/player/content/element/view/PlayerViewFactory.h"
#include "creative/player/content/element/view/TextPlayer.h"
#include "creative/player/content/element/view/TextSimplePlayer.h"
#include "platform/text/DateTimeFormatter.h"
#include "support/LogCapture.h"
#include "support/OffscreenWindow.h"
#include "support/TestMain.h"
#include "support/TextGrab.h"

#include <QFont>
#include <QQmlEngine>
#include <QQuickTextDocument>
#include <QTextBlock>
#include <QTextDocument>

#include <memory>

using namespace tolmaren::creative::player::content::element;
using tolmaren::platform::DateTimeFormatter;
using tolmaren::platform::SkinnableComponent;
using tolmaren::test::LogCapture;
using tolmaren::test::OffscreenWindow;
using tolmaren::test::VirtualClock;
using view::ClockPlayer;
using view::PlayerViewFactory;
using view::TextPlayer;
using view::TextSimplePlayer;
using view::base::CreativePlayer;

namespace {
// A view built by the factory from a record, on the window's stage.
template <class View>
std::unique_ptr<View> viewOf(OffscreenWindow &w, const QString &json)
{
    // The JSON passes through the record factory first and the view factory second, so a wrong
    // objectType shows up here as a failed cast. The view factory hands over a raw pointer, and
    // the first unique_ptr owns it until the cast has succeeded; on a mismatch it deletes the view
    // and the caller gets null.
    auto record = model::base::CreativePlayerVO::createFromVO(tolmaren::utils::JSONC::decode(json));
    std::unique_ptr<CreativePlayer> view(PlayerViewFactory::instance().createPlayer(record));
    auto *typed = dynamic_cast<View *>(view.get());
    if (!typed)
        return nullptr;
    // Ownership moves from the base pointer to the typed one. Without the release both unique_ptrs
    // would delete the same view.
    view.release();
    w.add(typed);
    return std::unique_ptr<View>(typed);
}

// Reaches the QTextDocument behind a QML text item through its textDocument property. The result
// is null when the item has no such property, and it belongs to the item, so callers must not keep
// it beyond the view.
QTextDocument *documentOf(QQuickItem *display)
{
    auto *doc = display->property("textDocument").value<QQuickTextDocument *>();
    return doc ? doc->textDocument() : nullptr;
}

// Colour and size stand on the root element and the span has none of its own, so blue text in the
// tests shows that the span inherits them. The two adjacent literals join into one namespace
// string.
const char *const RICH_MARKUP = "<TextFlow xmlns=\"http:/" "/ns.adobe.com/textLayout/2008\" color=\"#0000ff\" fontSize=\"20\">"
                                "<p><span>Rich</span></p></TextFlow>";

// Records carry markup as base64 in textFormatSettings, which also keeps its quotes from breaking
// the surrounding JSON.
QString base64(const char *markup)
{
    return QString::fromLatin1(QByteArray(markup).toBase64());
}

// The colour of the first character of the display's document.
QColor firstCharColor(QQuickItem *display)
{
    // Imported markup puts its colour on the text fragments, while plain text takes it from the
    // label. The loop therefore looks for a fragment with its own foreground brush and falls back
    // to the label's color property, which also covers an empty document. The display must have a
    // document, since the pointer is used unchecked.
    const QTextBlock block = documentOf(display)->begin();
    for (auto it = block.begin(); !it.atEnd(); ++it)
        if (it.fragment().isValid() && it.fragment().charFormat().hasProperty(QTextFormat::ForegroundBrush))
            return it.fragment().charFormat().foreground().color();
    return display->property("color").value<QColor>();
}
} // namespace

class TestTextViews : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The engine is a child of the test object and so outlives the views of the single tests.
        // It is registered before the first view is built, with the resource root as an import
        // path for QML modules.
        auto *engine = new QQmlEngine(this);
        engine->addImportPath(QStringLiteral("qrc:/"));
        SkinnableComponent::setEngine(engine);
    }

    // One unbroken line of a megabyte: the display keeps the first 64 Ki
    // characters, so laying it out stays cheap; the rest goes with a WARN.
    void longLineIsCutBeforeLayout_data()
    {
        // Both ways into the document are measured, since plain text and imported markup reach it
        // by different routes and the limit must hold for each.
        QTest::addColumn<bool>("markup");
        QTest::newRow("plain text") << false;
        QTest::newRow("markup") << true;
    }

    void longLineIsCutBeforeLayout()
    {
        QFETCH(bool, markup);
        LogCapture log;
        OffscreenWindow w(1920, 1080);
        // That is 1,048,576 characters without a space or line break, so there is no place to
        // wrap. After the cut 65,536 remain and 983,040 are dropped.
        const QString line(1024 * 1024, QLatin1Char('x'));
        QJsonObject record{{"objectType", "::TextPlayerVO"}, {"width", 1920}, {"height", 1080}};
        if (markup) {
            // The line is put between the tags before encoding, so the limit is checked on the
            // text after import and not on the length of the markup.
            const QByteArray flow = "<TextFlow xmlns=\"http:/" "/ns.adobe.com/textLayout/2008\"><p><span>" + line.toLatin1()
                                    + "</span></p></TextFlow>";
            record.insert("textFormatSettings", QString::fromLatin1(flow.toBase64()));
        } else {
            record.insert("text", line);
        }
        auto view = viewOf<TextPlayer>(w, QString::fromUtf8(QJsonDocument(record).toJson()));
        QVERIFY(view);
        const QString shown = documentOf(view->textDisplay())->toPlainText();
        // 64 * 1024 is 65536, the same number that the warning below names; a change of the limit
        // has to touch both.
        QCOMPARE(shown.size(), 64 * 1024);
        QVERIFY(shown.startsWith(QStringLiteral("xxxx")));
        QVERIFY(log.contains(QStringLiteral("the text is longer than 65536 characters, the rest is not shown")));
        // Grabbing forces the label to be laid out and painted, which is the step that an uncut
        // line would make expensive.
        QVERIFY(!w.grab().isNull());
    }

    void textRecordShowsMarkupOrPlainText_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("align");
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("size");
        QTest::addColumn<QColor>("color");
        // Both record kinds get the same rows and the same expected values, so a difference
        // between the two views fails under the name of the kind.
        for (const char *kind : {"TextPlayerVO", "TextSimplePlayerVO"}) {
            const QString k = QString::fromLatin1(kind);
            // Without a textFormat the label falls back to centred black Arial of size 36.
            QTest::addRow("%s without format", kind)
                << k << R"({"text":"Welcome"})" << "Welcome" << int(Qt::AlignHCenter) << "Arial" << 36 << QColor(Qt::black);
            // A textFormat that is present but has no textAlign means left, not the centred
            // default of the row above. The colour is a decimal RGB number: 16711680 is 0xFF0000,
            // red.
            QTest::addRow("%s format without alignment", kind)
                << k << R"({"text":"Hi","textFormat":{"fontFamily":"Courier","fontSize":18,"textColor":16711680}})" << "Hi"
                << int(Qt::AlignLeft) << "Courier" << 18 << QColor(Qt::red);
            // The empty family makes the test skip its font and alignment checks, because here the
            // formatting lives in the document and not in the label's properties. The row checks
            // the text and the blue of the markup.
            QTest::addRow("%s markup wins over text", kind)
                << k
                << QStringLiteral(R"({"text":"plain","textFormatSettings":"%1"})").arg(base64(RICH_MARKUP))
                << "Rich" << int(Qt::AlignLeft) << "" << 20 << QColor(Qt::blue);
            // Tags and entities in a plain text must come back character for character; reading
            // them as HTML would leave "bold &" instead.
            QTest::addRow("%s markup tags in a plain text", kind)
                << k << R"({"text":"<b>bold</b> &amp;"})" << "<b>bold</b> &amp;" << int(Qt::AlignHCenter) << "Arial" << 36
                << QColor(Qt::black);
            // A format that sets just the alignment leaves font, size and colour at their
            // defaults. The document is empty here, so the colour check ends at the label's own
            // property.
            QTest::addRow("%s no text, no markup", kind)
                << k << R"({"textFormat":{"textAlign":"right"}})" << "" << int(Qt::AlignRight) << "Arial" << 36 << QColor(Qt::black);
        }
    }

    void textRecordShowsMarkupOrPlainText()
    {
        QFETCH(QString, kind);
        QFETCH(QString, keys);
        QFETCH(QString, shown);
        QFETCH(int, align);
        QFETCH(QString, family);
        QFETCH(int, size);
        QFETCH(QColor, color);
        OffscreenWindow w(400, 200);
        // The row's keys are merged into a common geometry. Inserting replaces an existing key, so
        // a row could also override the size.
        QJsonObject record = tolmaren::test::jsonObject(R"({"left":5,"top":6,"width":300,"height":100})");
        const QJsonObject extra = tolmaren::utils::JSONC::decode(keys).toObject();
        for (auto it = extra.begin(); it != extra.end(); ++it)
            record.insert(it.key(), it.value());
        record.insert(QStringLiteral("objectType"), QStringLiteral("::") + kind);
        auto view = viewOf<TextPlayer>(w, QString::fromUtf8(QJsonDocument(record).toJson()));
        QVERIFY(view);
        // The view is fetched as a TextPlayer for both kinds, so the cast in viewOf cannot tell
        // them apart. This line makes sure that the simple record, and no other, gives the simple
        // view.
        QCOMPARE(bool(dynamic_cast<TextSimplePlayer *>(view.get())), kind == u"TextSimplePlayerVO");
        QCOMPARE(QRectF(view->position(), view->size()), QRectF(5, 6, 300, 100));
        QQuickItem *display = view->textDisplay();
        QVERIFY(display);
        QCOMPARE(documentOf(display)->toPlainText(), shown);
        // This holds for the markup row too: its formatting comes in through the document, and the
        // label is never switched to a rich text format.
        QCOMPARE(display->property("textFormat").toInt(), int(Qt::PlainText));
        QCOMPARE(firstCharColor(display), color);
        if (!family.isEmpty()) {
            const QFont font = display->property("font").value<QFont>();
            QCOMPARE(font.family(), family);
            // A QFont set in points reports a pixel size of -1, so the check takes whichever unit
            // the font was given in and rounds it to compare with the whole number of the row.
            QCOMPARE(qRound(font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF()), size);
            QCOMPARE(display->property("horizontalAlignment").toInt(), align);
            QCOMPARE(display->property("verticalAlignment").toInt(), int(Qt::AlignVCenter));
        }
        // The display fills the view's content layer.
        QCOMPARE(display->size(), QSizeF(300, 100));
    }

    void unreadableMarkupShowsThePlainText()
    {
        LogCapture log;
        OffscreenWindow w(400, 200);
        // The encoded markup stops before its closing tags, so the import fails although the
        // base64 itself is valid. The plain text must then appear in the colour of textFormat,
        // where 65280 is 0x00FF00, green.
        auto view = viewOf<TextPlayer>(w, QStringLiteral(R"({"objectType":"::TextPlayerVO","width":300,"height":100,
            "text":"Fallback","textFormat":{"textColor":65280},"textFormatSettings":"%1"})")
                                              .arg(base64("<TextFlow><p><span>cut")));
        QVERIFY(view);
        QCOMPARE(documentOf(view->textDisplay())->toPlainText(), QStringLiteral("Fallback"));
        QCOMPARE(view->textDisplay()->property("color").value<QColor>(), QColor(Qt::green));
        // Exactly one warning is expected, so a fallback that reported the same failure repeatedly
        // would fail here.
        QCOMPARE(log.count(QStringLiteral("[WARN ] [TextPlayer#")), 1);
        QVERIFY(log.contains(QStringLiteral(".updateFromModel] markup not imported, showing the plain text: ")));
    }

    // A record that changes between plain text and markup shows each text
    // in turn, the same plain text again included.
    void recordsTurnBetweenPlainTextAndMarkup()
    {
        OffscreenWindow w(400, 200);
        const QString plain = QStringLiteral(R"({"objectType":"::TextPlayerVO","width":300,"height":100,
            "text":"Plain","textFormat":{"textColor":65280}})");
        // Both records carry the same text "Plain", so between them only the markup differs.
        const QString markup = QStringLiteral(R"({"objectType":"::TextPlayerVO","width":300,"height":100,
            "text":"Plain","textFormatSettings":"%1"})").arg(base64(RICH_MARKUP));
        auto view = viewOf<TextPlayer>(w, plain);
        QVERIFY(view);
        // The new record goes to the existing view, as the point is what is left over from the
        // previous one. Building a new view for each step would hide that.
        const auto show = [&view](const QString &json) {
            view->setModelElement(model::base::CreativePlayerVO::createFromVO(tolmaren::utils::JSONC::decode(json)));
        };
        // After "Rich" the plain record brings a text the view has shown before. A view that
        // skipped texts equal to its last plain one would stay on "Rich". The second round repeats
        // the switch with both records already seen.
        for (int round = 0; round < 2; ++round) {
            show(markup);
            QCOMPARE(documentOf(view->textDisplay())->toPlainText(), QStringLiteral("Rich"));
            QCOMPARE(firstCharColor(view->textDisplay()), QColor(Qt::blue));
            show(plain);
            QCOMPARE(documentOf(view->textDisplay())->toPlainText(), QStringLiteral("Plain"));
            QCOMPARE(view->textDisplay()->property("color").value<QColor>(), QColor(Qt::green));
        }
    }

    // The clock writes the local time in its format; it ticks each second
    // while started and stands still while stopped.
    void clockTicksWhileStarted()
    {
        VirtualClock clock(QDateTime(QDate(2024, 12, 20), QTime(9, 59, 58)));
        OffscreenWindow w(400, 200);
        // For a clock the text field is the time pattern and not a text to show.
        auto view = viewOf<ClockPlayer>(w, QStringLiteral(R"({"objectType":"::ClockPlayerVO","left":10,"top":10,
            "width":200,"height":50,"text":"HH:mm:ss","textFormat":{"fontSize":20}})"));
        QVERIFY(view);
        QQuickItem *label = view->textDisplay();
        QVERIFY(label);
        const auto text = [label] { return label->property("text").toString(); };
        // The label already shows the time before start, with one space on each side as padding.
        QCOMPARE(text(), QStringLiteral(" 09:59:58 "));
        QCOMPARE(label->property("textFormat").toInt(), int(Qt::PlainText));
        QCOMPARE(label->property("verticalAlignment").toInt(), int(Qt::AlignVCenter));
        QCOMPARE(label->property("elide").toInt(), int(Qt::ElideNone));
        QCOMPARE(label->width(), 200.0);

        // Not started: nothing is written.
        clock.advance(5000);
        QCOMPARE(text(), QStringLiteral(" 09:59:58 "));
        // Starting writes nothing by itself; the first write comes one full second later. Five
        // seconds have passed since 09:59:58, so it is now 10:00:03, and the tick after 999 + 1 ms
        // writes 10:00:04.
        view->start();
        QCOMPARE(text(), QStringLiteral(" 09:59:58 "));
        clock.advance(999);
        QCOMPARE(text(), QStringLiteral(" 09:59:58 "));
        clock.advance(1);
        QCOMPARE(text(), QStringLiteral(" 10:00:04 "));
        clock.advance(3000);
        QCOMPARE(text(), QStringLiteral(" 10:00:07 "));
        // One tick at 10:00:04 and three more up to 10:00:07 make four. Stopping sets the count
        // back to 0.
        QCOMPARE(view->displayTimer().currentCount(), 4);

        view->stop();
        clock.advance(10000);
        QCOMPARE(text(), QStringLiteral(" 10:00:07 "));
        QCOMPARE(view->displayTimer().currentCount(), 0);
        // A second turn.
        view->start();
        // The stopped clock missed ten seconds, so the time is 10:00:17 at the restart and
        // 10:00:18 at the first tick. The label reads the current time and does not count on from
        // its last text.
        clock.advance(1000);
        QCOMPARE(text(), QStringLiteral(" 10:00:18 "));
        // Destroying the player has to end the ticking as well, without a stop before it. The
        // label still exists and keeps its last text.
        view->destroyPlayer();
        clock.advance(5000);
        QCOMPARE(text(), QStringLiteral(" 10:00:18 "));
    }

    void clockFormats_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("style");
        // A style of -1 marks a text that is used as a pattern; in the other rows the text is a
        // digit that selects a formatter style.
        QTest::newRow("default pattern") << "HH:mm" << -1;
        QTest::newRow("short") << "0" << int(DateTimeFormatter::Style::Short);
        QTest::newRow("medium") << "1" << int(DateTimeFormatter::Style::Medium);
        QTest::newRow("long") << "2" << int(DateTimeFormatter::Style::Long);
    }

    void clockFormats()
    {
        QFETCH(QString, format);
        QFETCH(int, style);
        const QDateTime at(QDate(2024, 3, 5), QTime(21, 7, 9));
        VirtualClock clock(at);
        OffscreenWindow w(400, 200);
        auto view = viewOf<ClockPlayer>(w, QStringLiteral(R"({"objectType":"::ClockPlayerVO","width":200,"height":50,"text":"%1"})").arg(format));
        QVERIFY(view);
        // The expected text comes from the same formatter, set up directly, so the style rows
        // don't depend on how a locale writes dates. They check which style the digit selects, for
        // date and time alike.
        DateTimeFormatter expected;
        if (style < 0)
            expected.setDateTimePattern(format);
        else
            expected.setDateTimeStyles(DateTimeFormatter::Style(style), DateTimeFormatter::Style(style));
        QCOMPARE(view->textDisplay()->property("text").toString(), QLatin1Char(' ') + expected.format(at) + QLatin1Char(' '));
        // The pattern row is also compared with a literal, which ties it to a fixed result:
        // 21:07:09 in HH:mm keeps the leading zero of the minute.
        if (style < 0)
            QCOMPARE(view->textDisplay()->property("text").toString(), QStringLiteral(" 21:07 "));
    }

    // Clock and text labels are drawn as plain text in their styles.
    void labelsAreDrawnAsPlainText()
    {
        VirtualClock clock(QDateTime(QDate(2024, 12, 20), QTime(12, 34)));
        OffscreenWindow w(400, 200);
        // A white ground sets off the blue clock (255 is 0x0000FF) and the red text. The views lie
        // at 0 to 60 and 100 to 160, so neither is painted over the other.
        w.window()->setColor(Qt::white);
        auto clockView = viewOf<ClockPlayer>(w, QStringLiteral(R"({"objectType":"::ClockPlayerVO","left":0,"top":0,
            "width":200,"height":60,"text":"HH:mm","textFormat":{"fontSize":30,"textColor":255}})"));
        auto textView = viewOf<TextSimplePlayer>(w, QStringLiteral(R"({"objectType":"::TextSimplePlayerVO","left":0,"top":100,
            "width":300,"height":60,"text":"<i>x</i>","textFormat":{"fontSize":24,"textColor":16711680}})"));
        QVERIFY(clockView && textView);
        const QImage grab = w.grab();
        QVERIFY(tolmaren::test::grabShowsText(grab, clockView->textDisplay(), QStringLiteral(" 12:34 ")));
        QVERIFY(tolmaren::test::grabShowsText(grab, textView->textDisplay(), QStringLiteral("<i>x</i>")));
    }
};

// The class with Q_OBJECT is defined in a source file, so its generated moc code has to be
// included after it.
TOLMAREN_TEST_MAIN(TestTextViews)
#include "tst_textviews.moc"

/*
 * Feeds JSON text-format records through TextFormatData into TextStyles, then checks what the
 * styles hold and what they become as Qt fonts, colours, alignments, Qt Quick items and text
 * documents. Most tests are table-driven: a `_data` slot fills rows and the slot of the same name
 * runs once per row, fetching columns by name. Records enter through format(); from there they go
 * either into a component by setTextFormat or through TextStyles::fromFormat. The Qt Quick tests
 * also need the engine that initTestCase puts into m_engine, so that slot has to come first, as
 * QtTest ensures.
 */
#include "creative/player/content/element/model/base/TextFormatData.h"
#include "creative/player/content/element/view/components/textflow/TextDisplayStyle.h"
#include "creative/player/content/element/view/components/textflow/TextStyles.h"
#include "platform/ui/SkinnableComponent.h"
#include "support/TestMain.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickTextDocument>
#include <QTextBlock>
#include <QTextDocument>

#include <memory>

using tolmaren::creative::player::content::element::model::base::TextFormatData;
using tolmaren::creative::player::content::element::view::components::TextDisplayStyle;
using tolmaren::creative::player::content::element::view::components::TextStyles;

namespace {

// "nothing" stands for no record at all.
TextFormatData format(const QByteArray &json)
{
    // The marker is not valid JSON, so it has to be caught before the parser sees it.
    if (json == "nothing")
        return TextFormatData();
    // The brackets make the record an array element, so a record need not be an object to parse;
    // at(0) takes it out again, as {} becomes [{}] and then {}. Malformed text raises no error: it
    // gives an empty array, and at(0) then yields an undefined value.
    return TextFormatData(QJsonDocument::fromJson("[" + json + "]").array().at(0));
}

// Four Hebrew letters, all strong right-to-left characters, so a paragraph of them resolves to rtl
// by itself.
const QString HEBREW = QStringLiteral("\u05E9\u05DC\u05D5\u05DD");
// Both marks are invisible and have no width, but count as strong characters, ltr and rtl, when Qt
// derives a paragraph's direction.
constexpr QChar LRM(0x200E);
constexpr QChar RLM(0x200F);

} // namespace

class TestTextStyles : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The engine is made here and not in the constructor; the import path lets QML modules
        // compiled into the resources be found.
        m_engine = std::make_unique<QQmlEngine>();
        m_engine->addImportPath(QStringLiteral("qrc:/"));
    }

    // The styles setTextFormat sets, in the order size, style, family,
    // weight, decoration, colour, alignment, direction, vertical alignment.
    void setTextFormat_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QVariantList>("styles");
        // A missing record differs from an empty one in a single style: it centres the text, while
        // {} aligns it left.
        QTest::newRow("from nothing") << QByteArray("nothing")
            << QVariantList{36.0, "normal", "Arial", "normal", "none", 0u, "center", "ltr", "middle"};
        QTest::newRow("from an empty record") << QByteArray("{}")
            << QVariantList{36.0, "normal", "Arial", "normal", "none", 0u, "left", "ltr", "middle"};
        QTest::newRow("null size keeps 36") << QByteArray(R"({"fontSize":null})")
            << QVariantList{36.0, "normal", "Arial", "normal", "none", 0u, "left", "ltr", "middle"};
        // Null and unusable sizes part ways here: null leaves the 36 standing, but a text that is
        // no number ends at 22.
        QTest::newRow("size of no number shows at 22") << QByteArray(R"({"fontSize":"big"})")
            << QVariantList{22, "normal", "Arial", "normal", "none", 0u, "left", "ltr", "middle"};
        QTest::newRow("size as a text") << QByteArray(R"({"fontSize":"18"})")
            << QVariantList{18.0, "normal", "Arial", "normal", "none", 0u, "left", "ltr", "middle"};
        // 16711680 is 0xFF0000, so resolved() expects red for the same record.
        QTest::newRow("every field")
            << QByteArray(R"({"fontWeight":"bold","fontStyle":"italic","fontFamily":"Verdana","fontSize":18,"textColor":16711680,"textDecoration":"underline","textAlign":"right","textDirection":"rtl"})")
            << QVariantList{18.0, "italic", "Verdana", "bold", "underline", 16711680u, "right", "rtl", "middle"};
        // At this stage the values come back just as written, even "up" for a direction. Choosing
        // a usable value happens later, when a Qt type is asked for, as the unknown-values row of
        // resolved() shows.
        QTest::newRow("values handed on unchecked")
            << QByteArray(R"({"fontWeight":"900","fontStyle":"","textAlign":"middle","textDirection":"up"})")
            << QVariantList{36.0, "", "Arial", "900", "none", 0u, "middle", "up", "middle"};
    }
    void setTextFormat()
    {
        QFETCH(QByteArray, record);
        QFETCH(QVariantList, styles);
        TextStyles component;
        format(record).setTextFormat(component);
        const QStringList names{"fontSize", "fontStyle", "fontFamily", "fontWeight", "textDecoration", "color",
                                "textAlign", "direction", "verticalAlign"};
        // Names and expected values are matched by index, so both lists must keep the same order
        // and length. If either side is a string, both are compared as text; otherwise as doubles,
        // which lets the int 22 or the unsigned 0u match a value stored under another number type.
        for (int i = 0; i < names.size(); ++i) {
            const QVariant actual = component.getStyle(names[i]);
            if (styles[i].typeId() == QMetaType::QString || actual.typeId() == QMetaType::QString)
                QCOMPARE(actual.toString(), styles[i].toString());
            else
                QCOMPARE(actual.toDouble(), styles[i].toDouble());
        }
    }

    // What the styles make in Qt, for a Qt Quick Text and for a document.
    void resolved_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("pixelSize");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("italic");
        QTest::addColumn<bool>("underline");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<int>("align");
        QTest::addColumn<int>("direction");
        // Alignment and direction travel as int, so enum and flag values can share a plain column
        // type and be compared as numbers.
        const int ltr = Qt::LeftToRight;
        const int rtl = Qt::RightToLeft;
        QTest::newRow("from nothing") << QByteArray("nothing")
            << "Arial" << 36 << false << false << false << QColor(Qt::black) << int(Qt::AlignHCenter) << ltr;
        QTest::newRow("every field")
            << QByteArray(R"({"fontWeight":"bold","fontStyle":"italic","fontFamily":"Verdana","fontSize":18,"textColor":16711680,"textDecoration":"underline","textAlign":"right","textDirection":"rtl"})")
            << "Verdana" << 18 << true << true << true << QColor(Qt::red) << int(Qt::AlignRight) << rtl;
        // "start" and "end" follow the direction: in rtl, start is the right edge and end the
        // left, while in ltr end is the right.
        QTest::newRow("start in rtl") << QByteArray(R"({"textAlign":"start","textDirection":"rtl"})")
            << "Arial" << 36 << false << false << false << QColor(Qt::black) << int(Qt::AlignRight) << rtl;
        QTest::newRow("end in rtl") << QByteArray(R"({"textAlign":"end","textDirection":"rtl"})")
            << "Arial" << 36 << false << false << false << QColor(Qt::black) << int(Qt::AlignLeft) << rtl;
        QTest::newRow("end") << QByteArray(R"({"textAlign":"end"})")
            << "Arial" << 36 << false << false << false << QColor(Qt::black) << int(Qt::AlignRight) << ltr;
        QTest::newRow("justify") << QByteArray(R"({"textAlign":"justify"})")
            << "Arial" << 36 << false << false << false << QColor(Qt::black) << int(Qt::AlignJustify) << ltr;
        // None of these reaches Qt as written: "900" does not count as bold, "oblique" not as
        // italic, "middle" falls to left and "up" to ltr.
        QTest::newRow("unknown values as the toolkit's defaults")
            << QByteArray(R"({"fontWeight":"900","fontStyle":"oblique","textDecoration":"blink","textAlign":"middle","textDirection":"up","fontFamily":""})")
            << "Arial" << 36 << false << false << false << QColor(Qt::black) << int(Qt::AlignLeft) << ltr;
        QTest::newRow("size of no number") << QByteArray(R"({"fontSize":"big"})")
            << "Arial" << 22 << false << false << false << QColor(Qt::black) << int(Qt::AlignLeft) << ltr;
        // Pixel sizes are held between 1 and 720. QFont refuses a pixel size of zero or less, so
        // 0.2 must not come down to 0.
        QTest::newRow("tiny size") << QByteArray(R"({"fontSize":0.2})")
            << "Arial" << 1 << false << false << false << QColor(Qt::black) << int(Qt::AlignLeft) << ltr;
        QTest::newRow("huge size") << QByteArray(R"({"fontSize":5000})")
            << "Arial" << 720 << false << false << false << QColor(Qt::black) << int(Qt::AlignLeft) << ltr;
        // As a 32-bit number -1 has all bits set, so its low 24 bits are 0xFFFFFF.
        QTest::newRow("colour -1 draws white") << QByteArray(R"({"textColor":-1})")
            << "Arial" << 36 << false << false << false << QColor(Qt::white) << int(Qt::AlignLeft) << ltr;
        // The fraction is cut, not rounded: 255.9 gives 255, or 0x0000FF. Rounding up to 256 would
        // give 0x000100, an almost black green.
        QTest::newRow("colour 255.9 draws blue") << QByteArray(R"({"textColor":255.9})")
            << "Arial" << 36 << false << false << false << QColor(Qt::blue) << int(Qt::AlignLeft) << ltr;
        // A colour has to be a number; hex notation in a text is not read and ends as 0, black.
        QTest::newRow("colour text gives black") << QByteArray("{\"textColor\":\"#FF0000\"}")
            << "Arial" << 36 << false << false << false << QColor(Qt::black) << int(Qt::AlignLeft) << ltr;
        QTest::newRow("family list") << QByteArray(R"({"fontFamily":"Tahoma, _sans"})")
            << "Tahoma" << 36 << false << false << false << QColor(Qt::black) << int(Qt::AlignLeft) << ltr;
    }
    void resolved()
    {
        QFETCH(QByteArray, record);
        QFETCH(QString, family);
        QFETCH(int, pixelSize);
        QFETCH(bool, bold);
        QFETCH(bool, italic);
        QFETCH(bool, underline);
        QFETCH(QColor, color);
        QFETCH(int, align);
        QFETCH(int, direction);
        const TextStyles styles = TextStyles::fromFormat(format(record));

        const QFont font = styles.font();
        QCOMPARE(font.families().value(0), family);
        QCOMPARE(font.pixelSize(), pixelSize);
        QCOMPARE(font.bold(), bold);
        QCOMPARE(font.italic(), italic);
        QCOMPARE(font.underline(), underline);
        // Not part of the font, so colour, alignments and direction are asked for one by one. The
        // vertical alignment has no column because it is the middle for every row.
        QCOMPARE(styles.color(), color);
        QCOMPARE(int(styles.horizontalAlignment()), align);
        QCOMPARE(styles.verticalAlignment(), Qt::AlignVCenter);
        QCOMPARE(int(styles.direction()), direction);

        // The same values must come out by the second route, the formats used for a text document,
        // or an item and a document would show one record differently.
        const QTextCharFormat chars = styles.charFormat();
        QCOMPARE(chars.font().families().value(0), family);
        QCOMPARE(chars.font().pixelSize(), pixelSize);
        QCOMPARE(chars.font().bold(), bold);
        QCOMPARE(chars.font().italic(), italic);
        QCOMPARE(chars.font().underline(), underline);
        QCOMPARE(chars.foreground().color(), color);
        const QTextBlockFormat block = styles.blockFormat();
        // AlignAbsolute stops Qt from mirroring left and right in an rtl block. It is masked off
        // here so that AlignRight with the flag still equals the plain AlignRight of the row;
        // fillDocument() checks the flag itself.
        QCOMPARE(int(block.alignment() & ~Qt::AlignAbsolute), align);
        QCOMPARE(int(block.layoutDirection()), direction);
    }

    void familyList()
    {
        TextStyles styles;
        // The five pieces between commas become three families: blanks and quotes are stripped,
        // _sans and _typewriter turn into generic names, the second Tahoma is dropped as a
        // duplicate, and so is the empty piece after the last comma.
        styles.setStyle(QStringLiteral("fontFamily"), QStringLiteral(" \"Tahoma\" , _sans,_typewriter,Tahoma,"));
        QCOMPARE(styles.font().families(), (QStringList{"Tahoma", "sans-serif", "monospace"}));
    }

    void quickItems_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("skin");
        // The skin is the file under test; the type names the bare Qt Quick element built later
        // for comparison.
        QTest::newRow("Text") << "Text" << "StyledText.qml";
        QTest::newRow("TextEdit") << "TextEdit" << "StyledTextEdit.qml";
    }
    // One call styles the skin's item through its text style and shows the
    // text as plain text.
    void quickItems()
    {
        QFETCH(QString, type);
        QFETCH(QString, skin);
        const TextStyles styles = TextStyles::fromFormat(format(
            R"({"fontFamily":"Verdana","fontSize":18,"fontWeight":"bold","textColor":255,"textAlign":"right"})"));
        // Declared before the item, so it is destroyed after it: the item holds a pointer to this
        // style for as long as it lives.
        TextDisplayStyle style;
        std::unique_ptr<QQuickItem> item(createStyled(skin, &style));
        QVERIFY(item);
        styles.showPlainText(style, QStringLiteral("<b>x</b>"));
        QCOMPARE(item->property("textFormat").toInt(), int(Qt::PlainText));
        QCOMPARE(item->property("text").toString(), QStringLiteral("<b>x</b>"));
        const QFont font = item->property("font").value<QFont>();
        QCOMPARE(font.families().value(0), QStringLiteral("Verdana"));
        QCOMPARE(font.pixelSize(), 18);
        QVERIFY(font.bold());
        QCOMPARE(item->property("color").value<QColor>(), QColor(Qt::blue));
        QCOMPARE(item->property("horizontalAlignment").toInt(), int(Qt::AlignRight));
        // The record names no vertical alignment, so the middle comes from the styles' own
        // default.
        QCOMPARE(item->property("verticalAlignment").toInt(), int(Qt::AlignVCenter));

        // The tags are shown, not read: far wider than the one letter
        // that a reader of markup would show.
        std::unique_ptr<QQuickItem> styled(create(type, QStringLiteral("textFormat: Text.RichText")));
        // With the same font on both items, the widths differ only by what is drawn: eight
        // characters against a single x.
        styled->setProperty("font", font);
        styled->setProperty("text", QStringLiteral("<b>x</b>"));
        QVERIFY(item->implicitWidth() > 3 * styled->implicitWidth());
        // Only TextEdit exposes its document, where the tags can be found as ordinary characters.
        if (type == u"TextEdit") {
            auto *doc = item->property("textDocument").value<QQuickTextDocument *>();
            QCOMPARE(doc->textDocument()->toPlainText(), QStringLiteral("<b>x</b>"));
        }
    }

    void displayText_data()
    {
        QTest::addColumn<QString>("direction");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("ltr latin unchanged") << "ltr" << "abc" << "abc";
        QTest::newRow("rtl hebrew unchanged") << "rtl" << HEBREW << HEBREW;
        // A paragraph takes its direction from its first strong character. Latin letters would
        // make this one ltr, so an RLM goes in front and becomes that first character.
        QTest::newRow("rtl latin marked") << "rtl" << "abc" << QString(RLM + QStringLiteral("abc"));
        QTest::newRow("ltr hebrew marked") << "ltr" << HEBREW << QString(LRM + HEBREW);
        // Each line is judged on its own: "abc" gets the mark, the Hebrew line is rtl already, and
        // "12:30" has no strong letter to pull it the wrong way.
        QTest::newRow("only the paragraphs that need it")
            << "rtl" << QString("abc\n" + HEBREW + "\n12:30") << QString(QString(RLM) + "abc\n" + HEBREW + "\n12:30");
        QTest::newRow("no strong character") << "rtl" << " 12:30 " << " 12:30 ";
    }
    void displayText()
    {
        QFETCH(QString, direction);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        TextStyles styles;
        styles.setStyle(QStringLiteral("direction"), direction);
        QCOMPARE(styles.displayText(text), expected);
    }

    void fillDocument()
    {
        // 65280 is 0x00FF00, the green expected of each fragment below.
        const TextStyles styles = TextStyles::fromFormat(format(R"({"textDirection":"rtl","textColor":65280})"));
        QTextDocument doc;
        doc.setPlainText(QStringLiteral("old"));
        // A CR LF pair counts as one paragraph break and a lone CR as another. U+FDD0 and U+FFFC
        // have to be dropped, since QTextDocument uses them internally for frames and embedded
        // objects.
        styles.fillDocument(doc, QStringLiteral("<b>x</b>\r\nsecond\rthird\uFDD0\uFFFC"));
        QStringList texts;
        for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
            texts.append(b.text());
            // Checked for each block, so formatting only the first paragraph would fail. The
            // absolute flag keeps left at the left edge in spite of the rtl direction.
            QCOMPARE(b.blockFormat().layoutDirection(), Qt::RightToLeft);
            QCOMPARE(b.blockFormat().alignment(), Qt::AlignLeft | Qt::AlignAbsolute);
            QCOMPARE(b.charFormat().font().pixelSize(), 36);
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                // A bold fragment would mean that the <b> tag had been read as markup.
                QVERIFY(!it.fragment().charFormat().font().bold());
                QCOMPARE(it.fragment().charFormat().foreground().color(), QColor(Qt::green));
            }
        }
        // Also proves that "old" is gone: filling replaces the content and does not append to it.
        QCOMPARE(texts, (QStringList{"<b>x</b>", "second", "third"}));
    }

private:
    // An item of the skin file beside the text styles, bound to the style.
    QQuickItem *createStyled(const QString &file, TextDisplayStyle *style)
    {
        // The component may go at the end of this method; the object it created lives on. That
        // object has no parent, so the caller owns it, and quickItems() puts it into a unique_ptr.
        QQmlComponent component(m_engine.get(), tolmaren::platform::SkinnableComponent::moduleUrl(
                                                    QStringLiteral("creative/player/content/element/view/components/textflow/") + file));
        // Initial properties are set before creation completes, so bindings that read textStyle
        // find it in place. A load error or a root that is no item gives null, with the
        // component's errors printed.
        auto *item = qobject_cast<QQuickItem *>(
            component.createWithInitialProperties({{QStringLiteral("textStyle"), QVariant::fromValue(style)}}));
        if (!item)
            qWarning() << component.errors();
        return item;
    }

    // Builds an item from inline QML, with `extra` as the body of the element. Ownership and
    // failure work as in createStyled().
    QQuickItem *create(const QString &type, const QString &extra)
    {
        QQmlComponent component(m_engine.get());
        component.setData(("import QtQuick\n" + type + " { " + extra + " }").toUtf8(), QUrl());
        auto *item = qobject_cast<QQuickItem *>(component.create());
        if (!item)
            qWarning() << component.errors();
        return item;
    }

    std::unique_ptr<QQmlEngine> m_engine;
};

TOLMAREN_TEST_MAIN(TestTextStyles)
#include "tst_textstyles.moc"

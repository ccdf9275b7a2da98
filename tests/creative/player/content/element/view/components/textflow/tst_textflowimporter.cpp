/*
 * Feeds TextFlow markup to TextFlowImporter and inspects the QTextDocument it fills. The tests
 * read the result back as blocks, fragments, lists and, once, as painted pixels. They cover how
 * attributes pass from flow to paragraph to run, how white space collapses, and what is ignored,
 * dropped or refused. An import replaces what the document held, and a refused one leaves it empty
 * and gives the reason in the result.
 */
#include "creative/player/content/element/view/components/textflow/TextFlowImporter.h"
#include "support/TestMain.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextList>

using tolmaren::creative::player::content::element::view::components::TextFlowImporter;

namespace {

const QString FLOW_OPEN = QStringLiteral("<TextFlow xmlns=\"http://ns.adobe.com/textLayout/2008\">");
const QString FLOW_CLOSE = QStringLiteral("</TextFlow>");
// QTextDocument keeps a line break within a block as this character, so expected texts contain it
// where the markup has a br.
constexpr QChar LS(QChar::LineSeparator);

QString fixture(const QString &name)
{
    // The folder comes from the environment. A fixture that can not be read ends the whole run,
    // since comparing against an empty string would only hide the cause.
    QFile f(qEnvironmentVariable("TOLMAREN_FIXTURES") + QStringLiteral("/textflow/") + name);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return QString::fromUtf8(f.readAll());
}

// Wraps the body in a flow without attributes, so whatever formatting a test finds comes from the
// body or the importer's defaults.
QString flow(const QString &body)
{
    return FLOW_OPEN + body + FLOW_CLOSE;
}

QStringList blockTexts(const QTextDocument &doc)
{
    QStringList texts;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        texts.append(b.text());
    return texts;
}

QTextBlock blockAt(const QTextDocument &doc, int n)
{
    // Gives an invalid block when the number is past the end, so the tests compare the block texts
    // first.
    return doc.findBlockByNumber(n);
}

// The fragment of the block that holds the text.
QTextCharFormat formatOf(const QTextBlock &block, const QString &text)
{
    // A fragment is a stretch of text with one format, and its whole text must match. Asking for
    // "para" within "pararun" therefore also checks that the format changes exactly there.
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        if (it.fragment().text() == text)
            return it.fragment().charFormat();
    }
    qWarning() << "no fragment" << text << "in" << block.text();
    return QTextCharFormat();
}

QColor rgba(const QString &name, int alpha = 255)
{
    QColor c(name);
    c.setAlpha(alpha);
    return c;
}

// Counts what the document is asked to load.
class ProbeDocument : public QTextDocument
{
public:
    // Counts from construction on, so loads during the import are included and not just those
    // while painting.
    int loads = 0;

protected:
    QVariant loadResource(int type, const QUrl &name) override
    {
        // Qt calls this hook when a document needs an outside resource such as an image. The call
        // is passed on, so the document behaves as usual.
        ++loads;
        return QTextDocument::loadResource(type, name);
    }
};

// The flow and the paragraph are two levels of their own, so the markup is depth + 2 elements
// deep. The two depth limit tests depend on this sum.
QString nested(int depth)
{
    return flow(QStringLiteral("<p>") + QStringLiteral("<span>").repeated(depth) + QStringLiteral("x")
                + QStringLiteral("</span>").repeated(depth) + QStringLiteral("</p>"));
}

} // namespace

class TestTextFlowImporter : public QObject
{
    Q_OBJECT
private slots:
    void inheritance()
    {
        QTextDocument doc;
        const auto result = TextFlowImporter::importToDocument(fixture(QStringLiteral("inheritance.xml")), doc);
        QVERIFY2(result.imported, qPrintable(result.error));
        // Vertical alignment has no place in a QTextDocument, so it comes back in the result for
        // the caller to apply.
        QCOMPARE(result.verticalAlignment, Qt::AlignVCenter);
        QCOMPARE(blockTexts(doc), (QStringList{"flow", "pararun", "div text"}));

        // From the flow alone.
        const QTextBlock first = blockAt(doc, 0);
        QCOMPARE(first.blockFormat().alignment(), Qt::AlignHCenter);
        QCOMPARE(first.blockFormat().bottomMargin(), 6.0);
        // Without a line height in force the block keeps Qt's natural spacing; the next two blocks
        // show a percentage and a fixed height.
        QCOMPARE(first.blockFormat().lineHeightType(), int(QTextBlockFormat::SingleHeight));
        const QTextCharFormat flowRun = formatOf(first, "flow");
        QCOMPARE(flowRun.fontFamilies().toStringList(), QStringList{"Georgia"});
        QCOMPARE(flowRun.font().pixelSize(), 20);
        QCOMPARE(flowRun.foreground().color(), rgba("#112233"));
        QVERIFY(!flowRun.font().bold());

        // The paragraph overrides the flow, the run the paragraph.
        const QTextBlock second = blockAt(doc, 1);
        const QTextBlockFormat para = second.blockFormat();
        // AlignAbsolute ties the side to the page. Without it Qt swaps left and right in a
        // right-to-left paragraph.
        QCOMPARE(para.alignment(), Qt::AlignRight | Qt::AlignAbsolute);
        QCOMPARE(para.textIndent(), 15.0);
        QCOMPARE(para.leftMargin(), 10.0);
        QCOMPARE(para.rightMargin(), 5.0);
        QCOMPARE(para.topMargin(), 8.0);
        // Still the 6 that the first block got from the flow, as the paragraph replaces just what
        // it sets itself.
        QCOMPARE(para.bottomMargin(), 6.0);
        QCOMPARE(para.lineHeightType(), int(QTextBlockFormat::ProportionalHeight));
        // For a proportional height the value is a percentage, here 1.25 times the natural height.
        QCOMPARE(para.lineHeight(), 125.0);
        const QTextCharFormat paraRun = formatOf(second, "para");
        QCOMPARE(paraRun.font().pixelSize(), 30);
        QCOMPARE(paraRun.foreground().color(), rgba("#445566"));
        QCOMPARE(paraRun.fontFamilies().toStringList(), QStringList{"Georgia"});
        // The background belongs to the run beside this text and must not spread to it.
        QCOMPARE(paraRun.background().style(), Qt::NoBrush);
        const QTextCharFormat run = formatOf(second, "run");
        QCOMPARE(run.font().pixelSize(), 14);
        // Half opacity becomes 128 of 255, and it applies to the text colour but not to the
        // background.
        QCOMPARE(run.foreground().color(), rgba("#FF0000", 128));
        QCOMPARE(run.background().color(), rgba("#00FF00"));
        QVERIFY(run.font().bold());
        QVERIFY(run.font().italic());
        QVERIFY(run.font().underline());
        QVERIFY(run.font().strikeOut());
        QCOMPARE(run.fontFamilies().toStringList(), QStringList{"Georgia"});

        // A group passes its attributes to its paragraphs; "end" and the
        // start indent follow the direction.
        const QTextBlock third = blockAt(doc, 2);
        QCOMPARE(third.blockFormat().layoutDirection(), Qt::RightToLeft);
        // In right-to-left text the end is the left side and the start the right, so the indent of
        // 12 is found in the right margin.
        QCOMPARE(third.blockFormat().alignment(), Qt::AlignLeft | Qt::AlignAbsolute);
        QCOMPARE(third.blockFormat().rightMargin(), 12.0);
        QCOMPARE(third.blockFormat().leftMargin(), 0.0);
        QCOMPARE(third.blockFormat().lineHeightType(), int(QTextBlockFormat::FixedHeight));
        QCOMPARE(third.blockFormat().lineHeight(), 24.0);
        QVERIFY(!formatOf(third, "div").font().italic());
        // The space is part of the second fragment: it takes the format of the run in which it was
        // written.
        QVERIFY(formatOf(third, " text").font().italic());
        QCOMPARE(formatOf(third, " text").font().pixelSize(), 20);
    }

    // One attribute on a run inside a flow that sets a background; the run's
    // format property against what it should hold.
    void characterAttribute_data()
    {
        QTest::addColumn<QString>("attribute");
        QTest::addColumn<int>("property");
        QTest::addColumn<QVariant>("expected");
        const int fg = QTextFormat::ForegroundBrush;
        const int bg = QTextFormat::BackgroundBrush;
        const int size = QTextFormat::FontPixelSize;
        const int weight = QTextFormat::FontWeight;
        // The colour a run has when nothing sets one. Together with size 12 and normal weight it
        // is what the rows of ignored values expect.
        const QVariant black = QBrush(QColor(Qt::black));
        QTest::newRow("0x colour") << "color=\"0x00ff00\"" << fg << QVariant(QBrush(QColor("#00FF00")));
        QTest::newRow("named colour ignored") << "color=\"red\"" << fg << black;
        QTest::newRow("colour of nine digits ignored") << "color=\"#123456789\"" << fg << black;
        // Of eight digits the first two are dropped: 80FF0000 gives an opaque FF0000. Opacity is
        // set by textAlpha alone.
        QTest::newRow("colour with alpha digits") << "color=\"#80FF0000\"" << fg << QVariant(QBrush(QColor("#FF0000")));
        // 0.5 of 255 is 127.5, rounded to 128.
        QTest::newRow("half transparent") << "textAlpha=\"0.5\"" << fg << QVariant(QBrush(rgba("black", 128)));
        QTest::newRow("alpha out of range ignored") << "textAlpha=\"2\"" << fg << black;
        QTest::newRow("size rounded") << "fontSize=\"12.6\"" << size << QVariant(13);
        QTest::newRow("size 0 ignored") << "fontSize=\"0\"" << size << QVariant(12);
        // One above the largest size accepted, 720.
        QTest::newRow("size over 720 ignored") << "fontSize=\"721\"" << size << QVariant(12);
        QTest::newRow("size not a number ignored") << "fontSize=\"big\"" << size << QVariant(12);
        // Qt's own number parsing accepts "inf", so a successful conversion is not enough to
        // accept a size.
        QTest::newRow("size infinite ignored") << "fontSize=\"inf\"" << size << QVariant(12);
        QTest::newRow("bold") << "fontWeight=\"bold\"" << weight << QVariant(int(QFont::Bold));
        QTest::newRow("unknown weight ignored") << "fontWeight=\"heavy\"" << weight << QVariant(int(QFont::Normal));
        // The flow is blue, so this run has to undo an inherited value. The invalid QVariant means
        // that the property is not set at all, rather than set to a see-through brush.
        QTest::newRow("transparent clears the background") << "backgroundColor=\"transparent\"" << bg << QVariant();
        QTest::newRow("background") << "backgroundColor=\"#00FF00\"" << bg << QVariant(QBrush(QColor("#00FF00")));
        // The quotes around a name go, and a device font loses its leading underscore.
        QTest::newRow("family list and device font")
            << "fontFamily=\"'Times New Roman', _serif\"" << int(QTextFormat::FontFamilies)
            << QVariant(QStringList{"Times New Roman", "serif"});
        // Size 12 means here that nothing changed; the attributes themselves have no property to
        // compare.
        QTest::newRow("unknown attribute ignored") << "kerning=\"on\" trackingRight=\"5\"" << size << QVariant(12);
        QTest::newRow("paragraph attribute on a run ignored") << "textAlign=\"right\"" << size << QVariant(12);
        // The local name is one the importer knows, so this fails if attributes are matched
        // without their namespace.
        QTest::newRow("attribute of another namespace ignored")
            << "xmlns:x=\"urn:x\" x:fontSize=\"40\"" << size << QVariant(12);
    }
    void characterAttribute()
    {
        QFETCH(QString, attribute);
        QFETCH(int, property);
        QFETCH(QVariant, expected);
        QTextDocument doc;
        // The attribute is pasted in as written, quotes included, which lets one row carry several
        // attributes or a namespace declaration.
        const QString markup = QStringLiteral(
            "<TextFlow xmlns=\"http://ns.adobe.com/textLayout/2008\" backgroundColor=\"#0000FF\">"
            "<p><span %1>x</span></p></TextFlow>").arg(attribute);
        const auto result = TextFlowImporter::importToDocument(markup, doc);
        QVERIFY2(result.imported, qPrintable(result.error));
        const QTextCharFormat f = formatOf(doc.begin(), "x");
        // fontFamilies() returns a QVariant, so both sides are turned into string lists before
        // they are compared.
        if (property == QTextFormat::FontFamilies)
            QCOMPARE(f.fontFamilies().toStringList(), expected.toStringList());
        else
            QCOMPARE(f.property(property), expected);
        // Checked for every row, but meant for textAlign on a run: the paragraph must keep its
        // default alignment.
        QCOMPARE(doc.begin().blockFormat().alignment(), Qt::AlignLeft | Qt::AlignAbsolute);
    }

    void whiteSpace_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QStringList>("blocks");
        // Spaces, tabs and newlines shrink to one space between words and vanish at both ends of
        // the paragraph.
        QTest::newRow("within a run") << "<p><span>  a \n\t b  </span></p>" << QStringList{"a b"};
        // Collapsing looks across run borders: the space ending the first run and the one opening
        // the second make a single one.
        QTest::newRow("across runs") << "<p><span>a </span><span> b</span> </p>" << QStringList{"a b"};
        QTest::newRow("between runs") << "<p>\n  <span>a</span>\n  <span>b</span>\n</p>" << QStringList{"a b"};
        // White space outside a paragraph opens no block, unlike the loose text further down.
        QTest::newRow("between paragraphs") << "\n <p>a</p>\n\n <p> b </p> \n" << QStringList{"a", "b"};
        // A paragraph of nothing but spaces is as empty as one without content, yet both keep
        // their block.
        QTest::newRow("empty paragraph kept") << "<p>a</p><p/><p>  </p><p>b</p>" << QStringList{"a", "", "", "b"};
        QTest::newRow("no-break spaces kept") << "<p>a&#160;&#160;b</p>" << QStringList{"a\u00A0\u00A0b"};
        // Spaces on either side of a line break go, as they would at the edges of a line.
        QTest::newRow("line break") << "<p>a <br/> b</p>" << QStringList{QStringLiteral("a%1b").arg(LS)};
        QTest::newRow("line break at the start") << "<p><br/>b<br/></p>" << QStringList{QString(LS) + "b" + LS};
        // A tab does not swallow its neighbours: the spaces around the second one stay.
        QTest::newRow("tab") << "<p>a<tab/>b <tab/> c</p>" << QStringList{"a\tb \t c"};
        QTest::newRow("unicode line separator kept") << "<p>a \u2028 b</p>" << QStringList{QStringLiteral("a%1b").arg(LS)};
        // QTextDocument ends a block at this character, so it is turned into a line separator to
        // keep one paragraph in one block.
        QTest::newRow("paragraph separator stays in its paragraph")
            << "<p>a\u2029b</p>" << QStringList{QStringLiteral("a%1b").arg(LS)};
        // The carriage return and newline give one line separator, not two, while the tab and the
        // last space stay. The second paragraph collapses again, as the attribute belongs to its
        // sibling.
        QTest::newRow("preserved in a paragraph")
            << "<p whiteSpaceCollapse=\"preserve\"><span>a  b\r\n\tc </span></p><p> d  e </p>"
            << QStringList{QStringLiteral("a  b%1\tc ").arg(LS), "d e"};
        // The collapsed text gives "a " and " c", the preserved run " b  ". Joined, that is two
        // spaces before the b and three after it, because spaces do not merge across a preserved
        // border.
        QTest::newRow("preserved run in a collapsed paragraph")
            << "<p> a  <span whiteSpaceCollapse=\"preserve\"> b  </span>  c </p>" << QStringList{"a  b   c"};
        // The bare text and the run after it share one paragraph, which the p element ends. Text
        // behind that p opens another.
        QTest::newRow("loose text opens a paragraph")
            << "text <span fontWeight=\"bold\">x</span><p>y</p>tail" << QStringList{"text x", "y", "tail"};
        // A div inside a paragraph splits it into the text before, within and after. Nested groups
        // without text of their own add no blocks, so d stands alone.
        QTest::newRow("groups end paragraphs")
            << "<p>a<div>b</div>c</p><div><div>d</div></div>" << QStringList{"a", "b", "c", "d"};
        QTest::newRow("line break outside a paragraph") << "<br/>" << QStringList{QString(LS)};
        // A QTextDocument is never without a block, so an empty flow reads as one empty text.
        QTest::newRow("empty flow") << "" << QStringList{""};
    }
    void whiteSpace()
    {
        QFETCH(QString, body);
        QFETCH(QStringList, blocks);
        QTextDocument doc;
        const auto result = TextFlowImporter::importToDocument(flow(body), doc);
        QVERIFY2(result.imported, qPrintable(result.error));
        // None of the rows sets a vertical alignment, so this is the default.
        QCOMPARE(result.verticalAlignment, Qt::AlignTop);
        QCOMPARE(blockTexts(doc), blocks);
    }

    void preservedFlow()
    {
        QTextDocument doc;
        const QString markup = QStringLiteral(
            "<TextFlow xmlns=\"http://ns.adobe.com/textLayout/2008\" whiteSpaceCollapse=\"preserve\">"
            "<p><span>  two  spaces</span></p></TextFlow>");
        // The setting is inherited from the flow through the paragraph to the run, where even the
        // leading spaces survive.
        QVERIFY(TextFlowImporter::importToDocument(markup, doc).imported);
        QCOMPARE(blockTexts(doc), QStringList{"  two  spaces"});
    }

    void lineBreakTakesRunFormat()
    {
        QTextDocument doc;
        QVERIFY(TextFlowImporter::importToDocument(flow("<p>a<span fontSize=\"40\"><br/></span>b</p>"), doc).imported);
        QCOMPARE(doc.blockCount(), 1);
        // The break has a fragment to itself because its size differs from the letters around it.
        // Its format matters, since it counts towards the height of the line.
        QCOMPARE(formatOf(doc.begin(), QString(LS)).font().pixelSize(), 40);
    }

    void linksAndImages()
    {
        ProbeDocument doc;
        const auto result = TextFlowImporter::importToDocument(fixture(QStringLiteral("links.xml")), doc);
        QVERIFY2(result.imported, qPrintable(result.error));
        QCOMPARE(blockTexts(doc), QStringList{"Visit our site now."});
        const QTextCharFormat link = formatOf(doc.begin(), "our site");
        // The link's words remain as formatted text, but no target is kept that a view could open.
        QVERIFY(!link.isAnchor());
        QVERIFY(link.anchorHref().isEmpty());
        QCOMPARE(link.foreground().color(), QColor("#0000FF"));
        // Qt stands this character in the text for each inline object, so its absence shows that
        // no image was inserted.
        QVERIFY(!doc.toPlainText().contains(QChar::ObjectReplacementCharacter));

        // Laying out and drawing asks for nothing.
        QImage image(300, 60, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        // Qt may put off loading until layout or painting, so the document is drawn before the
        // loads are counted.
        doc.drawContents(&painter);
        painter.end();
        QCOMPARE(doc.loads, 0);
        // Goes through the document's whole format table, which would also show an image format
        // that the text does not use.
        for (const QTextFormat &f : doc.allFormats())
            QVERIFY(!f.isImageFormat());
    }

    void lists()
    {
        QTextDocument doc;
        const auto result = TextFlowImporter::importToDocument(fixture(QStringLiteral("lists.xml")), doc);
        QVERIFY2(result.imported, qPrintable(result.error));
        QCOMPARE(blockTexts(doc), (QStringList{"one", "two", "two more", "two a", "two b", "three", "", "bullet"}));

        QTextList *numbered = blockAt(doc, 0).textList();
        QVERIFY(numbered);
        QCOMPARE(numbered->format().style(), QTextListFormat::ListDecimal);
        QCOMPARE(numbered->format().indent(), 1);
        // "one", "two", "three" and the empty item. Second paragraphs and inner items are not
        // members of this list.
        QCOMPARE(numbered->count(), 4);
        QCOMPARE(numbered->itemText(blockAt(doc, 1)), QStringLiteral("2."));
        // Three blocks lie between the second item and this one without disturbing the numbering.
        QCOMPARE(numbered->itemText(blockAt(doc, 5)), QStringLiteral("3."));
        QCOMPARE(blockAt(doc, 6).textList(), numbered);

        // A second paragraph of an item has no marker but lines up with it.
        QVERIFY(!blockAt(doc, 2).textList());
        QCOMPARE(blockAt(doc, 2).blockFormat().indent(), 1);

        QTextList *inner = blockAt(doc, 3).textList();
        // A nested list is a QTextList of its own, one indent deeper, with numbering that starts
        // afresh.
        QVERIFY(inner && inner != numbered);
        QCOMPARE(inner->format().style(), QTextListFormat::ListLowerAlpha);
        QCOMPARE(inner->format().indent(), 2);
        QCOMPARE(inner->itemText(blockAt(doc, 4)), QStringLiteral("b."));

        QTextList *bullets = blockAt(doc, 7).textList();
        // A following list must not join the earlier one, or its bullet would count as a further
        // numbered item.
        QVERIFY(bullets && bullets != numbered);
        QCOMPARE(bullets->format().style(), QTextListFormat::ListDisc);
        QCOMPARE(bullets->count(), 1);
    }

    void listStyles_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("style");
        QTest::newRow("none") << "none" << int(QTextListFormat::ListStyleUndefined);
        QTest::newRow("square") << "square" << int(QTextListFormat::ListSquare);
        QTest::newRow("upper roman") << "upperRoman" << int(QTextListFormat::ListUpperRoman);
        // Bullet shapes that Qt does not have fall back to a disc.
        QTest::newRow("other bullet") << "diamond" << int(QTextListFormat::ListDisc);
        // An unknown type is as good as none, so the outer list's circle shows through.
        QTest::newRow("unknown ignored") << "zigzag" << int(QTextListFormat::ListCircle);
    }
    void listStyles()
    {
        QFETCH(QString, type);
        QFETCH(int, style);
        // The outer list's style passes down to a list that sets none of its own.
        QTextDocument doc;
        const QString body = QStringLiteral("<list listStyleType=\"circle\"><li><list listStyleType=\"%1\">"
                                            "<li>x</li></list></li></list>").arg(type);
        QVERIFY(TextFlowImporter::importToDocument(flow(body), doc).imported);
        // The outer item holds nothing but the inner list, so it adds no empty block before the x.
        QCOMPARE(doc.blockCount(), 1);
        QTextBlock x = doc.lastBlock();
        QCOMPARE(x.text(), QStringLiteral("x"));
        QVERIFY(x.textList());
        QCOMPARE(int(x.textList()->format().style()), style);
    }

    void refused_data()
    {
        QTest::addColumn<QString>("markup");
        QTest::addColumn<QString>("error");
        // Any document type is refused outright, so neither fixture gets as far as having an
        // entity resolved.
        QTest::newRow("entity bomb") << fixture(QStringLiteral("entity-bomb.xml")) << "document type";
        QTest::newRow("external entity") << fixture(QStringLiteral("external-entity.xml")) << "document type";
        QTest::newRow("undeclared entity") << flow("<p>&secret;</p>") << "XML error";
        QTest::newRow("not XML") << QStringLiteral("Hello <b>world") << "XML error";
        QTest::newRow("unclosed") << QString(FLOW_OPEN + "<p>a</p>") << "XML error";
        QTest::newRow("empty") << QString() << "XML error";
        QTest::newRow("HTML root") << QStringLiteral("<html><p>x</p></html>") << "not TextFlow";
        // The local name is right, so this passes only if the root is checked together with its
        // namespace.
        QTest::newRow("TextFlow of another namespace")
            << QStringLiteral("<x:TextFlow xmlns:x=\"urn:x\"><p>x</p></x:TextFlow>") << "not TextFlow";
        QTest::newRow("undeclared prefix") << flow("<p><x:span>a</x:span></p>") << "XML error";
        // MAX_DEPTH - 1 spans plus the flow and the paragraph make MAX_DEPTH + 1 levels.
        QTest::newRow("one level too deep") << nested(TextFlowImporter::MAX_DEPTH - 1) << "nested deeper";
        // Far beyond the limit: the importer has to give up on the way down, not after building
        // the whole tree.
        QTest::newRow("huge nesting") << nested(200000) << "nested deeper";
    }
    void refused()
    {
        QFETCH(QString, markup);
        QFETCH(QString, error);
        QTextDocument doc;
        // Old content makes the last check meaningful: a refused import must clear the document,
        // not just leave it alone.
        doc.setPlainText(QStringLiteral("before"));
        const auto result = TextFlowImporter::importToDocument(markup, doc);
        QVERIFY(!result.imported);
        // The row holds part of the message, as the rest may come from the XML parser.
        QVERIFY2(result.error.contains(error), qPrintable(result.error));
        QVERIFY(doc.isEmpty());
    }

    void deepestAccepted()
    {
        QTextDocument doc;
        // MAX_DEPTH - 2 spans plus the flow and the paragraph are exactly MAX_DEPTH levels, one
        // fewer than the refused row.
        const auto result = TextFlowImporter::importToDocument(nested(TextFlowImporter::MAX_DEPTH - 2), doc);
        QVERIFY2(result.imported, qPrintable(result.error));
        QCOMPARE(doc.toPlainText(), QStringLiteral("x"));
        // An image's contents are never looked at, however deep.
        QVERIFY(TextFlowImporter::importToDocument(
                    flow("<p>a<img>" + QStringLiteral("<g>").repeated(1000) + QStringLiteral("</g>").repeated(1000)
                         + "</img></p>"), doc).imported);
        QCOMPARE(doc.toPlainText(), QStringLiteral("a"));
    }

    void textStaysText()
    {
        QTextDocument doc;
        const auto result = TextFlowImporter::importToDocument(fixture(QStringLiteral("escaped.xml")), doc);
        QVERIFY2(result.imported, qPrintable(result.error));
        // Escaped angle brackets are shown as characters. Elements the importer does not know lose
        // their tags but keep their text.
        QCOMPARE(blockTexts(doc), (QStringList{QStringLiteral("<b>bold</b> & <i>x</i> \u263A"), "alert(1)big!"}));
        const QTextBlock first = doc.begin();
        for (auto it = first.begin(); !it.atEnd(); ++it) {
            // Passing the text on to Qt as HTML would make it bold or italic, so every fragment is
            // checked.
            QVERIFY(!it.fragment().charFormat().font().bold());
            QVERIFY(!it.fragment().charFormat().font().italic());
        }
        // Unknown elements, ours or another namespace's, show their text in
        // their parent's format, whatever attributes they carry.
        const QTextCharFormat f = formatOf(first.next(), "alert(1)big!");
        // 16 comes from the surrounding markup; a run without any size gets 12.
        QCOMPARE(f.font().pixelSize(), 16);
        QCOMPARE(f.foreground().color(), QColor(Qt::black));
    }

    void documentCharactersDropped()
    {
        QTextDocument doc;
        // QTextDocument marks the start and end of a frame with U+FDD0 and U+FDD1, and an inline
        // object with U+FFFC. Inserted as text, they could be taken for structure.
        QVERIFY(TextFlowImporter::importToDocument(flow("<p>a&#xFDD0;b&#xFFFC;c&#xFDD1;</p>"), doc).imported);
        QCOMPARE(blockTexts(doc), QStringList{"abc"});
        // No frame has come from the markers, and the letters around them have closed up.
        QCOMPARE(doc.rootFrame()->childFrames().size(), 0);
    }

    void importReplacesContent()
    {
        QTextDocument doc;
        QVERIFY(TextFlowImporter::importToDocument(flow("<list><li>a</li></list>"), doc).imported);
        QVERIFY(TextFlowImporter::importToDocument(flow("<p>b</p>"), doc).imported);
        QCOMPARE(blockTexts(doc), QStringList{"b"});
        // Clearing the text is not enough: the block that remains could otherwise still belong to
        // the list of the first import.
        QVERIFY(!doc.begin().textList());
    }

    // The rendered document: the coloured run and its background where the
    // text stands, the rest of the paper untouched.
    void renders()
    {
        QTextDocument doc;
        // Without the default margin the first letter begins at the left edge, which the pixel
        // columns below count on.
        doc.setDocumentMargin(0);
        const QString markup = flow(QStringLiteral(
            "<p fontSize=\"40\" color=\"#FF0000\"><span backgroundColor=\"#0000FF\">MM</span>MMMM</p>"));
        QVERIFY(TextFlowImporter::importToDocument(markup, doc).imported);
        QImage image(400, 80, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        doc.drawContents(&painter);
        painter.end();

        // Counts matching pixels over the full height of the image, from column x0 up to but not
        // including x1.
        auto count = [&](int x0, int x1, auto match) {
            int n = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = x0; x < x1; ++x)
                    n += match(QColor(image.pixel(x, y))) ? 1 : 0;
            return n;
        };
        // The limits leave room for smoothed glyph edges, whose mixed colours match none of the
        // three tests.
        auto blue = [](QColor c) { return c.blue() > 200 && c.red() < 60 && c.green() < 60; };
        auto red = [](QColor c) { return c.red() > 200 && c.green() < 60 && c.blue() < 60; };
        auto white = [](QColor c) { return c.red() > 250 && c.green() > 250 && c.blue() > 250; };
        const int lineHeight = int(doc.size().height());
        // One line of 40 pixel text: below 80 it fits the image and has not wrapped into a second
        // line.
        QVERIFY(lineHeight > 30 && lineHeight < 80);
        QVERIFY(count(0, 20, blue) > 200);           // background behind the first run
        // The first two letters must have ended before column 100, so that this strip holds
        // nothing but the plain run.
        QVERIFY(count(100, 200, red) > 200);         // glyphs of the second run
        QCOMPARE(count(100, 200, blue), 0);          // no background there
        // 20 columns of 80 rows, 1600 pixels, and every one must be white. The six letters
        // therefore have to end before column 380.
        QCOMPARE(count(380, 400, white), 20 * 80);   // beyond the text
    }
};

// Supplies main() for this test; the moc output has to be included below because the Q_OBJECT
// class lives in a source file, not in a header.
TOLMAREN_TEST_MAIN(TestTextFlowImporter)
#include "tst_textflowimporter.moc"

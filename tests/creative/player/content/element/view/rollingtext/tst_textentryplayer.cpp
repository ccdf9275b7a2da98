/*
 * Checks a view with two labels: which of title and text stands first, where the spacer goes,
 * which format reaches which label, and how a column and a row size and place them. The tests
 * write to the view through its setters and read text, font, colour and geometry back from the two
 * labels. They call runDue() on the virtual clock between the setters and a look at a label. The
 * QML engine is shared by the tests and is set once, before the first view is built.
 */
#include "creative/RecordExpect.h"
#include "creative/player/content/element/view/rollingtext/TextEntryPlayer.h"
#include "platform/ui/SkinnableComponent.h"
#include "support/OffscreenWindow.h"
#include "support/TestMain.h"
#include "support/TextGrab.h"
#include "support/VirtualClock.h"

#include <QFont>
#include <QQmlEngine>

using namespace tolmaren::creative::player::content;
using element::model::base::TextFormatData;
using element::model::rollingtext::TextEntryPlayerVO;
using element::view::rollingtext::TextEntryPlayer;
using tolmaren::platform::LayoutGroup;
using tolmaren::platform::SkinnableComponent;
using tolmaren::test::OffscreenWindow;
using tolmaren::test::VirtualClock;

namespace {
using OptText = std::optional<QString>;

// A disengaged optional stands for a field that is absent, which is not the same as an empty
// string; the rows without a title or a text rely on the difference.
std::shared_ptr<TextEntryPlayerVO> entry(const OptText &title, const OptText &text)
{
    auto e = std::make_shared<TextEntryPlayerVO>();
    e->title = title;
    e->text = text;
    return e;
}

// The colour is written as 0xRRGGBB, so 0x00ff00 is read back as QColor(0, 255, 0); the default 0
// is black.
std::shared_ptr<TextFormatData> format(double size, const char *weight = "normal", quint32 colour = 0)
{
    auto f = std::make_shared<TextFormatData>();
    f->fontSize = size;
    f->fontWeight = QString::fromLatin1(weight);
    f->textColor = colour;
    f->textAlign = QStringLiteral("left");
    return f;
}

// C++ sees the label as a bare QQuickItem, so its text is read by property name. A misspelt name
// would give an empty string and no build error.
QString textOf(QQuickItem *label)
{
    return label->property("text").toString();
}
} // namespace

class TestTextEntryPlayer : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this once before the test functions. The engine is a child of the test object,
    // so it outlives the views, which are locals or children of locals.
    void initTestCase()
    {
        auto *engine = new QQmlEngine(this);
        engine->addImportPath(QStringLiteral("qrc:/"));
        SkinnableComponent::setEngine(engine);
    }

    void labelsFollowPlacementAndDirection_data()
    {
        // The type of a column must match that of its cells and of QFETCH exactly. That is why the
        // rows wrap their strings in OptText: a bare literal would be stored as a QString and
        // rejected.
        QTest::addColumn<OptText>("placement");
        QTest::addColumn<bool>("horizontal");
        QTest::addColumn<QString>("spacer");
        QTest::addColumn<OptText>("title");
        QTest::addColumn<OptText>("text");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        // The spacer is appended to the label that stands second, whichever field that is: "x" and
        // two line breaks give "x\n\n".
        QTest::newRow("before, column") << OptText("before") << false << "\n\n" << OptText("T") << OptText("x") << "T" << "x\n\n";
        // With "after" the text leads and the title, now second, carries the three tabs.
        QTest::newRow("after, row") << OptText("after") << true << "\t\t\t" << OptText("T") << OptText("x") << "x" << "T\t\t\t";
        QTest::newRow("null shows as before") << OptText() << false << " " << OptText("T") << OptText("x") << "T" << "x ";
        // The placement is compared with its case: "After" is not "after", so the title stays
        // first.
        QTest::newRow("other shows as before") << OptText("After") << true << "\t" << OptText("T") << OptText("x") << "T" << "x\t";
        // An absent field counts as empty text, so the second label holds the spacer alone. The
        // next row shows the same for an absent title.
        QTest::newRow("no text, before") << OptText("before") << false << "\n" << OptText("T") << OptText() << "T" << "\n";
        QTest::newRow("no title, after") << OptText("after") << false << "\n" << OptText() << OptText("x") << "x" << "\n";
    }
    void labelsFollowPlacementAndDirection()
    {
        QFETCH(OptText, placement);
        QFETCH(bool, horizontal);
        QFETCH(QString, spacer);
        QFETCH(OptText, title);
        QFETCH(OptText, text);
        QFETCH(QString, first);
        QFETCH(QString, second);
        VirtualClock clock;
        TextEntryPlayer view;
        view.setSpacer(spacer);
        view.setTextEntry(entry(title, text));
        view.setIsHorizontal(horizontal);
        view.setTitlePlacement(placement);
        view.setTitleFormat(format(24, "bold"));
        view.setTextFormat(format(12));
        // Six properties are set by now, and one run brings the labels to their final state.
        clock.runDue();
        QCOMPARE(textOf(view.firstLabel()), first);
        QCOMPARE(textOf(view.secondLabel()), second);
        // The title label takes the title format, wherever it stands.
        QQuickItem *titleLabel = placement == QStringLiteral("after") ? view.secondLabel() : view.firstLabel();
        // A null placement compares unequal to "after", so that row looks at the first label. The
        // sizes 24 and 12 differ, so swapped formats would show here.
        QCOMPARE(titleLabel->property("font").value<QFont>().pixelSize(), 24);
        QVERIFY(titleLabel->property("font").value<QFont>().bold());
        // Row: side by side at their own widths; column: stacked.
        if (horizontal) {
            // The comparison is >= because a gap between the labels is allowed and an overlap is
            // not.
            QVERIFY(view.secondLabel()->x() >= view.firstLabel()->x() + view.firstLabel()->width());
            QCOMPARE(view.secondLabel()->y(), view.firstLabel()->y());
        } else {
            QVERIFY(view.secondLabel()->y() >= view.firstLabel()->y() + view.firstLabel()->height());
            QCOMPARE(view.secondLabel()->x(), view.firstLabel()->x());
        }
    }

    void aColumnWrapsAtTheEntryWidthARowDoesNot()
    {
        VirtualClock clock;
        // The window is declared before the frame, so the frame is destroyed first, while its
        // window still exists.
        OffscreenWindow window(300, 300);
        LayoutGroup frame;
        LayoutGroup::LinearLayout column;
        frame.setLayout(column);
        frame.setExplicitWidth(120);
        window.add(&frame);
        auto *view = new TextEntryPlayer(&frame);
        LayoutGroup::SizeRule rule;
        // The view takes its width from the frame: 100 percent of 120 gives the 120 expected
        // below.
        rule.percentWidth = 100;
        frame.setSizeRule(view, rule);
        view->setTextEntry(entry(QStringLiteral("Title"), QStringLiteral("many words that cannot stand on one short line")));
        view->setTitleFormat(format(16));
        view->setTextFormat(format(16));
        clock.runDue();
        QCOMPARE(view->width(), 120.0);
        QCOMPARE(view->secondLabel()->width(), 120.0);
        // Both labels use size 16, so the height of the short title serves as the height of one
        // line.
        const double oneLine = view->firstLabel()->height();
        // More than two line heights means that the text has wrapped onto at least three lines.
        QVERIFY(view->secondLabel()->height() > 2 * oneLine);
        QCOMPARE(frame.height(), view->height());

        view->setIsHorizontal(true);
        frame.setLayout(LayoutGroup::LinearLayout{LayoutGroup::Orientation::Horizontal});
        // NaN takes the explicit width away, so the frame can follow the width of its content;
        // with 120 left in place the last width check would fail.
        frame.setExplicitWidth(std::numeric_limits<double>::quiet_NaN());
        frame.setExplicitHeight(40);
        // The rule is emptied first, or the 100 percent width of the column case would stay in
        // force beside the new height.
        rule = {};
        rule.percentHeight = 100;
        frame.setSizeRule(view, rule);
        clock.runDue();
        QCOMPARE(view->height(), 40.0);
        // The view fills the 40 of the frame, but the label keeps its natural height and is not
        // stretched.
        QCOMPARE(view->secondLabel()->height(), view->secondLabel()->implicitHeight());
        // A width above 200 is out of reach for text still held to the 120 of the column case, so
        // the wrapping is gone.
        QVERIFY(view->secondLabel()->width() > 200);
        QCOMPARE(frame.width(), view->width());

        // The picture: title and text side by side.
        window.root()->window()->setColor(Qt::white);
        const QImage grab = window.grab();
        QVERIFY(tolmaren::test::grabShowsText(grab, view->firstLabel(), QStringLiteral("Title")));
    }

    void aMissingFormatKeepsTheLabelsStyle()
    {
        VirtualClock clock;
        TextEntryPlayer view;
        view.setTextEntry(entry(QStringLiteral("T"), QStringLiteral("x")));
        view.setTitleFormat(format(30, "bold", 0xff0000));
        view.setTextFormat(format(14, "normal", 0x00ff00));
        clock.runDue();
        // A null format resets nothing: size, weight and colour stay as last applied. The entry
        // changes in the same run, which proves that the labels were updated and still kept their
        // style.
        view.setTitleFormat(nullptr);
        view.setTextFormat(nullptr);
        view.setTextEntry(entry(QStringLiteral("U"), QStringLiteral("y")));
        clock.runDue();
        QCOMPARE(textOf(view.firstLabel()), QStringLiteral("U"));
        QCOMPARE(view.firstLabel()->property("font").value<QFont>().pixelSize(), 30);
        QCOMPARE(view.firstLabel()->property("color").value<QColor>(), QColor(255, 0, 0));
        QCOMPARE(view.secondLabel()->property("font").value<QFont>().pixelSize(), 14);
        QCOMPARE(view.secondLabel()->property("color").value<QColor>(), QColor(0, 255, 0));
    }

    void writesMarkTheirChanges()
    {
        VirtualClock clock;
        TextEntryPlayer view;
        // The defaults are read before anything is written: a one-blank spacer, a null placement,
        // a column and no entry.
        QCOMPARE(view.spacer(), QStringLiteral(" "));
        QCOMPARE(view.titlePlacement(), OptText());
        QVERIFY(!view.isHorizontal());
        QVERIFY(!view.textEntry());
        // Nothing set: two empty labels and the one-blank spacer.
        clock.runDue();
        // Writing null over null is allowed. The first label stays empty and the second shows the
        // spacer alone, as with an entry whose fields are absent.
        view.setTextEntry(nullptr);
        clock.runDue();
        QCOMPARE(textOf(view.firstLabel()), QString());
        QCOMPARE(textOf(view.secondLabel()), QStringLiteral(" "));
    }
};

// The Q_OBJECT class is defined in a .cpp file, so its moc output has to be included below the
// class.
TOLMAREN_TEST_MAIN(TestTextEntryPlayer)
#include "tst_textentryplayer.moc"

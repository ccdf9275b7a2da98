/*
 * Exercises CustomButton, CustomCheckBox and CustomTextInput with simulated mouse and keyboard
 * input in an offscreen window. Each test adds a control to the window, acts on it, and then
 * compares its skin state, its signals and what the skin shows. Signal spies separate changes made
 * by the user, which are announced, from changes made by code, which are not. The skin engine is
 * set once at the start, before any control is created.
 */
#include "components/CustomButton.h"
#include "components/CustomCheckBox.h"
#include "components/CustomTextInput.h"
#include "support/OffscreenWindow.h"
#include "support/TestMain.h"
#include "support/TextGrab.h"

#include <QQmlEngine>
#include <QSignalSpy>

using namespace tolmaren::components;
using tolmaren::platform::SkinnableComponent;
using tolmaren::test::OffscreenWindow;

namespace {
// The result is in scene coordinates, which is what the simulated mouse events expect.
QPoint centre(QQuickItem *item)
{
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}
// The window takes the first move as its entry; hover starts with the next.
void hoverOver(OffscreenWindow &w, QPoint p)
{
    // Starts one pixel off the target, so that the second move is a real change of position.
    QTest::mouseMove(w.window(), p - QPoint(1, 1));
    QTest::mouseMove(w.window(), p);
}
// Asks the component for a part by name, whereas findChild() on the skin searches the item tree. A
// part that the present skin state lacks comes back as null.
QQuickItem *partItem(SkinnableComponent &c, const char *name)
{
    return c.partAs<QQuickItem>(QString::fromLatin1(name));
}
} // namespace

// Controls live on the stack and are declared after their window, so they are destroyed before it.
// Keep that order in new tests.
class TestCustomControls : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        auto *engine = new QQmlEngine(this);
        engine->addImportPath(QStringLiteral("qrc:/"));
        SkinnableComponent::setEngine(engine);
    }

    // Follows one button through hover, press, release, keyboard and disabling. The click count is
    // carried along, so each step relies on the total left by the one before.
    void buttonPressAndClick()
    {
        OffscreenWindow w(240, 120);
        CustomButton b;
        b.setLabel(QStringLiteral("Play"));
        b.setPosition(QPointF(20, 20));
        b.setSize(QSizeF(140, 50));
        QSignalSpy clicked(&b, &CustomButton::clicked);
        w.add(&b);
        QVERIFY(b.skin());
        QVERIFY(b.skinError().isEmpty());
        QCOMPARE(b.skinState(), QStringLiteral("up"));
        QVERIFY(tolmaren::test::grabShowsText(w.grab(), partItem(b, "labelDisplay"), QStringLiteral("Play")));
        QVERIFY(!tolmaren::test::grabShowsText(w.grab(), partItem(b, "labelDisplay"), QStringLiteral("Stop")));

        // The button starts at (20, 20) and measures 140 by 50, so this point is (90, 45).
        const QPoint in = centre(&b);
        hoverOver(w, in);
        QCOMPARE(b.skinState(), QStringLiteral("over"));
        QTest::mousePress(w.window(), Qt::LeftButton, {}, in);
        QCOMPARE(b.skinState(), QStringLiteral("down"));
        QTest::mouseRelease(w.window(), Qt::LeftButton, {}, in);
        QCOMPARE(clicked.count(), 1);
        // The pointer has not moved since the press, so the state falls back to "over" and not to
        // "up".
        QCOMPARE(b.skinState(), QStringLiteral("over"));

        // Released away from the button: no click.
        QTest::mousePress(w.window(), Qt::LeftButton, {}, in);
        // The button ends at x 160 and y 70, so this point is well outside it.
        QTest::mouseMove(w.window(), QPoint(230, 110));
        // Leaving the button must end the pressed look even though the mouse button is still held.
        QVERIFY(b.skinState() != QStringLiteral("down"));
        QTest::mouseRelease(w.window(), Qt::LeftButton, {}, QPoint(230, 110));
        QCOMPARE(clicked.count(), 1);

        // Space clicks a focused button.
        b.forceActiveFocus();
        QTest::keyClick(w.window(), Qt::Key_Space);
        QCOMPARE(clicked.count(), 2);

        b.setEnabled(false);
        QCOMPARE(b.skinState(), QStringLiteral("disabled"));
        // The same point gave a click while the button was enabled; now the count has to stay at
        // 2.
        QTest::mouseClick(w.window(), Qt::LeftButton, {}, in);
        QCOMPARE(clicked.count(), 2);
        b.setEnabled(true);
        QVERIFY(b.skinState() != QStringLiteral("disabled"));
    }

    void buttonIconsAndSize()
    {
        OffscreenWindow w(240, 120);
        CustomButton b;
        // Inline images need no resource files. The two differ in size only, which is enough to
        // give them different addresses to compare.
        b.setIconSource(QUrl(QStringLiteral("data:image/svg+xml;utf8,<svg xmlns='http://www.w3.org/2000/svg' width='8' height='8'/>")));
        b.setIconOverSource(QUrl(QStringLiteral("data:image/svg+xml;utf8,<svg xmlns='http://www.w3.org/2000/svg' width='9' height='9'/>")));
        w.add(&b);
        QVERIFY(b.implicitWidth() >= 21 && b.implicitHeight() >= 21);
        // Takes the size the skin asks for, so that the hover below has an area to hit.
        b.setSize(QSizeF(b.implicitWidth(), b.implicitHeight()));
        QQuickItem *icon = partItem(b, "iconDisplay");
        QVERIFY(icon);
        QCOMPARE(icon->property("source").toUrl(), b.iconSource());
        hoverOver(w, centre(&b));
        QCOMPARE(icon->property("source").toUrl(), b.iconOverSource());
    }

    void checkBoxToggles()
    {
        OffscreenWindow w(240, 120);
        CustomCheckBox cb;
        cb.setLabel(QStringLiteral("Run automatically"));
        cb.setPosition(QPointF(10, 10));
        w.add(&cb);
        cb.setSize(QSizeF(cb.implicitWidth(), cb.implicitHeight()));
        QSignalSpy change(&cb, &CustomCheckBox::change);
        QQuickItem *check = partItem(cb, "checkDisplay");
        // A skin may leave the tick out or just hide it while the box is clear, so both count as
        // not shown.
        QVERIFY(!check || !check->isVisible());

        QTest::mouseClick(w.window(), Qt::LeftButton, {}, centre(&cb));
        QVERIFY(cb.selected());
        QCOMPARE(change.count(), 1);
        // The first half of the state name depends on where the pointer is, so only the ending is
        // compared.
        QVERIFY(cb.skinState().endsWith(QStringLiteral("AndSelected")));
        // Looked up again, because the part may not have existed before the click.
        QVERIFY(cb.skin()->findChild<QQuickItem *>(QStringLiteral("checkDisplay"))->isVisible());

        // Code sets the box without a change event.
        cb.setSelected(false);
        QCOMPARE(change.count(), 1);
        QVERIFY(!cb.skin()->findChild<QQuickItem *>(QStringLiteral("checkDisplay"))->isVisible());
        QVERIFY(tolmaren::test::grabShowsText(w.grab(), partItem(cb, "labelDisplay"), QStringLiteral("Run automatically")));
    }

    // The state name is "up" or "disabled", with "AndSelected" appended when the box is ticked.
    // The four rows cover both values of both flags.
    void checkBoxStates_data()
    {
        QTest::addColumn<bool>("selected");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("state");
        QTest::newRow("up") << false << true << "up";
        QTest::newRow("upAndSelected") << true << true << "upAndSelected";
        QTest::newRow("disabled") << false << false << "disabled";
        QTest::newRow("disabledAndSelected") << true << false << "disabledAndSelected";
    }
    void checkBoxStates()
    {
        QFETCH(bool, selected);
        QFETCH(bool, enabled);
        QFETCH(QString, state);
        OffscreenWindow w;
        CustomCheckBox cb;
        w.add(&cb);
        cb.setSelected(selected);
        cb.setEnabled(enabled);
        QCOMPARE(cb.skinState(), state);
        // The component computes the state and the skin has to be switched to it, so both sides
        // are compared.
        QCOMPARE(cb.skin()->state(), state);
    }

    void textInputEdits()
    {
        OffscreenWindow w(360, 80);
        CustomTextInput ti;
        ti.setPosition(QPointF(10, 10));
        // Set before the control joins the window, so the skin has to pick up a text that was
        // there first.
        ti.setText(QStringLiteral("set by code"));
        QSignalSpy change(&ti, &CustomTextInput::change);
        w.add(&ti);
        ti.setSize(QSizeF(ti.implicitWidth(), ti.implicitHeight()));
        QQuickItem *display = partItem(ti, "textDisplay");
        QVERIFY(display);
        QCOMPARE(display->property("text").toString(), QStringLiteral("set by code"));
        QVERIFY(tolmaren::test::grabShowsText(w.grab(), display, QStringLiteral("set by code")));

        ti.setText(QString());
        // Clearing the text from code is not announced, which leaves the count at 0 for the typing
        // that follows.
        QCOMPARE(change.count(), 0);
        ti.takeFocus();
        QVERIFY(ti.hasTextFocus());
        QTest::keyClick(w.window(), Qt::Key_A);
        QTest::keyClick(w.window(), Qt::Key_B);
        QCOMPARE(ti.text(), QStringLiteral("ab"));
        // Each key press is announced separately: two letters make 2, and the two deletions below
        // bring the total to 4.
        QCOMPARE(change.count(), 2);
        QTest::keyClick(w.window(), Qt::Key_Backspace);
        QTest::keyClick(w.window(), Qt::Key_Backspace);
        QCOMPARE(ti.text(), QString());
        QCOMPARE(change.count(), 4);
    }

    // The state is "disabled" or "normal", with "WithPrompt" appended when a prompt is set and the
    // text is empty. A non-empty override replaces the computed name: the last row would otherwise
    // give "normalWithPrompt".
    void textInputStates_data()
    {
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("override");
        QTest::addColumn<QString>("state");
        QTest::newRow("normal") << "" << "" << true << "" << "normal";
        QTest::newRow("prompt shown") << "Screen key" << "" << true << "" << "normalWithPrompt";
        QTest::newRow("text hides prompt") << "Screen key" << "k" << true << "" << "normal";
        QTest::newRow("disabled") << "" << "k" << false << "" << "disabled";
        QTest::newRow("disabled with prompt") << "p" << "" << false << "" << "disabledWithPrompt";
        QTest::newRow("override") << "p" << "" << true << "disabled" << "disabled";
    }
    void textInputStates()
    {
        QFETCH(QString, prompt);
        QFETCH(QString, text);
        QFETCH(bool, enabled);
        QFETCH(QString, override);
        QFETCH(QString, state);
        OffscreenWindow w(360, 80);
        CustomTextInput ti;
        w.add(&ti);
        ti.setSize(QSizeF(300, 36));
        ti.setPrompt(prompt);
        ti.setText(text);
        ti.setEnabled(enabled);
        ti.setCurrentSkinState(override);
        // Runs pending deferred deletes before parts are looked up, so that an item dropped by a
        // state change cannot linger.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(ti.skinState(), state);
        // The prompt part exists only in the prompt states.
        QCOMPARE(ti.part(QStringLiteral("promptDisplay")) != nullptr, state.endsWith(QStringLiteral("WithPrompt")));
        if (state == QLatin1String("normalWithPrompt"))
            QVERIFY(tolmaren::test::grabShowsText(w.grab(), partItem(ti, "promptDisplay"), prompt));

        // Clearing the override returns to the computed state.
        ti.setCurrentSkinState(QString());
        // Enabling the control and emptying its text leaves the prompt as the only thing that
        // decides the state.
        ti.setEnabled(true);
        ti.setText(QString());
        QCOMPARE(ti.skinState(), prompt.isEmpty() ? QStringLiteral("normal") : QStringLiteral("normalWithPrompt"));
    }

    void textInputErrorTextAndFocus()
    {
        OffscreenWindow w(360, 120);
        CustomTextInput ti;
        CustomButton other;
        other.setY(60);
        w.add(&ti);
        w.add(&other);
        ti.setSize(QSizeF(300, 36));
        // The text is read back through errorMessage(). Setting it does not put the control into
        // its error state, and errorString() stays empty.
        ti.setErrorString(QStringLiteral("too short"));
        QCOMPARE(ti.errorMessage(), QStringLiteral("too short"));
        QVERIFY(ti.errorString().isEmpty());
        QVERIFY(!ti.isError());

        // Looked up as a plain QObject, since only its opacity property is read. The name has to
        // match the one in the skin letter for letter.
        QObject *focus = ti.skin()->findChild<QObject *>(QStringLiteral("focusGruop"));
        QVERIFY(focus);
        QCOMPARE(focus->property("opacity").toReal(), 0.0);
        ti.takeFocus();
        QCOMPARE(focus->property("opacity").toReal(), 1.0);
        // Focus moves to another control rather than being cleared, which is how a user would
        // leave the field.
        other.forceActiveFocus();
        QCOMPARE(focus->property("opacity").toReal(), 0.0);
    }

    void textInputPressAndRelease()
    {
        OffscreenWindow w(360, 120);
        CustomTextInput ti;
        w.add(&ti);
        ti.setSize(QSizeF(300, 36));
        QSignalSpy begin(&ti, &CustomTextInput::touchBegin);
        QSignalSpy end(&ti, &CustomTextInput::touchEnd);
        // The field sits at the window's origin and is 300 by 36, so (50, 18) and (60, 18) are
        // both inside. Moving while pressed does not cancel the release.
        QTest::mousePress(w.window(), Qt::LeftButton, {}, QPoint(50, 18));
        QTest::mouseRelease(w.window(), Qt::LeftButton, {}, QPoint(60, 18));
        QCOMPARE(begin.count(), 1);
        QCOMPARE(end.count(), 1);
        QTest::mousePress(w.window(), Qt::LeftButton, {}, QPoint(50, 18));
        QTest::mouseMove(w.window(), QPoint(50, 100));
        // A release at y 100 is below the field, so the press is counted but no matching end
        // follows.
        QTest::mouseRelease(w.window(), Qt::LeftButton, {}, QPoint(50, 100));
        QCOMPARE(begin.count(), 2);
        QCOMPARE(end.count(), 1);
    }
};

TOLMAREN_TEST_MAIN(TestCustomControls)
#include "tst_customcontrols.moc"

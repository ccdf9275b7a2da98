/*
 * Runs ContentPlayerElementSkin.qml through its skin states and checks which parts exist, what
 * they show and which pixels reach the window. StandInHost supplies what the skin binds to, the
 * part names and errorText, and records the parts as they come and go. enter() changes the state
 * and flushes the deletion of the parts that left. The QML engine set in initTestCase has to be in
 * place before a skin can load.
 */
#include "creative/RecordExpect.h"
#include "creative/player/content/element/model/CreativeRootPlayerVO.h"
#include "creative/player/content/element/view/CreativeRootPlayer.h"
#include "platform/ui/SkinnableComponent.h"
#include "support/OffscreenWindow.h"
#include "support/TestMain.h"
#include "support/TextGrab.h"

#include <QQmlEngine>

using namespace tolmaren::creative::player::content::element;
using tolmaren::platform::SkinnableComponent;
using tolmaren::test::OffscreenWindow;
using view::CreativeRootPlayer;

namespace {
// Stands in for the content playlist element: the skin's host.
class StandInHost : public SkinnableComponent
{
    Q_OBJECT
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)
public:
    StandInHost()
    {
        setSkinPath(QStringLiteral("creative/player/content/view/skin/ContentPlayerElementSkin.qml"));
        // Only the root view is declared with true; the other two parts come and go with the
        // state, and the tests read their absence as normal.
        addSkinPart(QStringLiteral("rootPlayer"), true);
        addSkinPart(QStringLiteral("errorLabel"));
        addSkinPart(QStringLiteral("lbLoading"));
        // The host starts out loading, so the loading indicator is expected without an enter()
        // call first.
        setSkinState(QString::fromLatin1(STATE_LOADING));
    }
    QString errorText() const { return m_errorText; }
    void setErrorText(const QString &text)
    {
        // Emits even when the text is unchanged; the signal is what makes the QML binding read
        // errorText again.
        m_errorText = text;
        emit errorTextChanged();
    }
    QStringList added;
    QStringList removed;

signals:
    void errorTextChanged();

protected:
    // Names are kept in order of arrival, so a test can compare the whole sequence and catch a
    // part created twice.
    void partAdded(const QString &name, QObject *) override { added << name; }
    void partRemoved(const QString &name, QObject *) override { removed << name; }

private:
    QString m_errorText;
};

QQuickItem *partItem(StandInHost &h, const char *name)
{
    return h.partAs<QQuickItem>(QString::fromLatin1(name));
}

// A state's part leaves with the state; it dies on the next turn of the
// event loop.
void enter(StandInHost &h, const char *state)
{
    h.setSkinState(QString::fromLatin1(state));
    // The null receiver flushes the pending deletions of every object, so checks made right after
    // enter() need no running event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
} // namespace

class TestContentPlayerElementSkin : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        auto *engine = new QQmlEngine(this);
        engine->addImportPath(QStringLiteral("qrc:/"));
        SkinnableComponent::setEngine(engine);
    }

    void loadingThenErrorThenNormal()
    {
        OffscreenWindow w(320, 240);
        w.window()->setColor(Qt::white);
        StandInHost host;
        host.setSize(QSizeF(320, 240));
        w.add(&host);
        QVERIFY(host.skinError().isEmpty());
        auto *root = host.partAs<CreativeRootPlayer>(QStringLiteral("rootPlayer"));
        QVERIFY(root);
        QCOMPARE(root->size(), QSizeF(200, 200));

        // Before any download: the loading indicator over the empty root view.
        QCOMPARE(host.skin()->state(), QStringLiteral("loading"));
        QQuickItem *loading = partItem(host, "lbLoading");
        QVERIFY(loading);
        QVERIFY(loading->isVisible());
        QCOMPARE(loading->size(), QSizeF(320, 240));
        QVERIFY(!partItem(host, "errorLabel"));
        // White under a half-opaque black comes out near 128, so this grey shows the overlay; x =
        // 300 lies to the right of the 200-wide root view.
        QVERIFY(w.pixelIs(300, 10, QColor(128, 128, 128), 4));

        // A failed download: the error label with the host's text.
        host.setErrorText(QStringLiteral("IO error loading content http://x/c.cnt timeout"));
        enter(host, SkinnableComponent::STATE_ERROR);
        QVERIFY(!partItem(host, "lbLoading"));
        QQuickItem *label = partItem(host, "errorLabel");
        QVERIFY(label);
        QCOMPARE(label->property("text").toString(), host.errorText());
        QVERIFY(tolmaren::test::grabShowsText(w.grab(), label, host.errorText()));
        // It follows the text, and never reads it as markup.
        host.setErrorText(QStringLiteral("<b>Error</b> parsing content"));
        QCOMPARE(label->property("text").toString(), host.errorText());
        // 0 is Text.PlainText, so the tags appear as typed.
        QCOMPARE(label->property("textFormat").toInt(), 0);

        // A later download that completes: the root view alone.
        enter(host, SkinnableComponent::STATE_NORMAL);
        QVERIFY(!partItem(host, "lbLoading"));
        QVERIFY(!partItem(host, "errorLabel"));
        QVERIFY(w.pixelIs(300, 10, Qt::white));
        // Each part arrives once, and rootPlayer never leaves: the same root view serves all three
        // states.
        QCOMPARE(host.added, QStringList({"rootPlayer", "lbLoading", "errorLabel"}));
        QCOMPARE(host.removed, QStringList({"lbLoading", "errorLabel"}));
    }

    void rootViewLiesBeneathTheOverlays()
    {
        OffscreenWindow w(320, 240);
        StandInHost host;
        host.setSize(QSizeF(320, 240));
        w.add(&host);
        auto *root = host.partAs<CreativeRootPlayer>(QStringLiteral("rootPlayer"));
        // 16711680 is 0xFF0000, pure red, so the overlay's dimming can be read from one channel:
        // 255 at half strength is about 128.
        root->setModelElement(std::dynamic_pointer_cast<model::CreativeRootPlayerVO>(model::base::CreativePlayerVO::createFromVO(
            tolmaren::test::json(R"({"objectType":"::CreativeRootPlayerVO","width":320,"height":240,
                "backgroundFill":{"objectType":"SolidColor","color":16711680}})"))));
        QVERIFY(w.pixelIs(10, 10, QColor(128, 0, 0), 4));
        host.setSkinState(QString::fromLatin1(SkinnableComponent::STATE_NORMAL));
        QVERIFY(w.pixelIs(10, 10, Qt::red));
        // The disabled state leaves the root view undimmed, like the normal one.
        host.setSkinState(QString::fromLatin1(SkinnableComponent::STATE_DISABLED));
        QVERIFY(w.pixelIs(10, 10, Qt::red));
    }
};

TOLMAREN_TEST_MAIN(TestContentPlayerElementSkin)
#include "tst_contentplayerelementskin.moc"

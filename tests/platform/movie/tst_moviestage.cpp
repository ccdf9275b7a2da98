/*
 * Loads a two-frame movie, built in memory, into a MovieStage and checks single window pixels,
 * then creates the same type from QML text. The built bytes go to the stage's loader, the virtual
 * clock runs the due work, and the loaded content is moved from frame to frame by number. The
 * pixel test runs once per data row, with the aspect ratio kept or not.
 */
#include "platform/movie/IMovieClip.h"
#include "platform/movie/IMovieLoader.h"
#include "platform/movie/MovieStage.h"
#include "support/MovieBuilder.h"
#include "support/OffscreenWindow.h"
#include "support/TestMain.h"

#include <QQmlComponent>
#include <QQmlEngine>

#include <memory>

using namespace tolmaren::platform::movie;
using tolmaren::test::MovieBuilder;
using tolmaren::test::OffscreenWindow;
using tolmaren::test::VirtualClock;

class TestMovieStage : public QObject
{
    Q_OBJECT
private slots:
    void drawsTheStageColour_data()
    {
        QTest::addColumn<bool>("keepAspectRatio");
        QTest::addColumn<QColor>("aboveCentre");
        // A 100 x 50 stage in a 200 x 200 item: fitted it fills y 50 to 150.
        QTest::newRow("fitted") << true << QColor(Qt::black);
        // Stretched, the stage is scaled by 2 across and by 4 down, so its red also covers y 20
        // and y 180.
        QTest::newRow("stretched") << false << QColor(Qt::red);
    }

    void drawsTheStageColour()
    {
        QFETCH(bool, keepAspectRatio);
        QFETCH(QColor, aboveCentre);
        VirtualClock clock;
        OffscreenWindow window(200, 200);
        // Declared after the window, so the stage is destroyed first, while the window it was
        // added to still exists.
        auto stage = std::make_unique<MovieStage>();
        stage->setSize(QSizeF(200, 200));
        stage->setKeepAspectRatio(keepAspectRatio);
        window.add(stage.get());
        // Black before the load, so the red seen later can only come from the movie.
        QVERIFY(window.pixelIs(100, 100, Qt::black));

        stage->loader()->loadBytes(MovieBuilder()
                                       .stage(100, 50)
                                       .frameCount(2)
                                       .backgroundColor(0xFF0000)
                                       .showFrame()
                                       .backgroundColor(0x0000FF)
                                       .showFrame()
                                       .build());
        clock.runDue();
        QVERIFY(stage->isLoaded());
        // Frames count from 1: the first shows red, the second blue.
        stage->loader()->content()->gotoAndStop(1);
        QVERIFY(window.pixelIs(100, 100, Qt::red));
        // Fitted, y 20 and y 180 lie in the bands above and below the picture. Checking both shows
        // that it is centred. The width is filled in either mode, so x 2 is red in both rows.
        QVERIFY(window.pixelIs(100, 20, aboveCentre));
        QVERIFY(window.pixelIs(100, 180, aboveCentre));
        QVERIFY(window.pixelIs(2, 100, Qt::red));

        stage->loader()->content()->gotoAndStop(2);
        QVERIFY(window.pixelIs(100, 100, Qt::blue));
    }

    void skinsDeclareIt()
    {
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine);
        component.setData("import Tolmaren\nMovieStage { keepAspectRatio: false }", QUrl());
        std::unique_ptr<QObject> object(component.create());
        // create() returns null when the text does not compile, and the component then holds the
        // reason, which becomes the failure message.
        QVERIFY2(object, qPrintable(component.errorString()));
        auto *stage = qobject_cast<MovieStage *>(object.get());
        QVERIFY(stage);
        QVERIFY(!stage->keepAspectRatio());
    }
};

TOLMAREN_TEST_MAIN(TestMovieStage)
#include "tst_moviestage.moc"

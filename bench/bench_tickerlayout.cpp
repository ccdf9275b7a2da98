// Time from a ticker record with many entries to its first frame on screen,
// scrolling left (one row of labels) and up (one column of wrapped labels).
#include "BenchSupport.h"

#include "creative/player/content/element/model/TickerPlayerVO.h"
#include "creative/player/content/element/view/TickerPlayer.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QQuickWindow>

#include <cstdio>
#include <memory>

#include "app/ImportQmlModule.h"

using namespace tolmaren;
using creative::player::content::element::model::TickerPlayerVO;
using creative::player::content::element::view::TickerPlayer;

namespace {
// Builds the same entries and formats for both directions, so only the scrolling direction and the
// number of entries differ between runs. Each entry has a title and a text, and its number makes
// both distinct.
QJsonObject tickerRecord(const QString &direction, int entries)
{
    QJsonArray list;
    for (int i = 0; i < entries; ++i)
        list.append(QJsonObject{{"title", QStringLiteral("Entry %1").arg(i)},
                                {"text", QStringLiteral("The text of entry %1, long enough to wrap in a column.").arg(i)}});
    const QJsonObject format{{"direction", direction},
                             {"speed", 10},
                             {"spacing", 2},
                             {"titlePlacement", "before"},
                             {"titleFormat", QJsonObject{{"fontSize", 28}, {"textColor", 0}, {"fontWeight", "bold"}}},
                             {"textFormat", QJsonObject{{"fontSize", 28}, {"textColor", 0}}}};
    return QJsonObject{{"left", 0}, {"top", 0}, {"width", 1920}, {"height", 1080}, {"rollingTextFormat", format},
                       {"textEntries", QJsonObject{{"entries", list}}}};
}
} // namespace

int main(int argc, char *argv[])
{
    bench::defaultToOffscreen();
    QGuiApplication app(argc, argv);
    bench::useSkinEngine(&app);

    QQuickWindow window;
    window.resize(1920, 1080);
    window.show();
    for (const char *direction : {"left", "up"}) {
        for (const int entries : {100, 500, 2000}) {
            // The clock starts before the record is built, so making up to 2000 entries and
            // reading them into the model is part of both figures.
            const double t0 = bench::wallMs();
            auto player = std::make_unique<TickerPlayer>();
            player->setModelElement(std::make_shared<TickerPlayerVO>(tickerRecord(QString::fromLatin1(direction), entries)));
            player->setParentItem(window.contentItem());
            // Laid out when both frames hold every entry at its size.
            bench::runUntil([&] {
                // The frames are tested for null before their children are counted. The count must
                // exceed the number of entries, so 100 entries need at least 101 children in each
                // frame, and resetMatrix must also be nonzero. The wait ends after 300000 ms at
                // the latest and its result is not looked at, so a figure near that means the
                // layout was not reached.
                return player->frame1() && player->frame2() && player->frame1()->childItems().size() > entries
                    && player->frame2()->childItems().size() > entries && player->resetMatrix() != 0;
            }, 300000);
            // Kept before waiting for the frame; the second printed figure runs from the same
            // start and so includes this one.
            const double laidOut = bench::wallMs() - t0;
            bench::runUntilNextFrame(window);
            std::printf("%-4s %5d entries: laid out after %7.0f ms, first frame after %7.0f ms\n",
                        direction, entries, laidOut, bench::wallMs() - t0);
            std::fflush(stdout);
            // Each run ends with its ticker removed, so the next one is laid out and drawn alone
            // in the window.
            player.reset();
        }
    }
    return 0;
}

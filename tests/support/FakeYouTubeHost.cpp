#include "support/FakeYouTubeHost.h"

#include "platform/core/Timeout.h"

namespace tolmaren::test {

FakeYouTubeHost::Behaviour &FakeYouTubeHost::behaviour()
{
    static Behaviour b;
    return b;
}

QList<QPointer<FakeYouTubeHost>> &FakeYouTubeHost::made()
{
    static QList<QPointer<FakeYouTubeHost>> m;
    return m;
}

FakeYouTubeHost *FakeYouTubeHost::last()
{
    // Null also when the newest host is gone, even if older ones still live.
    return made().isEmpty() ? nullptr : made().constLast().data();
}

int FakeYouTubeHost::liveCount()
{
    int n = 0;
    for (const auto &h : made())
        n += h ? 1 : 0;
    return n;
}

FakeYouTubeHost::Installed::Installed(Behaviour b)
{
    behaviour() = b;
    made().clear();
    setFactory([](QObject *parent) {
        auto *host = new FakeYouTubeHost(parent);
        made() << host;
        return host;
    });
}

FakeYouTubeHost::Installed::~Installed()
{
    setFactory({});
    made().clear();
    behaviour() = Behaviour();
}

// The player is a QObject child of the host and goes with it, while the view is owned through
// m_view.
FakeYouTubeHost::FakeYouTubeHost(QObject *parent)
    : IYouTubeHost(parent)
    , m_api(new FakeYouTubeApi(this))
    , m_view(std::make_unique<QQuickItem>())
{
}

void FakeYouTubeHost::load(const QUrl &scriptAddress)
{
    calls << QStringLiteral("load ") + scriptAddress.toString();
    // A copy, so changing behaviour() after this call affects later loads only.
    const Behaviour b = behaviour();
    platform::Timeout::after(
        0,
        [this, b] {
            // A scripted failure wins over initialize and ready.
            if (b.failure) {
                fail(*b.failure, b.failureText);
                return;
            }
            if (!b.initialize)
                return;
            // Must come before ready: this signal hands out the player, so a listener can connect
            // to it in time.
            initialize();
            if (b.ready)
                m_api->sendReady();
        },
        this);
}

void FakeYouTubeHost::unload()
{
    calls << QStringLiteral("unload");
}

void FakeYouTubeHost::initialize()
{
    emit initialized(m_api);
}

void FakeYouTubeHost::fail(Failure failure, const QString &text)
{
    emit failed(failure, text);
}

} // namespace tolmaren::test

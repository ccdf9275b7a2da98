#pragma once

#include "creative/player/content/element/view/components/youtube/IYouTubeHost.h"
#include "support/FakeYouTubeApi.h"

#include <QPointer>
#include <QQuickItem>
#include <QStringList>

#include <memory>
#include <optional>

namespace tolmaren::test {

// What a fake host does with a load.
struct FakeYouTubeBehaviour {
    bool initialize = true;
    bool ready = true;
    std::optional<creative::player::content::element::view::components::IYouTubeHost::Failure> failure;
    QString failureText = QStringLiteral("load failed");
};

// A host of the video-service player for tests, made by the loader through
// the host factory while a FakeYouTubeHost::Installed lives. What a load
// does follows behaviour(): by default the player is initialised and ready
// one scheduler turn after load(); a failure, or nothing at all, can be
// scripted instead. Its journal holds "load <address>" and "unload".
class FakeYouTubeHost : public creative::player::content::element::view::components::IYouTubeHost
{
    Q_OBJECT
public:
    using Behaviour = FakeYouTubeBehaviour;

    // Puts fake hosts in place for its life, and forgets those made.
    class Installed
    {
    public:
        explicit Installed(Behaviour behaviour = {});
        ~Installed();
    };

    static Behaviour &behaviour();
    // Every host made since the installation, in order; gone ones are null.
    static QList<QPointer<FakeYouTubeHost>> &made();
    static FakeYouTubeHost *last();
    static int liveCount();

    explicit FakeYouTubeHost(QObject *parent = nullptr);

    QQuickItem *view() const override { return m_view.get(); }
    void load(const QUrl &scriptAddress) override;
    void unload() override;

    // Reports now.
    void initialize();
    void fail(Failure failure, const QString &text);

    FakeYouTubeApi *api() const { return m_api; }
    QStringList calls;

private:
    FakeYouTubeApi *m_api;
    std::unique_ptr<QQuickItem> m_view;
};

} // namespace tolmaren::test

/*
 * Runs pushes and pops one at a time from a queue and swaps the shown view for each. Requests
 * enter through run(), which starts the queue only if the skin exists and no change is under way;
 * otherwise onCreationComplete() or the loop already running takes them. m_history keeps factories
 * and data, not views, so a pop builds its view again.
 */
#include "platform/ui/ViewNavigator.h"

#include "log/Logger.h"
#include "platform/ui/View.h"

#include <QQmlEngine>

namespace tolmaren::platform {

namespace {
const std::shared_ptr<log::ILogger> &logger()
{
    static const auto l = log::Logger::getLogger(QStringLiteral("tolmaren::platform::ViewNavigator"));
    return l;
}
} // namespace

ViewNavigator::ViewNavigator(QQuickItem *parent)
    : SkinnableComponent(parent)
{
    setSkinPath(QStringLiteral("platform/ui/ViewNavigatorSkin.qml"));
}

ViewNavigator::~ViewNavigator()
{
    // The view is deleted here, while the navigator's members still exist; requests still waiting
    // are dropped.
    m_pending.clear();
    delete m_active.data();
}

void ViewNavigator::pushView(ViewFactory factory, const QVariant &data)
{
    run(Action{true, Entry{std::move(factory), data}});
}

void ViewNavigator::popView()
{
    run(Action{false, {}});
}

bool ViewNavigator::backKeyPressed()
{
    if (m_active)
        emit m_active->backKey();
    // With two entries the key pops to the first; with one it returns false, leaving the key to
    // the caller.
    if (m_history.size() < 2)
        return false;
    popView();
    return true;
}

void ViewNavigator::run(Action action)
{
    m_pending.push_back(std::move(action));
    if (!m_busy && skin())
        runPending();
}

void ViewNavigator::onCreationComplete()
{
    runPending();
}

void ViewNavigator::runPending()
{
    m_busy = true;
    while (!m_pending.empty()) {
        // Taken off the queue before show(), whose handlers may append further actions.
        Action next = std::move(m_pending.front());
        m_pending.pop_front();
        if (next.push) {
            if (!next.entry.factory)
                continue;
            m_history.push_back(next.entry);
            show(next.entry);
        } else {
            if (m_history.size() < 2)
                continue;
            m_history.pop_back();
            show(m_history.back());
        }
    }
    m_busy = false;
}

void ViewNavigator::show(const Entry &entry)
{
    QPointer<View> old = m_active;
    if (old)
        old->setActive(false);

    View *view = nullptr;
    try {
        view = entry.factory();
    } catch (const std::exception &e) {
        logger()->error(this, QStringLiteral("show"), QString::fromUtf8(e.what()));
    }
    if (!view)
        return;
    QQmlEngine::setObjectOwnership(view, QQmlEngine::CppOwnership);
    // Navigator and data are set before the view enters the scene, so its creation hook can
    // already use them.
    view->setNavigator(this);
    view->setData(entry.data);
    m_active = view;

    // Adding the view to the scene makes its skin and completes its creation.
    QVariant ignored;
    if (!QMetaObject::invokeMethod(skin(), "showView", Q_RETURN_ARG(QVariant, ignored),
                                   Q_ARG(QVariant, QVariant::fromValue(static_cast<QQuickItem *>(view)))))
        logger()->error(this, QStringLiteral("show"), QStringLiteral("the skin cannot show views"));
    if (old) {
        old->setVisible(false);
        // Deferred because the old view's own handler may have asked for this change and still be
        // on the call stack.
        old->deleteLater();
    }
    emit viewChanged();
    // Activation follows creation, even when the creation already asked for
    // the next view.
    view->setActive(true);
}

} // namespace tolmaren::platform

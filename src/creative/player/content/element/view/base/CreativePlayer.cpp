/*
 * Holds the common life of an element view. A record set early waits in m_modelElement until the
 * view is in a window and complete; initializeView() then runs createChildren() and onInitialize()
 * once, and from there each new record goes straight to updateFromModel(). That method sets
 * geometry and visibility and calls updateBackground() and updateFrame(), which write to the skin
 * parts and the insets. Playback calls go to getMediaElement() if a derived view supplies one, and
 * the loading methods share one pending timeout.
 */
#include "creative/player/content/element/view/base/CreativePlayer.h"

#include "creative/player/content/element/view/PlayerViewFactory.h"
#include "log/Logger.h"
#include "platform/graphics/BlurFilter.h"
#include "platform/graphics/GraphicRect.h"
#include "player/components/IMediaElement.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cmath>

namespace tolmaren::creative::player::content::element::view::base {

using platform::graphics::BlurFilter;
using platform::graphics::GraphicRect;
using platform::graphics::LinearGradientFill;
using platform::graphics::RadialGradientFill;
using platform::graphics::SolidColorDashStroke;
using platform::graphics::SolidColorStroke;

namespace {
// Texts are equal only when both are null or both hold the same characters.
bool sameText(const QString &a, const QString &b)
{
    // In Qt a null string equals an empty one, so the null state is compared too: QString() and an
    // empty non-null text count as different here.
    return a.isNull() == b.isNull() && a == b;
}
} // namespace

CreativePlayer::CreativePlayer(QQuickItem *parent)
    : platform::SkinnableComponent(parent)
    , debugId(int(QRandomGenerator::global()->bounded(100000)))
    , log(log::Logger::getLogger(QStringLiteral("tolmaren::creative::player::content::element::view::base::CreativePlayer")))
    , logger(log)
{
    setImplicitSize(MIN_SIZE, MIN_SIZE);
    setSkinPath(QStringLiteral("creative/player/content/element/view/base/skin/CreativePlayerSkin.qml"));
    for (const char *name : {"border", "dashBorder", "backgroundGroup", "gradientBackground", "regularBackground", "contentGroup"})
        addSkinPart(QString::fromLatin1(name));
}

CreativePlayer::~CreativePlayer()
{
    m_pendingShow.cancel();
}

void CreativePlayer::setModelElement(const RecordPtr &record)
{
    RecordPtr previous = m_modelElement;
    m_modelElement = record;
    if (m_initialized)
        updateFromModel(previous);
}

// The previous record is only tested for presence. What changed is found by comparing the record
// with m_backgroundFill and m_frameStroke, the values last taken over, so a record edited in place
// and applied again has its changes noticed.
void CreativePlayer::updateFromModel(const RecordPtr &previous)
{
    if (!m_modelElement) {
        setVisible(false);
        return;
    }
    const Record &r = *m_modelElement;
    // A content-only view keeps its size, place, fill and frame; a display-only view takes size
    // and place but no fill or frame.
    if (!m_contentOnly) {
        // A value that is not a number leaves the size or place unset.
        if (!std::isnan(r.width))
            setWidth(r.width);
        if (!std::isnan(r.height))
            setHeight(r.height);
        if (!std::isnan(r.left))
            setX(r.left);
        if (!std::isnan(r.top))
            setY(r.top);
        if (!m_displayOnly) {
            if (!previous || m_backgroundFill != r.backgroundFill) {
                m_backgroundFill = r.backgroundFill;
                updateBackground();
            }
            if (!previous || m_frameStroke != r.frameStroke) {
                m_frameStroke = r.frameStroke;
                updateFrame();
            }
        }
    }
    setVisible(true);
}

void CreativePlayer::updateBackground()
{
    auto *gradient = partAs<GraphicRect>(QStringLiteral("gradientBackground"));
    auto *regular = partAs<GraphicRect>(QStringLiteral("regularBackground"));
    if (!gradient || !regular || m_displayOnly)
        return;
    const std::optional<platform::graphics::Fill> fill = m_modelElement ? m_modelElement->backgroundFill : std::nullopt;
    // The two background parts take turns: a gradient shows the blurred one, and any other fill,
    // or none, goes to the plain one.
    const bool isGradient = fill && (std::holds_alternative<LinearGradientFill>(*fill) || std::holds_alternative<RadialGradientFill>(*fill));
    if (isGradient) {
        gradient->setVisible(true);
        gradient->setFill(fill);
        gradient->setBlur(BlurFilter{GRADIENT_BLUR, GRADIENT_BLUR, BlurFilter::HIGH});
        regular->setVisible(false);
    } else {
        gradient->setVisible(false);
        gradient->setBlur(std::nullopt);
        regular->setVisible(true);
        regular->setFill(fill);
    }
}

void CreativePlayer::updateFrame()
{
    QQuickItem *backgroundGroup = partItem("backgroundGroup");
    if (!backgroundGroup || m_displayOnly)
        return;
    auto *border = partAs<GraphicRect>(QStringLiteral("border"));
    auto *dashBorder = partAs<GraphicRect>(QStringLiteral("dashBorder"));
    const std::optional<platform::graphics::Stroke> stroke = m_modelElement ? m_modelElement->frameStroke : std::nullopt;
    double weight = 0;
    if (stroke)
        weight = std::visit([](const auto &s) { return static_cast<const SolidColorStroke &>(s).weight; }, *stroke);

    GraphicRect *takes = nullptr;
    GraphicRect *loses = nullptr;
    // The stroke goes to one border and is cleared from the other, so switching between dashed and
    // solid leaves no second line behind. Either part may be absent.
    if (stroke && std::holds_alternative<SolidColorDashStroke>(*stroke)) {
        takes = dashBorder;
        loses = border;
    } else if (stroke) {
        takes = border;
        loses = dashBorder;
    } else {
        for (GraphicRect *r : {border, dashBorder})
            if (r)
                r->setStroke(std::nullopt);
    }
    if (takes)
        takes->setStroke(stroke);
    if (loses)
        loses->setStroke(std::nullopt);

    // Insets move only with the weight. A weight of 6 gives a background inset of 6 / 2 - 1 = 2
    // and a content inset of 6; a weight of 1 gives -0.5, held at 0.
    if (!platform::graphics::sameNumber(weight, m_lastStrokeWeight)) {
        m_lastStrokeWeight = weight;
        m_backgroundInset = std::max(weight / 2 - 1, 0.0);
        m_contentInset = weight;
        emit insetsChanged();
    }
}

CreativePlayer *CreativePlayer::createPlayer(const RecordPtr &record) const
{
    return PlayerViewFactory::instance().createPlayer(record);
}

tolmaren::player::components::IMediaElement *CreativePlayer::getMediaElement() const
{
    return nullptr;
}

void CreativePlayer::start()
{
    if (auto *media = getMediaElement())
        media->startPlay();
}

void CreativePlayer::stop()
{
    if (auto *media = getMediaElement())
        media->stopPlay();
}

void CreativePlayer::setSelected(bool selected)
{
    const bool changed = selected != m_selected;
    m_selected = selected;
    if (auto *media = getMediaElement())
        media->setSelected(selected);
    if (changed)
        emit selectedChanged();
}

void CreativePlayer::destroyPlayer()
{
    // A virtual call, so a derived stop() runs before the media part is finalized.
    stop();
    if (auto *media = getMediaElement())
        media->finalize();
}

void CreativePlayer::writeLoadingVisible(bool visible)
{
    if (visible == m_loadingVisible)
        return;
    m_pendingShow.cancel();
    setLoadingVisible(visible);
    emit loadingVisibleChanged();
}

void CreativePlayer::setLoadingVisible(bool visible)
{
    m_pendingShow.cancel();
    m_loadingVisible = visible;
}

void CreativePlayer::showLoadingIndicator(int delayMs)
{
    m_pendingShow.cancel();
    if (delayMs <= 0) {
        writeLoadingVisible(true);
        return;
    }
    m_pendingShow = platform::Timeout::after(delayMs, [this] { writeLoadingVisible(true); }, this);
}

void CreativePlayer::hideLoadingIndicator()
{
    // Needed although writeLoadingVisible() also cancels: with a show due in 500 ms and a hide
    // after 200, the flag is still false, the write returns early, and the indicator would come up
    // at 500.
    m_pendingShow.cancel();
    writeLoadingVisible(false);
}

void CreativePlayer::setError(const QString &error)
{
    if (sameText(error, m_error))
        return;
    m_error = error;
    emit creativePlayerError(QString::fromLatin1(ERROR_FAULT_CODE), QString());
    emit errorChanged();
}

std::exception_ptr CreativePlayer::takeInitializationError()
{
    return std::exchange(m_initializationError, nullptr);
}

void CreativePlayer::createChildren() {}

void CreativePlayer::onInitialize()
{
    // Set before the record is applied, so a record written during that step is applied at once
    // instead of only being stored. The record is passed as its own previous, so the base draws
    // fill and frame only where they differ from the values already held.
    m_initialized = true;
    if (m_modelElement)
        updateFromModel(m_modelElement);
}

void CreativePlayer::initializeView()
{
    // Leaving one scene and joining another must not create the parts twice, and a join seen while
    // createChildren() runs must not start a nested pass.
    if (m_initialized || m_initializing)
        return;
    m_initializing = true;
    // Called from inside the scene machinery: nothing may be thrown back
    // into Qt. The caller that added the view takes the error.
    try {
        createChildren();
        onInitialize();
    } catch (const std::exception &e) {
        m_initializationError = std::current_exception();
        log->error(this, QStringLiteral("initialize"), QString::fromUtf8(e.what()));
    } catch (...) {
        m_initializationError = std::current_exception();
        log->error(this, QStringLiteral("initialize"), QStringLiteral("unknown error"));
    }
    // Set after a failure as well: the view is not initialised a second time, and later records
    // are applied to whatever parts exist.
    m_initialized = true;
    m_initializing = false;
}

void CreativePlayer::itemChange(ItemChange change, const ItemChangeData &data)
{
    // The base makes the skin when the view first joins a scene.
    platform::SkinnableComponent::itemChange(change, data);
    // The window is null when the view leaves a scene. A view made by QML may get its window
    // before it is complete; componentComplete() initialises it in that case.
    if (change == ItemSceneChange && data.window && isComponentComplete())
        initializeView();
}

void CreativePlayer::componentComplete()
{
    platform::SkinnableComponent::componentComplete();
    if (window())
        initializeView();
}

QQuickItem *CreativePlayer::partItem(const char *name) const
{
    return partAs<QQuickItem>(QString::fromLatin1(name));
}

} // namespace tolmaren::creative::player::content::element::view::base

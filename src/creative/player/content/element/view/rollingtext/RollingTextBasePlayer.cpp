/*
 * Scrolls a list of text entries without end, using two frames that hold the same content one
 * behind the other. Property changes raise flags and ask for a deferred pass; validatePasses then
 * runs setupProperties for the flags and renderMotion for the movement. While the text scrolls,
 * that pass leaves the flags to the next renderMotion. When frame 1 has left the viewport,
 * reorderFrame moves it to the place of frame 2, and new entries are brought in at such moments,
 * one frame at a time, through m_phase. No entries are set up before onInitialize, and scrolling
 * starts only with a window.
 */
#include "creative/player/content/element/view/rollingtext/RollingTextBasePlayer.h"

#include "creative/player/content/element/view/components/QmlItems.h"
#include "creative/player/content/element/view/rollingtext/TextEntryPlayer.h"
#include "log/ILogger.h"
#include "platform/core/Clock.h"
#include "platform/core/FrameTicker.h"


#include <algorithm>
#include <cmath>
#include <exception>

namespace tolmaren::creative::player::content::element::view::rollingtext {

using model::base::TextFormatData;
using model::rollingtext::RollingTextBasePlayerVO;
using model::rollingtext::RollingTextFormatData;
using platform::LayoutGroup;

namespace {
const QString VIEWPORT_GROUP = QStringLiteral("viewportGroup");
const QString LB_LOADING = QStringLiteral("lbLoading");
const QString FRAME_END = QStringLiteral("frameEnd");

// Tells a missing value from an empty one, and a null QString from an empty one, which QString's
// == treats as equal.
bool sameText(const std::optional<QString> &a, const std::optional<QString> &b)
{
    return a.has_value() == b.has_value() && (!a || (a->isNull() == b->isNull() && *a == *b));
}

bool sameEntry(const RollingTextBasePlayer::EntryPtr &a, const RollingTextBasePlayer::EntryPtr &b)
{
    if (!a || !b)
        return !a && !b;
    return sameText(a->id, b->id) && sameText(a->title, b->title) && sameText(a->text, b->text);
}

double finiteOrZero(double v)
{
    return std::isfinite(v) ? v : 0;
}

// The last child is the end marker made in createChildren. setupFrame relies on this order to tell
// entry views from the marker, and restores it after adding views.
QQuickItem *trailingOf(const QQuickItem *frame)
{
    const QList<QQuickItem *> children = frame->childItems();
    return children.isEmpty() ? nullptr : children.last();
}

LayoutGroup::LinearLayout linear(bool horizontal)
{
    LayoutGroup::LinearLayout l;
    l.orientation = horizontal ? LayoutGroup::Orientation::Horizontal : LayoutGroup::Orientation::Vertical;
    return l;
}
} // namespace

RollingTextBasePlayer::RollingTextBasePlayer(QQuickItem *parent)
    : base::CreativePlayer(parent)
{
    setSkinPath(QStringLiteral("creative/player/content/element/view/skin/RollingTextPlayerSkin.qml"));
    addSkinPart(VIEWPORT_GROUP, true);
    addSkinPart(LB_LOADING);
    setSkinState(QString::fromLatin1(STATE_LOADING));
    connect(this, &SkinnableComponent::skinStateChanged, this, [this] { stateChanged(); });
}

RollingTextBasePlayer::~RollingTextBasePlayer()
{
    // The skin, and the frames in it, go after this part of the view.
    for (LayoutGroup *frame : {m_frame1.data(), m_frame2.data()})
        if (frame)
            frame->disconnect(this);
    m_pass.cancel();
    platform::FrameTicker::instance().remove(m_enterFrame);
}

std::shared_ptr<RollingTextBasePlayerVO> RollingTextBasePlayer::rollingTextBaseModelElement() const
{
    return std::dynamic_pointer_cast<RollingTextBasePlayerVO>(modelElement());
}

QQuickItem *RollingTextBasePlayer::viewportGroup() const
{
    return partAs<QQuickItem>(VIEWPORT_GROUP);
}

QQuickItem *RollingTextBasePlayer::lbLoading() const
{
    return partAs<QQuickItem>(LB_LOADING);
}

// Settings

void RollingTextBasePlayer::setTitleFormat(const FormatPtr &format)
{
    // Compares pointers, not contents; setTextFormat has no such test, so setting the same record
    // again still marks the formats changed, and applyFormats then sets both.
    if (format == m_titleFormat)
        return;
    m_titleFormat = format;
    m_formatChanged = true;
    invalidateProperties();
}

void RollingTextBasePlayer::setTextFormat(const FormatPtr &format)
{
    m_textFormat = format;
    m_formatChanged = true;
    invalidateProperties();
}

void RollingTextBasePlayer::setSpacing(double spacing)
{
    // NaN never equals itself, so without the second test each call with NaN would rebuild the
    // content and send the text back to its start.
    if (spacing == m_spacing || (std::isnan(spacing) && std::isnan(m_spacing)))
        return;
    m_spacing = spacing;
    m_contentChanged = true;
    m_forceContentChange = true;
    invalidateProperties();
}

void RollingTextBasePlayer::setTitlePlacement(const std::optional<QString> &placement)
{
    if (sameText(placement, m_titlePlacement))
        return;
    m_titlePlacement = placement;
    m_contentChanged = true;
    m_forceContentChange = true;
    invalidateProperties();
}

void RollingTextBasePlayer::setEntries(const EntryListPtr &entries)
{
    // A new list with the same entries is dropped and the old one kept, which leaves a running
    // text undisturbed. The same list object set again isn't compared, so entries changed in place
    // are taken over.
    if (m_entries && entries && m_entries != entries && m_entries->size() == entries->size()) {
        bool equal = true;
        for (qsizetype i = 0; equal && i < entries->size(); ++i)
            equal = sameEntry(m_entries->at(i), entries->at(i));
        if (equal)
            return;
    }
    // The first entries after none show at once, even while scrolling.
    if (!m_entries || m_entries->isEmpty())
        m_forceContentChange = true;
    m_entries = entries;
    m_contentChanged = true;
    invalidateProperties();
}

void RollingTextBasePlayer::setDirection(const std::optional<QString> &direction)
{
    if (sameText(direction, m_direction))
        return;
    // stop and start only raise flags. With frames present, the setupProperties call below meets
    // m_isPlaying false and, given a window, ends the scrolling; start then asks for it again in a
    // later pass.
    const bool wasPlaying = m_isPlaying;
    if (wasPlaying)
        stop();
    m_direction = direction;
    // Negative means falling coordinates: left and up move the text towards smaller x or y. An
    // unknown direction keeps the axis and sign of the one before.
    if (direction == RollingTextFormatData::DIRECTION_LEFT) {
        m_isHorizontal = true;
        m_negative = true;
    } else if (direction == RollingTextFormatData::DIRECTION_RIGHT) {
        m_isHorizontal = true;
        m_negative = false;
    } else if (direction == RollingTextFormatData::DIRECTION_UP) {
        m_isHorizontal = false;
        m_negative = true;
    } else if (direction == RollingTextFormatData::DIRECTION_DOWN) {
        m_isHorizontal = false;
        m_negative = false;
    }
    m_directionChanged = true;
    m_contentChanged = true;
    m_sizeChanged = true;
    if (m_frame1) {
        setupProperties();
        resetPosition();
    } else {
        invalidateProperties();
    }
    if (wasPlaying)
        start();
}

void RollingTextBasePlayer::setSpeed(double speed)
{
    m_speed = speed;
    if (m_frame1)
        adjustFrameSize();
    invalidateProperties();
}

void RollingTextBasePlayer::setIsPlaying(bool playing)
{
    // Records the wish only; startScrolling or stopScrolling is called by setupProperties, or by
    // addedToStageHandler once there is a window.
    m_isPlaying = playing;
    m_playChanged = true;
    invalidateProperties();
}

void RollingTextBasePlayer::setFormat(const RollingFormatPtr &format)
{
    if (!format)
        return;
    m_format = format;
    // These pointers share ownership of the whole format record but point at a member, so the
    // record lives as long as a part of it is in use.
    setTitleFormat(FormatPtr(format, &format->titleFormat));
    setTextFormat(FormatPtr(format, &format->textFormat));
    setSpeed(format->speed);
    setSpacing(format->spacing);
    setDirection(format->direction);
    setTitlePlacement(format->titlePlacement);
    m_animationType = format->animationType;
}

// Operations

void RollingTextBasePlayer::start()
{
    setIsPlaying(true);
}

void RollingTextBasePlayer::stop()
{
    setIsPlaying(false);
}

void RollingTextBasePlayer::destroyPlayer()
{
    stop();
}

void RollingTextBasePlayer::updateFromModel(const RecordPtr &previous)
{
    base::CreativePlayer::updateFromModel(previous);
    if (const auto record = rollingTextBaseModelElement()) {
        setFormat(RollingFormatPtr(record, &record->rollingTextFormat));
        return;
    }
    auto fallback = std::make_shared<TextFormatData>();
    fallback->fontFamily = QStringLiteral("Arial");
    fallback->fontSize = 13;
    fallback->fontWeight = QStringLiteral("bold");
    fallback->textColor = 0;
    m_titleFormat = fallback;
    stop();
}

void RollingTextBasePlayer::showLoading()
{
    if (QQuickItem *loading = lbLoading())
        loading->setVisible(true);
}

void RollingTextBasePlayer::hideLoading()
{
    if (QQuickItem *loading = lbLoading())
        loading->setVisible(false);
}

// Life cycle

void RollingTextBasePlayer::createChildren()
{
    base::CreativePlayer::createChildren();
    if (QQuickItem *viewport = viewportGroup()) {
        for (QPointer<LayoutGroup> *frame : {&m_frame1, &m_frame2}) {
            auto *group = new LayoutGroup(viewport);
            auto *end = new QQuickItem(group);
            end->setObjectName(FRAME_END);
            // A frame's length decides the distance between the two frames, so a change of size
            // has to place frame 2 again.
            connect(group, &QQuickItem::widthChanged, this, [this] { adjustFrameSize(); });
            connect(group, &QQuickItem::heightChanged, this, [this] { adjustFrameSize(); });
            *frame = group;
        }
        m_frame1->setObjectName(QStringLiteral("frame1"));
        m_frame2->setObjectName(QStringLiteral("frame2"));
        m_frame2->setVisible(false);
    }
    setVisible(true);
    m_sizeChanged = true;
    if (m_isPlaying)
        start();
}

void RollingTextBasePlayer::onInitialize()
{
    base::CreativePlayer::onInitialize();
    // setupProperties returns early until this is set and leaves its flags raised; the pass asked
    // for here then works them off.
    m_creationComplete = true;
    invalidateProperties();
}

void RollingTextBasePlayer::invalidateProperties()
{
    m_propertiesInvalid = true;
    schedulePasses();
}

void RollingTextBasePlayer::invalidateDisplayList()
{
    m_displayListInvalid = true;
    schedulePasses();
}

void RollingTextBasePlayer::schedulePasses()
{
    if (m_pass.pending())
        return;
    m_pass = platform::Timeout::after(0, [this] { validatePasses(); }, this);
}

void RollingTextBasePlayer::validatePasses()
{
    // A deferred call: nothing may be thrown back into the scheduler.
    try {
        if (m_propertiesInvalid) {
            // Lowered before the work, so that an invalidation made by the work itself isn't wiped
            // out afterwards.
            m_propertiesInvalid = false;
            commitProperties();
        }
        // Checked second: the motion then uses the properties just committed, and an invalidation
        // raised by them is served in this pass.
        if (m_displayListInvalid) {
            m_displayListInvalid = false;
            updateDisplayList();
        }
    } catch (const std::exception &e) {
        log->error(this, QStringLiteral("validate"), QString::fromUtf8(e.what()));
    }
}

void RollingTextBasePlayer::commitProperties()
{
    if (m_scrolling)
        m_propertiesPending = true;
    else
        setupProperties();
}

void RollingTextBasePlayer::updateDisplayList()
{
    if (QQuickItem *viewport = viewportGroup()) {
        QQuickItem *content = partAs<QQuickItem>(QStringLiteral("contentGroup"));
        double left = 0, right = 0, top = 0, bottom = 0;
        if (QObject *anchors = content ? content->property("anchors").value<QObject *>() : nullptr) {
            left = anchors->property("leftMargin").toDouble();
            right = anchors->property("rightMargin").toDouble();
            top = anchors->property("topMargin").toDouble();
            bottom = anchors->property("bottomMargin").toDouble();
        }
        // Runs for each step while scrolling, so the frames are only resized when the viewport is
        // off its target size. With a width of 800 and side margins of 10 each, the target is 780.
        if (viewport->width() != std::max(0.0, width() - left - right)
            || viewport->height() != std::max(0.0, height() - top - bottom))
            adjuctViewportSize();
    }
    if (m_scrolling)
        renderMotion();
}

void RollingTextBasePlayer::stateChanged()
{
    // The box is made at the first error and then only shown or hidden. If it couldn't be made,
    // the next change into the error state tries again.
    if (skinState() == QLatin1String(STATE_ERROR) && !m_errorBox)
        createErrorBox();
    if (m_errorBox) {
        m_errorBox->setVisible(skinState() == QLatin1String(STATE_ERROR));
        adjuctViewportSize();
    }
}

void RollingTextBasePlayer::createErrorBox()
{
    if (!SkinnableComponent::engine() || !skin())
        return;
    QString error;
    static components::QmlItems boxes(QStringLiteral("creative/player/content/element/view/rollingtext/RollingTextErrorBox.qml"), "host");
    QQuickItem *box = boxes.create(skin(), this, &error);
    if (!box) {
        log->error(this, QStringLiteral("createErrorBox"), error);
        return;
    }
    box->setObjectName(QStringLiteral("errorBox"));
    box->setZ(100);
    m_errorBox = box;
    m_errorLabel = box->findChild<QQuickItem *>(QStringLiteral("errorLabel"));
}

void RollingTextBasePlayer::setErrorText(const QString &text)
{
    if (text == m_errorText)
        return;
    m_errorText = text;
    emit errorTextChanged();
}

void RollingTextBasePlayer::itemChange(ItemChange change, const ItemChangeData &data)
{
    base::CreativePlayer::itemChange(change, data);
    if (change == ItemSceneChange && data.window)
        addedToStageHandler();
}

void RollingTextBasePlayer::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    base::CreativePlayer::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        player_resizeHandler();
}

void RollingTextBasePlayer::addedToStageHandler()
{
    // Serves a play change that setupProperties had to leave because there was no window. Before
    // creation is complete it stays pending for that pass.
    if (!m_playChanged || !m_creationComplete)
        return;
    m_playChanged = false;
    if (m_isPlaying)
        startScrolling();
    else
        stopScrolling();
}

void RollingTextBasePlayer::player_resizeHandler()
{
    invalidateDisplayList();
}

void RollingTextBasePlayer::enterFrameHandler()
{
    // Only asks for a pass. Several ticks before it runs make one step, which renderMotion scales
    // by the time passed, so within its limit of one second no distance is lost.
    if (m_scrolling && !m_isPaused && window())
        invalidateDisplayList();
}

// The properties pass

void RollingTextBasePlayer::setupProperties()
{
    if (!m_creationComplete) {
        trace(QStringLiteral("setupProperties"), QStringLiteral("component not initialized, skipping"));
        return;
    }
    m_propertiesPending = false;
    if (m_contentChanged) {
        trace(QStringLiteral("setupProperties"), QStringLiteral("commit content changes"));
        // At rest, or when the direction or a forced setting changes, both frames are rebuilt at
        // once from the start position. Otherwise the text on screen must not change under the
        // reader, so the frames are rebuilt as they go out of view.
        if (!m_scrolling || m_directionChanged || m_forceContentChange) {
            trace(QStringLiteral("setupProperties"),
                  QStringLiteral("setting entries immediately (empty content or is not playing currently)"));
            // Drops a change in two phases that was still under way, since both frames get the new
            // entries now.
            m_phase = -1;
            m_forceContentChange = false;
            resetPosition();
            setupFrame(m_frame1);
            setupFrame(m_frame2);
            m_formatChanged = false;
            if (!m_sizeChanged)
                adjustFrameSize();
        } else {
            // -1 means no change under way, 0 that frame 2 is due at the next swap, 1 that frame 1
            // is. A further change during phase 1 goes back to 0, so both frames are rebuilt
            // again.
            m_phase = 0;
            trace(QStringLiteral("setupProperties"),
                  QStringLiteral("initiating content commit phase 0 (schedule first frame setup when it goes out of view)"));
        }
        m_contentChanged = false;
    }
    if (m_directionChanged) {
        applyFrameLayouts();
        m_directionChanged = false;
    }
    if (m_formatChanged) {
        applyFormats(m_frame1);
        applyFormats(m_frame2);
        m_formatChanged = false;
    }
    if (m_playChanged && window()) {
        m_playChanged = false;
        if (m_isPlaying)
            startScrolling();
        else
            stopScrolling();
    }
    // Last, because adjuctViewportSize reads the paddings of the layout that applyFrameLayouts may
    // just have replaced.
    if (m_sizeChanged) {
        adjuctViewportSize();
        m_sizeChanged = false;
    }
}

void RollingTextBasePlayer::applyFrameLayouts()
{
    for (LayoutGroup *frame : {m_frame1.data(), m_frame2.data()})
        if (frame)
            frame->setLayout(linear(m_isHorizontal));
}

void RollingTextBasePlayer::applyFormats(LayoutGroup *frame)
{
    if (!frame || !m_entries)
        return;
    const QList<QQuickItem *> children = frame->childItems();
    for (qsizetype i = 0; i < m_entries->size() && i < children.size(); ++i)
        if (auto *view = qobject_cast<TextEntryPlayer *>(children.at(i))) {
            view->setTitleFormat(m_titleFormat);
            view->setTextFormat(m_textFormat);
        }
}

void RollingTextBasePlayer::setupFrame(LayoutGroup *frame)
{
    if (!frame || !m_entries)
        return;
    const qsizetype n = m_entries->size();
    QQuickItem *end = trailingOf(frame);
    const qsizetype slotCount = frame->childItems().size() - 1;
    // Shrinks a pool far too large for the entries. With 20 views and 3 entries, 12 < 20 holds,
    // keep is 10, and views are deleted from the front until 9 and the marker remain.
    if (4 * n < slotCount && slotCount > 8) {
        const qsizetype keep = std::max<qsizetype>(slotCount / 2, 8);
        while (frame->childItems().size() > keep) {
            QQuickItem *first = frame->childItems().first();
            if (first == end)
                break;
            delete first;
        }
    } else if (n > slotCount) {
        // Grows to twice the need, at least 4, so that small increases later reuse spare views.
        // With 4 views and 5 entries, 6 more are made. They come after the marker as new children,
        // so it is moved to the end again.
        const qsizetype views = std::max<qsizetype>(2 * n, 4);
        for (qsizetype i = std::max<qsizetype>(slotCount, 0); i < views; ++i)
            new TextEntryPlayer(frame);
        if (end)
            end->stackAfter(frame->childItems().at(frame->childItems().size() - 1));
    }

    const QList<QQuickItem *> children = frame->childItems();
    for (qsizetype i = n; i < children.size(); ++i) {
        if (children.at(i) == end)
            break;
        children.at(i)->setVisible(false);
        frame->setIncludeInLayout(children.at(i), false);
    }

    QString spacer;
    QString separator;
    if (m_direction == RollingTextFormatData::DIRECTION_UP || m_direction == RollingTextFormatData::DIRECTION_DOWN)
        separator = QStringLiteral("\n");
    else if (m_direction == RollingTextFormatData::DIRECTION_LEFT || m_direction == RollingTextFormatData::DIRECTION_RIGHT)
        separator = QStringLiteral("\t");
    if (!separator.isEmpty() && m_spacing > 0) {
        // The cap is tested before the cast, as a large double doesn't fit an int. A spacing of
        // 2.3 gives 3 separators; NaN, 0 or an unknown direction gives none.
        const int count = m_spacing >= MAX_SEPARATORS ? MAX_SEPARATORS : int(std::ceil(m_spacing));
        spacer = separator.repeated(count);
    }

    for (qsizetype i = 0; i < n && i < children.size(); ++i) {
        auto *view = qobject_cast<TextEntryPlayer *>(children.at(i));
        if (!view)
            continue;
        view->setSpacer(spacer);
        view->setTextEntry(m_entries->at(i));
        view->setIsHorizontal(m_isHorizontal);
        view->setTitlePlacement(m_titlePlacement);
        view->setTitleFormat(m_titleFormat);
        view->setTextFormat(m_textFormat);
        LayoutGroup::SizeRule rule;
        if (m_isHorizontal)
            rule.percentHeight = 100;
        else
            rule.percentWidth = 100;
        frame->setSizeRule(view, rule);
        view->setVisible(true);
    }
}

// Motion

double RollingTextBasePlayer::axisLength(const QQuickItem *item) const
{
    if (!item)
        return 0;
    return m_isHorizontal ? item->width() : item->height();
}

double RollingTextBasePlayer::offsetOf(const LayoutGroup *frame) const
{
    if (!frame)
        return 0;
    return m_isHorizontal ? frame->x() : frame->y();
}

void RollingTextBasePlayer::setOffset(LayoutGroup *frame, double offset)
{
    if (!frame)
        return;
    // The other coordinate is set to 0, so a change of axis leaves no offset behind.
    frame->setPosition(m_isHorizontal ? QPointF(offset, 0) : QPointF(0, offset));
}

void RollingTextBasePlayer::setupMatrices()
{
    // Speed 10 is half a pixel per 1/60 s; a speed that is no number, or a
    // step too long to track, cannot move the text sensibly.
    double step = m_speed / (10 + 100 / m_speed);
    // Speed 40 gives 40 / (10 + 2.5) = 3.2 and speed 0 gives 0 / infinity = 0. Speed -10 makes the
    // divisor 0 and the result infinite, which becomes 0 here, not the largest step.
    step = std::clamp(finiteOrZero(step), -MAX_STEP, MAX_STEP);
    m_step = m_negative ? -step : step;
    const double viewport = axisLength(viewportGroup());
    // The distance is never shorter than the viewport, so a frame 1 of 300 in a viewport of 800 is
    // followed at 800. Moving left or up, frame 2 lies after frame 1 by that much; moving right or
    // down the distance is negative and uses frame 2's own length.
    if (m_negative)
        m_reset = std::max(axisLength(m_frame1), viewport);
    else
        m_reset = -std::max(axisLength(m_frame2), viewport);
}

void RollingTextBasePlayer::adjustFrameSize()
{
    setupMatrices();
    if (m_frame1 && m_frame2)
        setOffset(m_frame2, offsetOf(m_frame1) + m_reset);
}

void RollingTextBasePlayer::resetPosition()
{
    if (m_frame1)
        m_frame1->setPosition(QPointF(0, 0));
    adjustFrameSize();
}

void RollingTextBasePlayer::adjuctViewportSize()
{
    if (m_errorBox)
        m_errorBox->setSize(size());
    QQuickItem *viewport = viewportGroup();
    if (!viewport)
        return;
    QQuickItem *content = partAs<QQuickItem>(QStringLiteral("contentGroup"));
    double left = 0, right = 0, top = 0, bottom = 0;
    if (QObject *anchors = content ? content->property("anchors").value<QObject *>() : nullptr) {
        left = anchors->property("leftMargin").toDouble();
        right = anchors->property("rightMargin").toDouble();
        top = anchors->property("topMargin").toDouble();
        bottom = anchors->property("bottomMargin").toDouble();
    }
    viewport->setSize(QSizeF(std::max(0.0, width() - left - right), std::max(0.0, height() - top - bottom)));
    if (m_frame1 && m_frame2) {
        const LayoutGroup::LinearLayout margins = m_frame1->layout().value_or(linear(m_isHorizontal));
        const double w = std::max(0.0, viewport->width() - margins.paddingLeft - margins.paddingRight);
        const double h = std::max(0.0, viewport->height() - margins.paddingTop - margins.paddingBottom);
        const double nan = std::numeric_limits<double>::quiet_NaN();
        for (LayoutGroup *frame : {m_frame1.data(), m_frame2.data()}) {
            // Along the movement the frame is at least as long as the viewport and has no fixed
            // length, which NaN stands for; across it the size is fixed. The same four values are
            // set in both branches, so nothing from the other axis remains after a change of
            // direction.
            if (m_isHorizontal) {
                frame->setMinWidth(w);
                frame->setExplicitWidth(nan);
                frame->setMinHeight(0);
                frame->setExplicitHeight(h);
            } else {
                frame->setMinHeight(h);
                frame->setExplicitHeight(nan);
                frame->setMinWidth(0);
                frame->setExplicitWidth(w);
            }
        }
    }
    adjustFrameSize();
}

void RollingTextBasePlayer::startScrolling()
{
    // A second call would register another frame handler and overwrite the handle of the first.
    if (m_scrolling)
        return;
    m_scrolling = true;
    // The first step measures from here, not from the end of an earlier run
    // or the clock's start less than a second ago.
    m_lastStep = platform::Clock::monotonicMs();
    resetPosition();
    if (m_frame2)
        m_frame2->setVisible(true);
    m_enterFrame = platform::FrameTicker::instance().onFrame(this, [this] { enterFrameHandler(); });
}

void RollingTextBasePlayer::stopScrolling()
{
    if (!m_scrolling)
        return;
    platform::FrameTicker::instance().remove(m_enterFrame);
    m_enterFrame = {};
    m_scrolling = false;
    resetPosition();
    if (m_frame2)
        m_frame2->setVisible(false);
}

void RollingTextBasePlayer::renderMotion()
{
    const qint64 t0 = platform::Clock::monotonicMs();
    if (m_propertiesPending) {
        setupProperties();
        // Stopped by that pass: the text stays at its start position.
        if (!m_scrolling)
            return;
    }
    const qint64 now = platform::Clock::monotonicMs();
    const qint64 dt = now - m_lastStep;
    m_lastStep = now;
    // m_step is a distance per 1/60 s: 50 ms make 3 steps. After a gap of a second or more the
    // text moves one step and doesn't leap.
    const double factor = dt < 1000 ? double(dt) * 60 / 1000 : 1;
    if (m_frame1 && m_frame2) {
        // A frame not laid out yet has no length and would count as out of
        // view at once: the first text would start a viewport further on.
        m_frame1->validateNow();
        m_frame2->validateNow();
        setOffset(m_frame1, offsetOf(m_frame1) + m_step * factor);
        // The layout just validated may have changed the frame sizes; their signals ran
        // adjustFrameSize, so m_reset is up to date here.
        setOffset(m_frame2, offsetOf(m_frame1) + m_reset);
        checkFrameOut();
        // A frame rebuilt at a swap gets its size before the frame is drawn.
        m_frame1->validateNow();
        m_frame2->validateNow();
    }
    if (log->isTrace())
        collectStatistics(t0, platform::Clock::monotonicMs(), dt);
}

void RollingTextBasePlayer::checkFrameOut()
{
    QQuickItem *viewport = viewportGroup();
    if (!viewport || !m_frame1)
        return;
    const QRectF lead(m_frame1->position(), m_frame1->size());
    bool out;
    // Both axes can be tested at once, as the resting one stays at 0 and doesn't pass the limit.
    // Moving left, a frame 1200 wide is still in at x = -1200 and out at -1201.
    if (m_negative)
        out = lead.bottom() < 0 || lead.right() < 0;
    else
        out = lead.top() > viewport->height() || lead.left() > viewport->width();
    if (out)
        reorderFrame();
}

void RollingTextBasePlayer::reorderFrame()
{
    // Phase 1 comes first and phase 0 last, so that one swap serves one phase. Here frame 1 is out
    // of view and takes the new entries before it goes to the place of frame 2, which already
    // shows them.
    if (m_phase == 1) {
        trace(QStringLiteral("reorderFrame"), QStringLiteral("content commit phase 1: setup frame 1"));
        setupFrame(m_frame1);
        m_phase = -1;
    }
    // The items keep their roles and only their offsets change. With a distance of 1200, offsets
    // -1201 and -1 become -1 and 1199; equal content hides the change.
    setOffset(m_frame1, offsetOf(m_frame2));
    setOffset(m_frame2, offsetOf(m_frame2) + m_reset);
    if (m_phase == 0) {
        trace(QStringLiteral("reorderFrame"), QStringLiteral("content commit phase 0: setup frame 2"));
        // Frame 2 was just moved out of view behind frame 1, so its content can change unseen.
        setupFrame(m_frame2);
        m_phase = 1;
    }
}

void RollingTextBasePlayer::trace(const QString &operation, const QString &text) const
{
    if (log->isTrace())
        log->tracemsg(this, operation, text);
}

void RollingTextBasePlayer::collectStatistics(qint64 t0, qint64 now, qint64 dt)
{
    Statistics &s = m_stats;
    // Writes once more than a second has gathered, before the present step is added. The count
    // test keeps the averages from dividing by 0.
    if (s.mark >= 0 && t0 - s.mark > 1000 && s.count > 0) {
        log->tracemsg(this, QStringLiteral("renderMotion"),
                      QStringLiteral("frame av ") + QString::number(s.stepSum / s.count, 'f', 2) + QStringLiteral(" max ")
                          + QString::number(s.stepMax) + QStringLiteral(" min ") + QString::number(s.stepMin)
                          + QStringLiteral(", delta av ") + QString::number(s.deltaSum / s.count, 'f', 2)
                          + QStringLiteral(" max ") + QString::number(s.deltaMax) + QStringLiteral(" min ")
                          + QString::number(s.deltaMin));
    }
    if (s.mark < 0 || t0 - s.mark > 1000) {
        s = Statistics{};
        s.mark = t0;
    }
    const qint64 took = now - t0;
    s.stepSum += double(took);
    s.stepMax = std::max(s.stepMax, took);
    s.stepMin = std::min(s.stepMin, took);
    s.deltaSum += double(dt);
    s.deltaMax = std::max(s.deltaMax, dt);
    s.deltaMin = std::min(s.deltaMin, dt);
    ++s.count;
}

} // namespace tolmaren::creative::player::content::element::view::rollingtext

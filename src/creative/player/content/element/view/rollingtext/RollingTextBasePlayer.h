#pragma once

#include "creative/player/content/element/model/rollingtext/RollingTextBasePlayerVO.h"
#include "creative/player/content/element/model/rollingtext/RollingTextFormatData.h"
#include "creative/player/content/element/model/rollingtext/TextEntryPlayerVO.h"
#include "creative/player/content/element/view/base/CreativePlayer.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/core/Timeout.h"

#include <QList>
#include <QPointF>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <limits>
#include <memory>
#include <optional>

namespace tolmaren::creative::player::content::element::view::rollingtext {

// The engine of the rolling-text elements: a list of text entries scrolls
// without end through the element, up, down, left or right. The entries
// stand twice, in a lead frame and a following frame that follow each other
// along the motion; once per display frame both move by the speed's step,
// and when the lead frame has left the viewport it jumps behind the
// following one. Entries that change while the text scrolls are put into the
// frames at those swaps, each frame while it is out of view, so the old text
// scrolls out in full before the new one follows.
//
// Writes mark their change and ask for a properties pass; while the text
// scrolls, the pass waits for the next motion step.
class RollingTextBasePlayer : public tolmaren::creative::player::content::element::view::base::CreativePlayer
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("element views are made by the view factory")
    // What the error box shows in the "error" state.
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged FINAL)
public:
    using FormatPtr = std::shared_ptr<const model::base::TextFormatData>;
    using Entry = model::rollingtext::TextEntryPlayerVO;
    using EntryPtr = std::shared_ptr<Entry>;
    using EntryList = QList<EntryPtr>;
    using EntryListPtr = std::shared_ptr<const EntryList>;
    using RollingFormatPtr = std::shared_ptr<const model::rollingtext::RollingTextFormatData>;

    static constexpr const char *STATE_STOPPED = "stopped";
    static constexpr const char *STATE_PLAYING = "playing";
    // Separators beyond this many would only cost memory.
    static constexpr int MAX_SEPARATORS = 100;
    // A step longer than this (pixels per 1/60 s) is cut to it.
    static constexpr double MAX_STEP = 10000;

    explicit RollingTextBasePlayer(QQuickItem *parent = nullptr);
    ~RollingTextBasePlayer() override;

    std::shared_ptr<model::rollingtext::RollingTextBasePlayerVO> rollingTextBaseModelElement() const;

    const FormatPtr &titleFormat() const { return m_titleFormat; }
    void setTitleFormat(const FormatPtr &format);
    const FormatPtr &textFormat() const { return m_textFormat; }
    void setTextFormat(const FormatPtr &format);
    const EntryListPtr &entries() const { return m_entries; }
    void setEntries(const EntryListPtr &entries);
    const std::optional<QString> &titlePlacement() const { return m_titlePlacement; }
    void setTitlePlacement(const std::optional<QString> &placement);
    const std::optional<QString> &direction() const { return m_direction; }
    void setDirection(const std::optional<QString> &direction);
    double speed() const { return m_speed; }
    void setSpeed(double speed);
    double spacing() const { return m_spacing; }
    void setSpacing(double spacing);
    const std::optional<QString> &animationType() const { return m_animationType; }
    bool isPlaying() const { return m_isPlaying; }
    void setIsPlaying(bool playing);
    bool isPaused() const { return m_isPaused; }
    void setIsPaused(bool paused) { m_isPaused = paused; }
    bool forceContentChange() const { return m_forceContentChange; }
    void setForceContentChange(bool force) { m_forceContentChange = force; }
    // Applies every setting of the format, in the order of its fields.
    void setFormat(const RollingFormatPtr &format);

    bool isHorizontal() const { return m_isHorizontal; }
    bool scrolling() const { return m_scrolling; }
    // Along the axis: the signed step per 1/60 s, the lead-to-following offset.
    double stepMatrix() const { return m_step; }
    double resetMatrix() const { return m_reset; }
    int contentCommitPhase() const { return m_phase; }

    void start() override;
    void stop() override;
    void pause() { m_isPaused = true; }
    void resume() { m_isPaused = false; }
    void destroyPlayer() override;
    void updateFromModel(const RecordPtr &previous) override;

    QQuickItem *viewportGroup() const;
    platform::LayoutGroup *frame1() const { return m_frame1; }
    platform::LayoutGroup *frame2() const { return m_frame2; }
    QQuickItem *lbLoading() const;
    QQuickItem *errorBox() const { return m_errorBox; }
    QQuickItem *errorLabel() const { return m_errorLabel; }
    QString errorText() const { return m_errorText; }

signals:
    void errorTextChanged();

protected:
    void setErrorText(const QString &text);
    void showLoading();
    void hideLoading();
    void startScrolling();
    void stopScrolling();
    void adjuctViewportSize();
    void adjustFrameSize();
    void renderMotion();
    void enterFrameHandler();
    void addedToStageHandler();
    void player_resizeHandler();

    void createChildren() override;
    void onInitialize() override;
    void invalidateProperties();
    void invalidateDisplayList();
    virtual void commitProperties();
    virtual void updateDisplayList();
    virtual void stateChanged();

    void itemChange(ItemChange change, const ItemChangeData &data) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    void setupProperties();
    void setupFrame(platform::LayoutGroup *frame);
    void setupMatrices();
    void resetPosition();
    void checkFrameOut();
    void reorderFrame();
    void applyFrameLayouts();
    void applyFormats(platform::LayoutGroup *frame);
    void validatePasses();
    void schedulePasses();
    void createErrorBox();
    double axisLength(const QQuickItem *item) const;
    double offsetOf(const platform::LayoutGroup *frame) const;
    void setOffset(platform::LayoutGroup *frame, double offset);
    void trace(const QString &operation, const QString &text) const;
    void collectStatistics(qint64 t0, qint64 now, qint64 dt);

    FormatPtr m_titleFormat;
    FormatPtr m_textFormat;
    EntryListPtr m_entries;
    std::optional<QString> m_titlePlacement = QStringLiteral("before");
    std::optional<QString> m_direction;
    double m_speed = 10;
    double m_spacing = 3;
    std::optional<QString> m_animationType = QStringLiteral("scroll");
    RollingFormatPtr m_format;

    bool m_isHorizontal = false;
    bool m_negative = true;
    double m_step = 0;
    double m_reset = 0;
    qint64 m_lastStep = 0;
    bool m_isPlaying = false;
    bool m_scrolling = false;
    bool m_isPaused = false;

    bool m_formatChanged = true;
    bool m_contentChanged = true;
    bool m_directionChanged = true;
    bool m_playChanged = false;
    bool m_sizeChanged = false;
    bool m_propertiesPending = false;
    bool m_forceContentChange = false;
    int m_phase = -1;

    bool m_creationComplete = false;
    bool m_propertiesInvalid = false;
    bool m_displayListInvalid = false;
    platform::Timeout m_pass;
    QMetaObject::Connection m_enterFrame;

    QPointer<platform::LayoutGroup> m_frame1;
    QPointer<platform::LayoutGroup> m_frame2;
    QPointer<QQuickItem> m_errorBox;
    QPointer<QQuickItem> m_errorLabel;
    QString m_errorText;

    struct Statistics {
        qint64 mark = -1;
        double stepSum = 0, deltaSum = 0;
        qint64 stepMax = 0, deltaMax = 0;
        qint64 stepMin = std::numeric_limits<qint32>::max(), deltaMin = std::numeric_limits<qint32>::max();
        int count = 0;
    } m_stats;
};

} // namespace tolmaren::creative::player::content::element::view::rollingtext

#pragma once

#include "creative/player/content/element/model/base/CreativePlayerVO.h"
#include "log/ILogger.h"
#include "platform/ui/SkinnableComponent.h"
#include "platform/core/Timeout.h"
#include "platform/graphics/Fill.h"
#include "platform/graphics/Stroke.h"

#include <exception>
#include <memory>
#include <optional>
#include <QtQml/qqmlregistration.h>

namespace tolmaren::player::components {
class IMediaElement;
}

namespace tolmaren::creative::player::content::element::view::base {

// The base of every element view: it shows one element record. It applies
// the record's position, size, background fill and frame stroke, hands
// start, stop, selection and destruction to the view's media part when it
// has one, offers a loading flag with a delayed show and an error text for
// its skin, and builds child views through the view factory.
//
// Views are built with no arguments and stay light until they join a scene:
// no timer, request or skin is made in a constructor. Joining a scene makes
// the skin, runs createChildren() and then onInitialize(), which applies the
// record written before. An error thrown while the view initialises inside
// the scene machinery is kept for the caller that added the view
// (takeInitializationError()); it never crosses into Qt.
class CreativePlayer : public tolmaren::platform::SkinnableComponent
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("element views are made by the view factory")
    Q_PROPERTY(int debugId MEMBER debugId CONSTANT)
    Q_PROPERTY(bool selected READ selected WRITE setSelected NOTIFY selectedChanged)
    Q_PROPERTY(bool loadingVisible READ loadingVisible WRITE writeLoadingVisible NOTIFY loadingVisibleChanged)
    Q_PROPERTY(QString error READ error WRITE setError NOTIFY errorChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY errorChanged)
    // How far the skin's background and content layers stand in from the
    // view's edges, so that a thick frame never covers the content.
    Q_PROPERTY(qreal backgroundInset READ backgroundInset NOTIFY insetsChanged)
    Q_PROPERTY(qreal contentInset READ contentInset NOTIFY insetsChanged)
public:
    using Record = model::base::CreativePlayerVO;
    using RecordPtr = model::base::CreativePlayerVOPtr;

    static constexpr const char *CREATIVE_PLAYER_ERROR = "CreativePlayerError";
    static constexpr const char *ERROR_FAULT_CODE = "-1";
    static constexpr double MIN_SIZE = 10;
    // The blur of gradient backgrounds.
    static constexpr double GRADIENT_BLUR = 20;

    explicit CreativePlayer(QQuickItem *parent = nullptr);
    ~CreativePlayer() override;

    const RecordPtr &modelElement() const { return m_modelElement; }
    // Before initialisation the record is only stored; afterwards it is
    // applied at once, against the record held before.
    void setModelElement(const RecordPtr &record);

    // Applies the current record; `previous` none redraws fill and frame.
    // Derived views override it and call the base.
    virtual void updateFromModel(const RecordPtr &previous);

    const std::optional<platform::graphics::Fill> &backgroundFill() const { return m_backgroundFill; }
    void setBackgroundFill(const std::optional<platform::graphics::Fill> &fill) { m_backgroundFill = fill; }
    const std::optional<platform::graphics::Stroke> &frameStroke() const { return m_frameStroke; }
    void setFrameStroke(const std::optional<platform::graphics::Stroke> &stroke) { m_frameStroke = stroke; }

    virtual void start();
    virtual void stop();
    bool selected() const { return m_selected; }
    virtual void setSelected(bool selected);
    // The end of the view's life: stops it and releases its media part.
    virtual void destroyPlayer();
    // The view's creative has left the screen and does not play next: the
    // view lets go of what costs much to hold and its next start makes
    // again (a web page). Nothing by default.
    virtual void releaseDisplay() {}

    bool displayOnly() const { return m_displayOnly; }
    void setDisplayOnly(bool on) { m_displayOnly = on; }
    bool contentOnly() const { return m_contentOnly; }
    bool initialized() const { return m_initialized; }

    bool loadingVisible() const { return m_loadingVisible; }
    void writeLoadingVisible(bool visible);
    // Shows the loading indicator at once, or after delayMs unless hidden
    // or shown again before.
    void showLoadingIndicator(int delayMs = 0);
    void hideLoadingIndicator();

    QString error() const { return m_error; }
    void setError(const QString &error);
    bool hasError() const { return !m_error.isEmpty(); }

    qreal backgroundInset() const { return m_backgroundInset; }
    qreal contentInset() const { return m_contentInset; }

    // The error that stopped the view's initialisation, once.
    std::exception_ptr takeInitializationError();

    int debugId;

signals:
    void selectedChanged();
    void loadingVisibleChanged();
    void errorChanged();
    void insetsChanged();
    // The event "CreativePlayerError": a fault that does not bubble.
    void creativePlayerError(const QString &faultCode, const QString &faultString);

protected:
    // The part creation step: the skin and its parts exist. Derived views
    // call the base first, then set up their parts.
    virtual void createChildren();
    virtual void onInitialize();
    virtual void updateBackground();
    virtual void updateFrame();
    // The view the view factory builds for a record, or none.
    CreativePlayer *createPlayer(const RecordPtr &record) const;
    // The view's media part, or none.
    virtual tolmaren::player::components::IMediaElement *getMediaElement() const;
    virtual void setLoadingVisible(bool visible);

    void itemChange(ItemChange change, const ItemChangeData &data) override;
    void componentComplete() override;

    void setContentOnly(bool on) { m_contentOnly = on; }

    std::shared_ptr<log::ILogger> log;
    std::shared_ptr<log::ILogger> logger;

private:
    void initializeView();
    QQuickItem *partItem(const char *name) const;

    RecordPtr m_modelElement;
    std::optional<platform::graphics::Fill> m_backgroundFill;
    std::optional<platform::graphics::Stroke> m_frameStroke;
    bool m_contentOnly = false;
    bool m_initialized = false;
    bool m_initializing = false;
    double m_lastStrokeWeight = 0;
    qreal m_backgroundInset = 0;
    qreal m_contentInset = 0;
    bool m_displayOnly = false;
    bool m_loadingVisible = false;
    bool m_selected = false;
    platform::Timeout m_pendingShow;
    QString m_error;
    std::exception_ptr m_initializationError;
};

} // namespace tolmaren::creative::player::content::element::view::base

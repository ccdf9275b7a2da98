#pragma once

#include "creative/player/content/element/model/WeatherPlayerVO.h"
#include "creative/player/content/element/view/base/CreativePlayer.h"
#include "platform/ui/PictureLoader.h"
#include "platform/core/Timeout.h"
#include "platform/core/Timer.h"
#include "webapis/core/location/LocationVO.h"
#include "webapis/core/weather/WeatherService.h"
#include "webapis/core/weather/WeatherVO.h"

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace tolmaren::platform {
class HttpFault;
class ImageControl;
} // namespace tolmaren::platform

namespace tolmaren::creative::player::content::element::view {

// The weather element: the current weather of the record's place, asked of
// the weather service at most once every three hours (at the record's
// location change, at each start and when the refresh timer fires, each
// under that rule), shown in the record's title and content text formats.
// A fetch that brings no weather (a fault, or an answer without one) is
// tried again while the element plays, RETRY_DELAY after it and then twice
// as long each time up to the period; a forecast shown before stays on
// screen meanwhile.
// The show flags and the temperature type choose the labels shown. The
// skin reads everything from the notifying properties below.
class WeatherPlayer : public tolmaren::creative::player::content::element::view::base::CreativePlayer
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("element views are made by the view factory")
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)
    Q_PROPERTY(bool errorShown READ errorShown NOTIFY errorTextChanged)
    Q_PROPERTY(bool hasWeather READ hasWeather NOTIFY weatherChanged)
    Q_PROPERTY(QString city READ city NOTIFY weatherChanged)
    Q_PROPERTY(QString condition READ condition NOTIFY weatherChanged)
    Q_PROPERTY(QString celsiusText READ celsiusText NOTIFY weatherChanged)
    Q_PROPERTY(QString fahrenheitText READ fahrenheitText NOTIFY weatherChanged)
    Q_PROPERTY(QString bothTemperaturesText READ bothTemperaturesText NOTIFY weatherChanged)
    Q_PROPERTY(QString humidityText READ humidityText NOTIFY weatherChanged)
    Q_PROPERTY(QString visibilityText READ visibilityText NOTIFY weatherChanged)
    Q_PROPERTY(bool pictureShown READ pictureShown NOTIFY pictureShownChanged)
    Q_PROPERTY(QString temperatureKind READ temperatureKind NOTIFY displayChanged)
    Q_PROPERTY(bool showClouds READ showClouds NOTIFY displayChanged)
    Q_PROPERTY(bool showHumidity READ showHumidity NOTIFY displayChanged)
    Q_PROPERTY(bool showVisibility READ showVisibility NOTIFY displayChanged)
    Q_PROPERTY(QFont titleFont READ titleFont NOTIFY formatChanged)
    Q_PROPERTY(QColor titleColor READ titleColor NOTIFY formatChanged)
    Q_PROPERTY(int titleAlignment READ titleAlignment NOTIFY formatChanged)
    Q_PROPERTY(QFont contentFont READ contentFont NOTIFY formatChanged)
    Q_PROPERTY(QColor contentColor READ contentColor NOTIFY formatChanged)
    Q_PROPERTY(int contentAlignment READ contentAlignment NOTIFY formatChanged)
public:
    using LocationVO = webapis::core::location::LocationVO;
    using WeatherVO = webapis::core::weather::WeatherVO;

    static constexpr qint64 REFRESH_PERIOD = 10800000;
    // The refresh delay once a period is over already (a fetch that could
    // not begin): this long rather than never or at once.
    static constexpr qint64 MIN_REFRESH_DELAY = 60000;
    // The first retry after a failed fetch; each further one waits twice
    // as long, at most REFRESH_PERIOD.
    static constexpr qint64 RETRY_DELAY = 60000;
    static inline const QString WEATHER_NOT_FOUND = QStringLiteral("Weather not found");
    // Temperature kinds: Celsius, Fahrenheit, both.
    static constexpr const char *CELSIUS = "c";
    static constexpr const char *FAHRENHEIT = "f";
    static constexpr const char *BOTH = "cf";

    explicit WeatherPlayer(QQuickItem *parent = nullptr);
    ~WeatherPlayer() override;

    std::shared_ptr<model::WeatherPlayerVO> weatherPlayerVO() const;

    const std::optional<LocationVO> &location() const { return m_location; }
    // A location other than the current one (in any field) is stored and
    // fetched in the next properties pass; an equal one changes nothing.
    void setLocation(const std::optional<LocationVO> &location);

    void updateFromModel(const RecordPtr &previous) override;
    void start() override;
    void stop() override;

    bool loading() const { return m_loading; }
    QString errorText() const { return m_errorText; }
    bool errorShown() const { return m_errorShown; }
    const std::optional<WeatherVO> &weather() const { return m_weather; }
    bool hasWeather() const { return m_weather.has_value(); }
    QString city() const;
    QString condition() const;
    QString celsiusText() const;
    QString fahrenheitText() const;
    QString bothTemperaturesText() const;
    QString humidityText() const;
    QString visibilityText() const;
    bool pictureShown() const { return m_pictureShown; }
    QString temperatureKind() const;
    bool showClouds() const;
    bool showHumidity() const;
    bool showVisibility() const;
    QFont titleFont() const { return m_titleFont; }
    QColor titleColor() const { return m_titleColor; }
    int titleAlignment() const { return m_titleAlignment; }
    QFont contentFont() const { return m_contentFont; }
    QColor contentColor() const { return m_contentColor; }
    int contentAlignment() const { return m_contentAlignment; }

    // For tests and diagnostics: when the last fetch began (none before the
    // first), and the refresh timer.
    std::optional<qint64> lastRefreshTime() const { return m_lastRefreshTime; }
    const platform::Timer &refreshTimer() const { return m_refreshTimer; }
    // The retry of a failed fetch: its timer, and its delay (0 when none is due).
    const platform::Timer &retryTimer() const { return m_retryTimer; }
    qint64 retryDelay() const { return m_retryDelay; }
    webapis::core::weather::WeatherService *weatherService() const { return m_weatherService; }

    // The kind of a record's temperature type: "c" or "f" for a text naming
    // Celsius or Fahrenheit (any case), "cf" for anything else.
    static QString kindOf(const std::optional<QString> &temperatureType);

signals:
    void loadingChanged();
    void errorTextChanged();
    void weatherChanged();
    void pictureShownChanged();
    void displayChanged();
    void formatChanged();

protected:
    void createChildren() override;
    void commitProperties();
    void getWeather(const std::optional<LocationVO> &location);
    void onWeatherLoaded(const webapis::core::weather::WeatherEvent &event);
    void onWeatherFault(const platform::HttpFault &fault);
    void onRefreshTimerComplete();
    void onRetryTimerComplete();

private:
    void fetch(const std::optional<LocationVO> &location);
    void scheduleRetry();
    void armRetryTimer();
    void clearRetry();
    void updateClimateElement();
    void applyFormats(const model::WeatherPlayerVO &record);
    bool makeWeatherService();
    void setLoading(bool loading);
    void showError(const QString &text, bool visible);
    void setWeather(const std::optional<WeatherVO> &weather);
    qint64 refreshDelay() const;
    void armRefreshTimer(qint64 delay);
    void showPicture();
    void setPictureShown(bool shown);
    platform::ImageControl *picture() const;

    std::optional<LocationVO> m_location;
    bool m_locationChanged = false;
    platform::Timeout m_propertiesPass;
    QPointer<webapis::core::weather::WeatherService> m_weatherService;
    std::optional<WeatherVO> m_weather;
    bool m_loading = false;
    std::optional<qint64> m_lastRefreshTime;
    platform::Timer m_refreshTimer;
    bool m_refreshTimerMade = false;
    bool m_started = false;
    platform::Timer m_retryTimer;
    qint64 m_retryDelay = 0;
    // When the pending retry falls due, on the monotonic clock.
    std::optional<qint64> m_retryDue;
    QString m_errorText;
    bool m_errorShown = false;
    QPointer<platform::PictureLoader> m_pictureLoader;
    QString m_pictureAddress;
    bool m_pictureShown = false;
    QFont m_titleFont;
    QColor m_titleColor;
    int m_titleAlignment = Qt::AlignHCenter;
    QFont m_contentFont;
    QColor m_contentColor;
    int m_contentAlignment = Qt::AlignHCenter;
};

} // namespace tolmaren::creative::player::content::element::view

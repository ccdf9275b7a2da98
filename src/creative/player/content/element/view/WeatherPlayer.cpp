/*
 * Shows the forecast for the record's location, fetched from a weather service and kept in
 * m_weather, from which the text getters build their strings. A changed location, a start and the
 * refresh timer ask through getWeather, which skips the request while one is loading or within
 * REFRESH_PERIOD of the last; a retry after a failure goes straight to fetch. The answer comes
 * back through onWeatherLoaded or onWeatherFault, which store the forecast or schedule a retry.
 * Stopping resets both timers but keeps the forecast and the retry's due time.
 */
#include "creative/player/content/element/view/WeatherPlayer.h"

#include "creative/player/content/element/view/components/textflow/TextStyles.h"
#include "log/Guarded.h"
#include "log/Logger.h"
#include "platform/core/Clock.h"
#include "platform/net/HttpFault.h"
#include "platform/ui/ImageControl.h"
#include "platform/ui/PictureLoader.h"
#include "webapis/core/ApiFactoryProvider.h"
#include "webapis/core/weather/WeatherEvent.h"
#include "webapis/core/weather/WeatherService.h"

#include <algorithm>

namespace tolmaren::creative::player::content::element::view {

using components::TextStyles;
using webapis::core::ApiFactoryProvider;
using webapis::core::weather::WeatherEvent;
using webapis::core::weather::WeatherService;

namespace {
const QString LOGGER_NAME = QStringLiteral("tolmaren::creative::player::content::element::view::WeatherPlayer");
const QString IMG = QStringLiteral("img");
} // namespace

WeatherPlayer::WeatherPlayer(QQuickItem *parent)
    : base::CreativePlayer(parent)
    , m_refreshTimer(double(REFRESH_PERIOD), 1)
    , m_retryTimer(double(RETRY_DELAY), 1)
{
    log = log::Logger::getLogger(LOGGER_NAME);
    logger = log;
    setSkinPath(QStringLiteral("creative/player/content/element/view/skin/WeatherPlayerSkin.qml"));
    for (const char *name : {"mainGroup", "titleWeather", "contentWeather", "lbError", "titleGroup", "cityLabel", "img",
                             "celciusTemperature", "farenheitTemperature", "celciusAndFarenheitTemperature", "clouds",
                             "humidity", "visibility", "lbLoading"})
        addSkinPart(QString::fromLatin1(name));
    // Neither timer runs yet: start arms the refresh timer, and the retry timer waits for a failed
    // fetch.
    connect(&m_refreshTimer, &platform::Timer::timer, this, [this] {
        log::guarded(*log, log::LogSource(this), QStringLiteral("onRefreshTimerComplete"), [this] { onRefreshTimerComplete(); });
    });
    connect(&m_retryTimer, &platform::Timer::timer, this, [this] {
        log::guarded(*log, log::LogSource(this), QStringLiteral("onRetryTimerComplete"), [this] { onRetryTimerComplete(); });
    });
}

WeatherPlayer::~WeatherPlayer()
{
    // The pending pass captures this, so it must not outlive the view.
    m_propertiesPass.cancel();
}

std::shared_ptr<model::WeatherPlayerVO> WeatherPlayer::weatherPlayerVO() const
{
    return std::dynamic_pointer_cast<model::WeatherPlayerVO>(modelElement());
}

// The fetch is put off to a zero-delay timeout, so several changes before it runs lead to a single
// commitProperties call, which reads the latest m_location. An equal location changes nothing.
void WeatherPlayer::setLocation(const std::optional<LocationVO> &location)
{
    if (location == m_location)
        return;
    m_location = location;
    m_locationChanged = true;
    if (!m_propertiesPass.pending())
        m_propertiesPass = platform::Timeout::after(0, [this] {
            log::guarded(*log, log::LogSource(this), QStringLiteral("commitProperties"), [this] { commitProperties(); });
        }, this);
}

void WeatherPlayer::commitProperties()
{
    if (!m_locationChanged)
        return;
    // Cleared before the fetch, so a location set from within getWeather marks itself as changed
    // again.
    m_locationChanged = false;
    getWeather(m_location);
}

void WeatherPlayer::createChildren()
{
    // The base goes first, because the picture is looked up among the skin parts.
    base::CreativePlayer::createChildren();
    if (auto *control = picture())
        control->setScaleMode(QString::fromLatin1(platform::ImageControl::LETTERBOX));
}

void WeatherPlayer::updateFromModel(const RecordPtr &previous)
{
    base::CreativePlayer::updateFromModel(previous);
    updateClimateElement();
}

void WeatherPlayer::updateClimateElement()
{
    const auto record = weatherPlayerVO();
    // The main group stands for the skin: until it exists, neither location nor formats are taken
    // from the record.
    if (!record || !part(QStringLiteral("mainGroup")))
        return;
    setLocation(record->location);
    applyFormats(*record);
    emit displayChanged();
}

void WeatherPlayer::applyFormats(const model::WeatherPlayerVO &record)
{
    const TextStyles content = TextStyles::fromFormat(record.textFormatForContent);
    const TextStyles title = TextStyles::fromFormat(record.textFormatForTitle);
    m_contentFont = content.font();
    m_contentColor = content.color();
    m_contentAlignment = int(content.horizontalAlignment());
    m_titleFont = title.font();
    m_titleColor = title.color();
    m_titleAlignment = int(title.horizontalAlignment());
    emit formatChanged();
}

// Case and outer blanks do not matter, and the misspelt names are accepted too: " Celcius " gives
// CELSIUS. A missing or unknown type, such as "k", gives BOTH.
QString WeatherPlayer::kindOf(const std::optional<QString> &temperatureType)
{
    const QString type = temperatureType.value_or(QString()).trimmed().toLower();
    if (type == u"c" || type == u"celsius" || type == u"celcius")
        return QString::fromLatin1(CELSIUS);
    if (type == u"f" || type == u"fahrenheit" || type == u"farenheit")
        return QString::fromLatin1(FAHRENHEIT);
    return QString::fromLatin1(BOTH);
}

QString WeatherPlayer::temperatureKind() const
{
    const auto record = weatherPlayerVO();
    return kindOf(record ? record->temperatureType : std::nullopt);
}

bool WeatherPlayer::showClouds() const
{
    const auto record = weatherPlayerVO();
    return record && record->showClouds;
}

bool WeatherPlayer::showHumidity() const
{
    const auto record = weatherPlayerVO();
    return record && record->showHumidity;
}

bool WeatherPlayer::showVisibility() const
{
    const auto record = weatherPlayerVO();
    return record && record->showVisibility;
}

// Like the other text getters, gives an empty string until a first forecast has arrived.
QString WeatherPlayer::city() const
{
    return m_weather ? m_weather->title : QString();
}

QString WeatherPlayer::condition() const
{
    return m_weather ? m_weather->condition : QString();
}

QString WeatherPlayer::celsiusText() const
{
    return m_weather ? QString::number(m_weather->temperature_c) + QStringLiteral(" °C") : QString();
}

QString WeatherPlayer::fahrenheitText() const
{
    return m_weather ? QString::number(m_weather->temperature_f) + QStringLiteral(" °F") : QString();
}

// For 21 and 70 degrees this reads "21 °C / 70 °F".
QString WeatherPlayer::bothTemperaturesText() const
{
    return m_weather ? celsiusText() + QStringLiteral(" / ") + fahrenheitText() : QString();
}

QString WeatherPlayer::humidityText() const
{
    return m_weather ? QStringLiteral("Humidity: ") + QString::number(m_weather->humidity) + QLatin1Char('%') : QString();
}

QString WeatherPlayer::visibilityText() const
{
    if (!m_weather)
        return {};
    // Miles beside Fahrenheit, kilometres otherwise.
    const bool miles = temperatureKind() == QLatin1String(FAHRENHEIT);
    return QStringLiteral("Visibility: ")
        + (miles ? QString::number(m_weather->visibility_mi) + QStringLiteral(" mi")
                 : QString::number(m_weather->visibility_km) + QStringLiteral(" km"));
}

// Safe to call again after a stop: what is still fresh is not fetched again, and a retry that fell
// due in between is made now.
void WeatherPlayer::start()
{
    base::CreativePlayer::start();
    m_started = true;
    // Asked before the refresh timer is armed, so that refreshDelay counts from this fetch if one
    // goes out.
    getWeather(m_location);
    if (!m_refreshTimerMade) {
        m_refreshTimerMade = true;
        armRefreshTimer(REFRESH_PERIOD);
    } else {
        armRefreshTimer(refreshDelay());
    }
    // If getWeather has just sent a request, the retry returns at once because of m_loading, and
    // that request's answer clears or reschedules it.
    if (m_retryDue && platform::Clock::monotonicMs() >= *m_retryDue)
        onRetryTimerComplete();
    else
        armRetryTimer();
}

// A request under way is not cancelled. Its answer is still stored, and if it fails, only the due
// time is noted, since armRetryTimer does nothing while m_started is false.
void WeatherPlayer::stop()
{
    base::CreativePlayer::stop();
    m_started = false;
    m_refreshTimer.reset();
    m_retryTimer.reset();
}

void WeatherPlayer::onRefreshTimerComplete()
{
    if (log->isTrace())
        log->tracemsg(this, QStringLiteral("onRefreshTimerComplete"));
    getWeather(m_location);
    // The timer is armed anew after each firing, also when getWeather skipped the request.
    armRefreshTimer(refreshDelay());
}

// Time left until getWeather lets a request through. It skips while the elapsed time is at most
// REFRESH_PERIOD, hence the extra millisecond: 100 ms before the period is over the delay is 101,
// which lands just past the limit. Once the period has passed, for instance while a request is
// still loading, the result would fall below 1 and MIN_REFRESH_DELAY is used instead.
qint64 WeatherPlayer::refreshDelay() const
{
    if (!m_lastRefreshTime)
        return REFRESH_PERIOD;
    const qint64 delay = REFRESH_PERIOD - (platform::Clock::monotonicMs() - *m_lastRefreshTime) + 1;
    return delay >= 1 ? delay : MIN_REFRESH_DELAY;
}

void WeatherPlayer::onRetryTimerComplete()
{
    if (m_loading || !m_retryDue)
        return;
    log->info(this, QStringLiteral("onRetryTimerComplete"),
              QStringLiteral("trying the failed weather fetch again after ") + QString::number(m_retryDelay) + QStringLiteral(" ms"));
    // Calls fetch rather than getWeather, because the failed attempt also set m_lastRefreshTime
    // and getWeather would skip the retry as too early.
    fetch(m_location);
    // The retry moved m_lastRefreshTime, so the regular refresh is counted from it.
    armRefreshTimer(refreshDelay());
}

// Runs while the element plays; a start after the retry fell due retries at once.
void WeatherPlayer::armRetryTimer()
{
    m_retryTimer.reset();
    if (!m_retryDue || !m_started)
        return;
    // A due time already reached would give zero or less, so the delay is kept at 1 ms or more.
    m_retryTimer.setDelay(double(std::max<qint64>(*m_retryDue - platform::Clock::monotonicMs(), 1)));
    m_retryTimer.start();
}

// The first failure waits RETRY_DELAY, and each further one doubles the wait up to REFRESH_PERIOD:
// RETRY_DELAY, then twice, then four times that. Only a received forecast, through clearRetry,
// starts the row again. The due time is kept as well as the timer, so that it survives a stop.
void WeatherPlayer::scheduleRetry()
{
    m_retryDelay = m_retryDelay > 0 ? std::min(m_retryDelay * 2, REFRESH_PERIOD) : RETRY_DELAY;
    m_retryDue = platform::Clock::monotonicMs() + m_retryDelay;
    armRetryTimer();
}

void WeatherPlayer::clearRetry()
{
    m_retryDelay = 0;
    m_retryDue.reset();
    m_retryTimer.reset();
}

// Resets first, so a wait already running is replaced by the new one.
void WeatherPlayer::armRefreshTimer(qint64 delay)
{
    m_refreshTimer.reset();
    m_refreshTimer.setDelay(double(delay));
    m_refreshTimer.start();
}

void WeatherPlayer::getWeather(const std::optional<LocationVO> &location)
{
    const QString op = QStringLiteral("getWeather");
    const bool trace = log->isTrace();
    if (trace)
        log->tracemsg(this, op);
    if (m_loading) {
        if (trace)
            log->tracemsg(this, op, QStringLiteral("already loading, skip"));
        return;
    }
    // Without a place the service would send nothing and answer nothing.
    if (!location) {
        if (trace)
            log->tracemsg(this, op, QStringLiteral("no location, skip"));
        return;
    }
    const qint64 now = platform::Clock::monotonicMs();
    const QString elapsed = m_lastRefreshTime ? QString::number(now - *m_lastRefreshTime) : QStringLiteral("no fetch yet,");
    // Measured on the monotonic clock, so a change of the system's date or time neither blocks nor
    // forces a refresh.
    if (m_lastRefreshTime && now - *m_lastRefreshTime <= REFRESH_PERIOD) {
        if (trace)
            log->tracemsg(this, op, elapsed + QStringLiteral(" since last refresh, skipping"));
        return;
    }
    if (trace)
        log->tracemsg(this, op, elapsed + QStringLiteral(" since last refresh, updating "));
    fetch(location);
}

// Sends a request without looking at m_loading or the elapsed time; the callers check what applies
// to them. Without a location or a service it returns before touching any state, so the attempt
// does not count as a refresh.
void WeatherPlayer::fetch(const std::optional<LocationVO> &location)
{
    if (!location || !makeWeatherService())
        return;
    showError(QString(), false);
    // Taken when the request is sent, not when it is answered, so failed requests count towards
    // the period too.
    m_lastRefreshTime = platform::Clock::monotonicMs();
    // Set before the call below, so that an answer delivered during that call would still be the
    // one to clear it.
    setLoading(true);
    if (log->isTrace())
        log->tracemsg(this, QStringLiteral("getWeather"), QStringLiteral("loading weather"));
    m_weatherService->getWeater(location);
}

// Makes the service on first need and keeps it, so its signals are connected once. After a failure
// m_weatherService stays null and the next fetch tries again.
bool WeatherPlayer::makeWeatherService()
{
    if (m_weatherService)
        return true;
    const auto factory = ApiFactoryProvider::getAPIFactory(ApiFactoryProvider::YAHOO_API);
    std::unique_ptr<WeatherService> service = factory ? factory->createWeatherService() : nullptr;
    if (!service) {
        log->error(this, QStringLiteral("getWeather"), QStringLiteral("no weather service"));
        return false;
    }
    // From here the view owns the service as its QObject parent, and the unique_ptr gives it up.
    service->setParent(this);
    m_weatherService = service.release();
    connect(m_weatherService, &WeatherService::weatherLoaded, this, [this](const WeatherEvent &event) {
        log::guarded(*log, log::LogSource(this), QStringLiteral("onWeatherLoaded"), [&] { onWeatherLoaded(event); });
    });
    connect(m_weatherService, &WeatherService::fault, this, [this](const platform::HttpFault &fault) {
        log::guarded(*log, log::LogSource(this), QStringLiteral("onWeatherFault"), [&] { onWeatherFault(fault); });
    });
    return true;
}

void WeatherPlayer::onWeatherLoaded(const WeatherEvent &event)
{
    if (log->isTrace())
        log->tracemsg(this, QStringLiteral("onWeatherLoaded"),
                      QStringLiteral("weather: ") + (event.weather ? event.weather->toString() : QStringLiteral("null")));
    setLoading(false);
    // An answer without a forecast counts as a failure: it schedules a retry, and its message
    // appears only when no earlier forecast is on screen.
    if (event.weather) {
        // Success also drops a retry still waiting and puts the delay back to its first step.
        clearRetry();
        setWeather(event.weather);
        return;
    }
    if (!m_weather)
        showError(WEATHER_NOT_FOUND, true);
    scheduleRetry();
}

void WeatherPlayer::onWeatherFault(const platform::HttpFault &fault)
{
    if (log->isTrace())
        log->tracemsg(this, QStringLiteral("onWeatherFault"), fault.text());
    setLoading(false);
    // The forecast on screen is better than an error until one comes.
    if (!m_weather)
        showError(fault.text(), true);
    scheduleRetry();
}

void WeatherPlayer::setLoading(bool loading)
{
    if (loading == m_loading)
        return;
    m_loading = loading;
    emit loadingChanged();
}

void WeatherPlayer::showError(const QString &text, bool visible)
{
    if (text == m_errorText && visible == m_errorShown)
        return;
    m_errorText = text;
    m_errorShown = visible;
    emit errorTextChanged();
}

void WeatherPlayer::setWeather(const std::optional<WeatherVO> &weather)
{
    const bool changed = weather != m_weather;
    // Stored before the signal, so that listeners reading the text getters get the new values.
    m_weather = weather;
    if (changed)
        emit weatherChanged();
    // Called even for an unchanged forecast; showPicture itself returns when the address is the
    // same.
    showPicture();
}

platform::ImageControl *WeatherPlayer::picture() const
{
    return partAs<platform::ImageControl>(IMG);
}

void WeatherPlayer::setPictureShown(bool shown)
{
    if (shown == m_pictureShown)
        return;
    m_pictureShown = shown;
    emit pictureShownChanged();
}

// The condition picture: loaded when its address changes, decoded by the
// image control; hidden while there is none or it failed.
void WeatherPlayer::showPicture()
{
    const QString address = m_weather ? m_weather->image : QString();
    if (address == m_pictureAddress)
        return;
    m_pictureAddress = address;
    // The old picture is hidden at once and the new one appears only on the control's ready
    // signal, so a picture never stands beside another forecast's text.
    setPictureShown(false);
    if (m_pictureLoader)
        m_pictureLoader->cancel();
    platform::ImageControl *control = picture();
    if (address.isEmpty() || !control)
        return;
    // The loader is made once and reused, which keeps these connections from being doubled with
    // each new address.
    if (!m_pictureLoader) {
        m_pictureLoader = new platform::PictureLoader(this);
        connect(m_pictureLoader, &platform::PictureLoader::complete, this, [this](const QByteArray &bytes) {
            // The control is looked up again when the bytes arrive, as the load ends later than
            // this call.
            if (auto *c = picture())
                c->setSource(bytes);
        });
        connect(m_pictureLoader, &platform::PictureLoader::failed, this, [this](const QString &message) {
            log->warn(this, QStringLiteral("showPicture"), QStringLiteral("condition picture not loaded: ") + message);
        });
        connect(control, &platform::ImageControl::ready, this, [this] { setPictureShown(true); });
        connect(control, &platform::ImageControl::failed, this, [this](const QString &message) {
            log->warn(this, QStringLiteral("showPicture"), QStringLiteral("condition picture does not decode: ") + message);
        });
    }
    m_pictureLoader->load(QUrl(address, QUrl::StrictMode));
}

} // namespace tolmaren::creative::player::content::element::view

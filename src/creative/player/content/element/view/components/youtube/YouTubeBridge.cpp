/*
 * Turns the page's text notifications into checked values and sends player calls the other way as
 * compact JSON. notify() hands type and payload to read(), whose helpers throw Refused at the
 * first bad value; read() catches it and returns nothing but the reason. The receiver thus gets a
 * wholly checked notification or none. It has to be set before the page reports, since a good
 * notification without a receiver goes nowhere.
 */
#include "creative/player/content/element/view/components/youtube/YouTubeBridge.h"

#include "log/Logger.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <limits>

namespace tolmaren::creative::player::content::element::view::components {

namespace {
const QString QUALIFIED_NAME = QStringLiteral("tolmaren::creative::player::content::element::view::components::YouTubeBridge");

const std::shared_ptr<log::ILogger> &logger()
{
    static const auto l = log::Logger::getLogger(QUALIFIED_NAME);
    return l;
}

// Carries the reason from any depth of the helpers to the catch in read(), the one place that
// handles it, so the helpers may only be called from inside that try block.
struct Refused {
    QString why;
};

// The match is exact and case-sensitive: "ready" is known, "Ready" gives none.
std::optional<YouTubeBridge::Kind> kindOf(const QString &type)
{
    using Kind = YouTubeBridge::Kind;
    static const QHash<QString, Kind> kinds{{QStringLiteral("initialized"), Kind::Initialized},
                                            {QStringLiteral("ready"), Kind::Ready},
                                            {QStringLiteral("error"), Kind::Error},
                                            {QStringLiteral("stateChange"), Kind::StateChange},
                                            {QStringLiteral("playbackQualityChange"), Kind::PlaybackQualityChange},
                                            {QStringLiteral("failed"), Kind::Failed}};
    const auto it = kinds.constFind(type);
    return it == kinds.constEnd() ? std::nullopt : std::optional(*it);
}

int wholeNumber(const QJsonValue &v, const char *what)
{
    const double d = v.toDouble(std::numeric_limits<double>::quiet_NaN());
    // The range is checked before the cast because converting an out-of-range double to int is
    // undefined. 150.0 passes; 2.5 fails the floor test and 3e9 exceeds 2147483647, so both are
    // refused.
    if (!v.isDouble() || !std::isfinite(d) || d != std::floor(d) || d < std::numeric_limits<int>::min()
        || d > std::numeric_limits<int>::max())
        throw Refused{QString::fromLatin1(what) + QStringLiteral(" is not a whole number")};
    return int(d);
}

// A missing value reads 0; anything but a finite number is refused.
double finiteNumber(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull())
        return 0;
    if (!v.isDouble() || !std::isfinite(v.toDouble()))
        throw Refused{QString::fromLatin1(key) + QStringLiteral(" is not a finite number")};
    return v.toDouble();
}

QString boundedText(const QJsonValue &v, const char *what, qsizetype max = YouTubeBridge::MAX_TEXT)
{
    if (v.isUndefined() || v.isNull())
        return QString();
    // The limit itself is still allowed: with the default bound, 2048 UTF-16 units pass and 2049
    // are refused.
    if (!v.isString() || v.toString().size() > max)
        throw Refused{QString::fromLatin1(what) + QStringLiteral(" is not a text within bounds")};
    return v.toString();
}

YouTubeBridge::Mirror readMirror(const QJsonValue &value)
{
    if (!value.isObject())
        throw Refused{QStringLiteral("player values are not an object")};
    const QJsonObject o = value.toObject();
    YouTubeBridge::Mirror m;
    const QJsonValue state = o.value(QLatin1String("state"));
    // A missing state becomes -1, the mirror's default, and not the 0 that the other missing
    // numbers read as.
    m.state = state.isUndefined() || state.isNull() ? -1 : wholeNumber(state, "state");
    m.duration = finiteNumber(o, "duration");
    m.currentTime = finiteNumber(o, "currentTime");
    m.width = finiteNumber(o, "width");
    m.height = finiteNumber(o, "height");
    m.videoBytesLoaded = finiteNumber(o, "videoBytesLoaded");
    m.videoBytesTotal = finiteNumber(o, "videoBytesTotal");
    m.volume = finiteNumber(o, "volume");
    // Unlike the numbers, a value of another type is not refused here but reads false.
    m.muted = o.value(QLatin1String("muted")).toBool(false);
    m.videoUrl = boundedText(o.value(QLatin1String("videoUrl")), "videoUrl");
    const QJsonValue levels = o.value(QLatin1String("qualityLevels"));
    if (!levels.isUndefined() && !levels.isNull()) {
        if (!levels.isArray() || levels.toArray().size() > YouTubeBridge::MAX_QUALITY_LEVELS)
            throw Refused{QStringLiteral("qualityLevels is not a list within bounds")};
        // One bad level throws and so refuses the whole notification, not just that entry.
        for (const QJsonValue &level : levels.toArray())
            m.qualityLevels << boundedText(level, "a quality level", 64);
    }
    return m;
}
} // namespace

std::optional<YouTubeBridge::Notification> YouTubeBridge::read(const QString &type, const QString &payload, QString *why)
{
    try {
        const std::optional<Kind> kind = kindOf(type);
        if (!kind)
            throw Refused{QStringLiteral("unknown type")};
        // Checked before parsing, so an oversized payload costs no JSON work.
        if (payload.size() > MAX_NOTIFICATION)
            throw Refused{QStringLiteral("too long")};
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(payload.toUtf8(), &error);
        if (error.error != QJsonParseError::NoError || !doc.isObject())
            throw Refused{QStringLiteral("not a JSON object")};
        const QJsonObject o = doc.object();
        Notification n;
        n.kind = *kind;
        n.data = o.value(QLatin1String("data"));
        // Only these kinds have their data checked. Initialized and Ready accept whatever data
        // came, which is trimmed below.
        switch (n.kind) {
        case Kind::Error:
            n.code = wholeNumber(n.data, "the error code");
            break;
        case Kind::StateChange:
            n.code = wholeNumber(n.data, "the state");
            break;
        case Kind::PlaybackQualityChange:
            n.text = boundedText(n.data, "the quality", 64);
            break;
        case Kind::Failed:
            n.text = boundedText(n.data, "the reason");
            break;
        default:
            break;
        }
        // Data of other kinds is only logged: keep it small.
        if (n.data.isObject() || n.data.isArray())
            n.data = QJsonValue();
        else if (n.data.isString() && n.data.toString().size() > MAX_TEXT)
            n.data = n.data.toString().left(MAX_TEXT);
        // An absent or null "player" leaves the mirror unset, while an empty object gives a mirror
        // full of defaults; the receiver can tell the two apart.
        const QJsonValue player = o.value(QLatin1String("player"));
        if (!player.isUndefined() && !player.isNull())
            n.mirror = readMirror(player);
        return n;
    } catch (const Refused &r) {
        if (why)
            *why = r.why;
        return std::nullopt;
    }
}

YouTubeBridge::YouTubeBridge(const QString &config, QObject *parent)
    : QObject(parent)
    , m_config(config)
{
}

// A call without arguments still sends an array, "[]", so the page can parse the second value in
// the same way each time.
void YouTubeBridge::invoke(const QString &method, const QJsonArray &arguments)
{
    emit call(method, QString::fromUtf8(QJsonDocument(arguments).toJson(QJsonDocument::Compact)));
}

void YouTubeBridge::notify(const QString &type, const QString &payload)
{
    QString why;
    const std::optional<Notification> n = read(type, payload, &why);
    if (!n) {
        logger()->warn(this, QStringLiteral("notify"),
                       QStringLiteral("notification refused (") + why + QStringLiteral("): ") + type.left(64));
        return;
    }
    // Runs inside the page's call, so whatever the receiver does happens before notify() returns.
    if (m_receiver)
        m_receiver(*n);
}

} // namespace tolmaren::creative::player::content::element::view::components

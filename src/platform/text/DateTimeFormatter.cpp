/*
 * Formats dates through an ICU formatter built from a locale and either a pair of styles or a
 * custom pattern. The setters for styles and pattern store their choice first and then call
 * rebuild(), which makes a new formatter and puts the time zone back on it. When none can be made,
 * format() returns an empty text.
 */
#include "platform/text/DateTimeFormatter.h"

#include <QLocale>
#include <QTimeZone>

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

namespace tolmaren::platform {

namespace {

icu::UnicodeString toIcu(const QString &s)
{
    return icu::UnicodeString(reinterpret_cast<const char16_t *>(s.utf16()), int32_t(s.size()));
}

QString fromIcu(const icu::UnicodeString &s)
{
    return QString(reinterpret_cast<const QChar *>(s.getBuffer()), s.length());
}

icu::DateFormat::EStyle icuStyle(DateTimeFormatter::Style style)
{
    switch (style) {
    case DateTimeFormatter::Style::Short:
        return icu::DateFormat::kShort;
    case DateTimeFormatter::Style::Medium:
        return icu::DateFormat::kMedium;
    case DateTimeFormatter::Style::Long:
        return icu::DateFormat::kLong;
    case DateTimeFormatter::Style::None:
        break;
    }
    return icu::DateFormat::kNone;
}

// The zone Qt takes as local time, by its IANA name; the host's zone as ICU
// detects it when ICU does not know that name.
icu::TimeZone *localZone()
{
    const QByteArray id = QTimeZone::systemTimeZoneId();
    icu::TimeZone *zone = icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(id.constData()));
    // ICU answers an unknown name with its Unknown zone, not with null. The caller owns the zone
    // it gets, so this one is deleted before it is replaced.
    if (*zone == icu::TimeZone::getUnknown()) {
        delete zone;
        zone = icu::TimeZone::detectHostTimeZone();
    }
    return zone;
}

} // namespace

DateTimeFormatter::DateTimeFormatter(const QString &localeName)
    : m_locale(localeName.isEmpty() ? QLocale().name() : localeName)
{
    rebuild();
}

DateTimeFormatter::~DateTimeFormatter() = default;

void DateTimeFormatter::setUseUTC(bool utc)
{
    m_utc = utc;
    if (m_format)
        m_format->adoptTimeZone(m_utc ? icu::TimeZone::createTimeZone("UTC") : localZone());
}

void DateTimeFormatter::setDateTimeStyles(Style dateStyle, Style timeStyle)
{
    m_custom = false;
    m_dateStyle = dateStyle;
    m_timeStyle = timeStyle;
    m_pattern.clear();
    rebuild();
}

void DateTimeFormatter::setDateTimePattern(const QString &pattern)
{
    m_custom = true;
    m_dateStyle = Style::None;
    m_timeStyle = Style::None;
    m_pattern = pattern;
    rebuild();
}

QString DateTimeFormatter::dateTimePattern() const
{
    if (m_custom)
        return m_pattern;
    // With styles, the pattern is the one ICU chose for the locale; only a SimpleDateFormat can
    // tell it.
    if (const auto *simple = dynamic_cast<const icu::SimpleDateFormat *>(m_format.get())) {
        icu::UnicodeString pattern;
        simple->toPattern(pattern);
        return fromIcu(pattern);
    }
    return QString();
}

QString DateTimeFormatter::format(const QDateTime &date) const
{
    if (!m_format || !date.isValid())
        return QString();
    icu::UnicodeString out;
    UErrorCode status = U_ZERO_ERROR;
    // Epoch milliseconds name an instant, so the zone the date was given in plays no part: 3600000
    // with the pattern HH:mm in UTC gives 01:00 in an English locale.
    m_format->format(UDate(date.toMSecsSinceEpoch()), out, status);
    if (U_FAILURE(status))
        return QString();
    return fromIcu(out);
}

void DateTimeFormatter::rebuild()
{
    const icu::Locale locale(m_locale.toLatin1().constData());
    UErrorCode status = U_ZERO_ERROR;
    if (m_custom) {
        m_format = std::make_unique<icu::SimpleDateFormat>(toIcu(m_pattern), locale, status);
    } else {
        m_format.reset(icu::DateFormat::createDateTimeInstance(icuStyle(m_dateStyle), icuStyle(m_timeStyle), locale));
    }
    // Only the pattern branch reports through status; the style branch signals failure with a null
    // pointer.
    if (U_FAILURE(status))
        m_format.reset();
    // A new formatter starts in ICU's default zone, so the chosen one must be set again after
    // every rebuild.
    setUseUTC(m_utc);
}

} // namespace tolmaren::platform

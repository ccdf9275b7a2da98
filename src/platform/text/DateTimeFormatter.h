#pragma once

#include <QDateTime>
#include <QString>

#include <memory>

#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class DateFormat;
U_NAMESPACE_END

namespace tolmaren::platform {

// Formats dates by the locale's date and time styles or by a Unicode date
// pattern ("dd/MM HH:mm"), through ICU. Local time unless set to UTC.
class DateTimeFormatter
{
public:
    enum class Style { None, Short, Medium, Long };

    // An empty locale name takes the application's default locale.
    explicit DateTimeFormatter(const QString &localeName = QString());
    ~DateTimeFormatter();
    DateTimeFormatter(const DateTimeFormatter &) = delete;
    DateTimeFormatter &operator=(const DateTimeFormatter &) = delete;

    void setUseUTC(bool utc);
    bool useUTC() const { return m_utc; }

    void setDateTimeStyles(Style dateStyle, Style timeStyle);
    void setDateTimePattern(const QString &pattern);

    // The pattern in force: the one set, or the one the styles give.
    QString dateTimePattern() const;
    // Styles in force; both None while a pattern is set.
    Style dateStyle() const { return m_dateStyle; }
    Style timeStyle() const { return m_timeStyle; }

    // The empty text for a null date or a pattern ICU does not take.
    QString format(const QDateTime &date) const;

private:
    void rebuild();

    QString m_locale;
    bool m_utc = false;
    bool m_custom = false;
    Style m_dateStyle = Style::Long;
    Style m_timeStyle = Style::Long;
    QString m_pattern;
    std::unique_ptr<icu::DateFormat> m_format;
};

} // namespace tolmaren::platform

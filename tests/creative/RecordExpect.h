#pragma once

// Helpers for the record tests: records written in lenient JSON (NaN
// allowed), a NaN-aware comparison of written-back records, fixtures.

#include "utils/JSONC.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <cmath>

namespace tolmaren::test {

inline QJsonValue json(const char *text)
{
    return utils::JSONC::decode(QString::fromUtf8(text));
}

inline QJsonObject jsonObject(const char *text)
{
    return json(text).toObject();
}

inline QString jsonText(const QJsonValue &v)
{
    if (v.isUndefined())
        return QStringLiteral("<absent>");
    if (v.isDouble() && std::isnan(v.toDouble()))
        return QStringLiteral("NaN");
    return QString::fromUtf8(QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
}

// Empty when every key of `expected` has the same value in `actual` (NaN
// equal to NaN, nested objects compared the same way, the text "<absent>"
// standing for a key that must be missing); else what differs.
inline QString recordDiff(const QJsonValue &actual, const QJsonValue &expected, const QString &path = QString())
{
    if (expected == QJsonValue(QStringLiteral("<absent>")))
        return actual.isUndefined() ? QString() : path + QStringLiteral(": ") + jsonText(actual) + QStringLiteral(" is not absent");
    if (expected.isObject()) {
        if (!actual.isObject())
            return path + QStringLiteral(": ") + jsonText(actual) + QStringLiteral(" is not an object");
        const QJsonObject a = actual.toObject();
        const QJsonObject e = expected.toObject();
        for (auto it = e.begin(); it != e.end(); ++it) {
            const QString d = recordDiff(a.value(it.key()), it.value(), path + QLatin1Char('.') + it.key());
            if (!d.isEmpty())
                return d;
        }
        return QString();
    }
    if (expected.isArray() && actual.isArray()) {
        const QJsonArray a = actual.toArray();
        const QJsonArray e = expected.toArray();
        if (a.size() != e.size())
            return path + QStringLiteral(": ") + jsonText(actual) + QStringLiteral(" != ") + jsonText(expected);
        for (qsizetype i = 0; i < e.size(); ++i) {
            const QString d = recordDiff(a.at(i), e.at(i), path + QStringLiteral("[%1]").arg(i));
            if (!d.isEmpty())
                return d;
        }
        return QString();
    }
    const bool bothNaN = expected.isDouble() && actual.isDouble() && std::isnan(expected.toDouble())
                         && std::isnan(actual.toDouble());
    if (bothNaN || actual == expected)
        return QString();
    return path + QStringLiteral(": ") + jsonText(actual) + QStringLiteral(" != ") + jsonText(expected);
}

inline QByteArray fixture(const QString &relative)
{
    QFile f(qEnvironmentVariable("TOLMAREN_FIXTURES") + QStringLiteral("/creative/") + relative);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(relative));
    return f.readAll();
}

inline QJsonValue fixtureJson(const QString &relative)
{
    return utils::JSONC::decode(QString::fromUtf8(fixture(relative)));
}

} // namespace tolmaren::test

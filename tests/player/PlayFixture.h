#pragma once

// What the play-loop tests share: pictures made on the fly, playlist items
// and answers as the back end writes them, and the QML engine for skins.

#include "platform/ui/SkinnableComponent.h"
#include "player/model/PlaylistItemVO.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QQmlEngine>

namespace tolmaren::test {

// A picture of one colour in the given format ("png", "jpg", "gif").
inline QByteArray pictureBytes(const QColor &colour, const QSize &size = QSize(64, 32), const char *format = "png")
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// One item object of a playlist answer. A window of -1 is sent as null.
inline QJsonObject itemObject(const QString &creativeKey, double duration = 5, qint32 windowStart = -1, qint32 windowEnd = -1,
                              qint32 days = -1)
{
    const auto orNull = [](qint32 v) { return v == -1 ? QJsonValue(QJsonValue::Null) : QJsonValue(v); };
    return QJsonObject{{QStringLiteral("duration"), duration},
                       {QStringLiteral("orderKey"), 1},
                       {QStringLiteral("creativeKey"), creativeKey},
                       {QStringLiteral("playlistKey"), QStringLiteral("p1")},
                       {QStringLiteral("startDate"), QStringLiteral("0000-00-00 00:00:00")},
                       {QStringLiteral("expireDate"), QStringLiteral("9999-12-30 00:00:00")},
                       {QStringLiteral("startReccurenceTime"), orNull(windowStart)},
                       {QStringLiteral("expireReccurenceTime"), orNull(windowEnd)},
                       {QStringLiteral("selectedReccurenceDays"), orNull(days)},
                       {QStringLiteral("modified"), 1},
                       {QStringLiteral("collectStatistics"), false},
                       {QStringLiteral("creativeProperties"), QString()}};
}

inline player::model::PlaylistItemVOPtr item(const QJsonObject &object)
{
    return std::make_shared<player::model::PlaylistItemVO>(object);
}

inline QByteArray playlistAnswer(const QList<QJsonObject> &items)
{
    QJsonArray array;
    for (const QJsonObject &o : items)
        array.append(o);
    return QJsonDocument(QJsonObject{{QStringLiteral("playlistItems"), array}}).toJson(QJsonDocument::Compact);
}

inline QByteArray screenAnswer(const QString &key)
{
    return QJsonDocument(QJsonObject{{QStringLiteral("screen"), QJsonObject{{QStringLiteral("key"), key}}}}).toJson();
}

// The engine the skins are made with, for a test without the application.
inline void useSkinEngine(QObject *owner)
{
    auto *engine = new QQmlEngine(owner);
    engine->addImportPath(QStringLiteral("qrc:/"));
    platform::SkinnableComponent::setEngine(engine);
}

} // namespace tolmaren::test

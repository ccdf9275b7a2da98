/*
 * Carries what the FTP list loader reports as plain values, where a type string names the kind of
 * notification. The outer event holds one payload, either nothing, a file record or a text, and
 * may wrap the request-level event behind it. Receivers ask for the file or the text and get an
 * empty result when the payload is of another kind, so they need no type check first. The string
 * methods serve log lines.
 */
#pragma once

#include "creative/player/content/element/view/ftp/FTPData.h"

#include <QMetaType>
#include <QString>

#include <memory>
#include <optional>
#include <variant>

namespace tolmaren::creative::player::content::element::view::ftp {

// The request notification behind a loader notification: progress (bytes
// received, bytes expected, 0 when unknown), a failure with its text, or a
// plain completion.
struct FtpSourceEvent {
    static inline const QString PROGRESS = QStringLiteral("progress");
    static inline const QString COMPLETE = QStringLiteral("complete");
    static inline const QString IO_ERROR = QStringLiteral("ioError");
    static inline const QString SECURITY_ERROR = QStringLiteral("securityError");

    QString type;
    qint64 bytesLoaded = 0;
    qint64 bytesTotal = 0;
    QString text;

    bool isFailure() const { return type == IO_ERROR || type == SECURITY_ERROR; }
    QString toString() const
    {
        // A progress of 512 out of 2048 reads "[progress 512/2048]"; with an unknown total it
        // reads "[progress 512/0]".
        if (type == PROGRESS)
            return QStringLiteral("[progress %1/%2]").arg(bytesLoaded).arg(bytesTotal);
        if (isFailure())
            return QStringLiteral("[") + type + QStringLiteral(" ") + text + QStringLiteral("]");
        return QStringLiteral("[") + type + QStringLiteral("]");
    }
};

// A notification of FTPListLoader.
class FtpLoaderEvent
{
public:
    static inline const QString LIST_LOAD_COMPLETE = QStringLiteral("FtpLoaderEvent.listComplete");
    static inline const QString LIST_LOAD_PROGRESS = QStringLiteral("FtpLoaderEvent.listProgress");
    static inline const QString LIST_LOAD_ERROR = QStringLiteral("FtpLoaderEvent.listError");
    static inline const QString FILE_LOAD_COMPLETE = QStringLiteral("FtpLoaderEvent.fileComplete");
    static inline const QString FILE_LOAD_PROGRESS = QStringLiteral("FtpLoaderEvent.fileProgress");
    static inline const QString FILE_LOAD_ERROR = QStringLiteral("FtpLoaderEvent.fileError");

    using Data = std::variant<std::monostate, std::shared_ptr<FTPData>, QString>;

    FtpLoaderEvent() = default;
    explicit FtpLoaderEvent(const QString &eventType, bool eventBubbles = false)
        : type(eventType)
        , bubbles(eventBubbles)
    {
    }

    QString type;
    bool bubbles = false;
    std::optional<FtpSourceEvent> sourceEvent;
    Data data;
    bool listUpdated = false;

    std::shared_ptr<FTPData> file() const
    {
        // A null result has two causes: the payload is of another kind, or it is a file pointer
        // that is itself null.
        const auto *f = std::get_if<std::shared_ptr<FTPData>>(&data);
        return f ? *f : nullptr;
    }
    std::optional<QString> text() const
    {
        const auto *t = std::get_if<QString>(&data);
        return t ? std::optional<QString>(*t) : std::nullopt;
    }
    // The data as a log line shows it (credentials masked).
    QString dataText() const
    {
        // A null file pointer falls through to text(), which has nothing then, so it is logged as
        // "null" like an empty payload.
        if (const auto f = file())
            return f->toString();
        return text().value_or(QStringLiteral("null"));
    }
    QString toString() const
    {
        // The payload is left out here; dataText() supplies it.
        return QStringLiteral("[FtpLoaderEvent type=\"") + type + QStringLiteral("\" listUpdated=")
            + (listUpdated ? QStringLiteral("true") : QStringLiteral("false")) + QStringLiteral(" sourceEvent=")
            + (sourceEvent ? sourceEvent->toString() : QStringLiteral("null")) + QLatin1Char(']');
    }
};

} // namespace tolmaren::creative::player::content::element::view::ftp

// Lets the event be stored in a QVariant; the macro has to stand outside the namespaces and so
// needs the full name.
Q_DECLARE_METATYPE(tolmaren::creative::player::content::element::view::ftp::FtpLoaderEvent)

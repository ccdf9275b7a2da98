#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

namespace tolmaren::platform {

class HttpCall;

// Loads the bytes of one picture from a web address (http or https only),
// for an image control to decode. One load at a time: a new load replaces
// the one under way. The HTTP client's bounds on size and time apply.
class PictureLoader : public QObject
{
    Q_OBJECT
public:
    explicit PictureLoader(QObject *parent = nullptr);
    ~PictureLoader() override;

    // The address's bytes arrive by complete(), or failed() tells why not;
    // both come later, from the event loop.
    void load(const QUrl &address);
    // Silences the load under way.
    void cancel();
    bool loading() const { return !m_call.isNull(); }
    const QUrl &address() const { return m_address; }

    static bool isWebAddress(const QUrl &address);

signals:
    void progress(qint64 bytesLoaded, qint64 bytesTotal);
    void complete(const QByteArray &bytes);
    void failed(const QString &message);

private:
    void fail(const QString &message);

    QUrl m_address;
    QPointer<HttpCall> m_call;
    QByteArray m_body;
};

} // namespace tolmaren::platform

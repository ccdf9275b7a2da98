#pragma once

#include <QByteArray>
#include <QUrl>

namespace tolmaren::platform {

// Takes the bytes of a download as they arrive.
class DownloadSink
{
public:
    virtual ~DownloadSink() = default;

    // A transfer from source starts; false when the sink does not take it.
    virtual bool begin(const QUrl &source) = 0;
    virtual void write(const QByteArray &chunk) = 0;
    // The whole 2xx answer has arrived.
    virtual void commit() = 0;
    // The transfer failed or was stopped: nothing of it may be kept.
    virtual void discard() = 0;
};

} // namespace tolmaren::platform

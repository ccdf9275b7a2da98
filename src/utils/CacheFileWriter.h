#pragma once

#include "platform/net/DownloadSink.h"

#include <QString>

#include <memory>

class QSaveFile;

namespace tolmaren::utils {

// Streams one download into a cache entry. The entry appears only when the
// whole answer has arrived; a failed, stopped or oversized transfer leaves
// the entry as it was.
class CacheFileWriter : public platform::DownloadSink
{
public:
    explicit CacheFileWriter(const QString &key);
    ~CacheFileWriter() override;

    // Only transfers from the network, and only while caching is on.
    bool begin(const QUrl &source) override;
    void write(const QByteArray &chunk) override;
    void commit() override;
    void discard() override;

private:
    QString m_key;
    std::unique_ptr<QSaveFile> m_file;
    qint64 m_written = 0;
};

} // namespace tolmaren::utils

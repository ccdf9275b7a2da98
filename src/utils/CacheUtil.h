#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

namespace tolmaren::platform {
class DownloadSink;
}

namespace tolmaren::utils {

// The file cache in the user's folder: one file per key, named by the MD5 of
// the key, at most MAX_SIZE bytes in all, the oldest files removed first.
// It does nothing unless the download queue's cache switch is on. Writes are
// atomic: a file under a key's name is always a whole one.
class CacheUtil
{
public:
    static const QString CACHE_PATH;
    static constexpr qint64 MAX_SIZE = 100LL * 1024 * 1024;
    // At most this many writes between two listings of the folder for its size.
    static constexpr int RECOUNT_WRITES = 64;

    // Where the cache switch comes from: the live download queue registers
    // it. Without one, nothing is cached.
    using SwitchSource = std::function<bool()>;
    static void setSwitchSource(SwitchSource source);

    static bool canCacheToFile();
    // Each returns false when nothing was stored; failures are logged.
    static bool cacheBytesToFile(const QByteArray &bytes, const QString &key);
    static bool cacheObjectToFile(const QVariant &object, const QString &key);
    // The object serialised once and stored under each key; false when it
    // was not stored under every one.
    static bool cacheObjectToFiles(const QVariant &object, const QStringList &keys);
    // The object stored under the key without holding the calling thread,
    // which must be the one that uses the cache: `object` is called, its
    // value serialised and the file written on a pool thread; the cache's
    // size is counted and a failure logged back on the calling thread, from
    // its event loop or from waitForBackgroundWrites(). `finished` then gets
    // whether the object was stored, unless `context` is gone. Two writes of
    // one key must not overlap.
    static void cacheObjectToFileInBackground(std::function<QVariant()> object, const QString &key, QObject *context,
                                              std::function<void(bool)> finished);
    // Waits for every background write and finishes it now.
    static void waitForBackgroundWrites();

    // What writing an entry's file did: it touches nothing but the file, so
    // it may run on any thread; the rest of a write follows in finishWrite().
    struct FileWrite {
        QString name;
        bool stored = false;
        qint64 grownBy = 0;
        // The size of an entry too big for the cache, which is not written.
        qint64 tooBig = -1;
        QString error;
    };
    // The object stored under the key, or an invalid value. An entry that
    // cannot be read back is deleted.
    static QVariant loadObjectFromFile(const QString &key);
    // The bytes stored under the key; empty when caching is off, the key is
    // not cached or its file cannot be read.
    static QByteArray loadBytesFromFile(const QString &key);
    // Deletes the key's file; false when there was none to delete.
    static bool removeFile(const QString &key);
    static bool isCached(const QString &key);
    // Deletes the key's file; false when there was none (or caching is off).
    static bool removeCachedFile(const QString &key);
    // The key's file as a file-scheme URL, or a null text.
    static QString getFilePath(const QString &key);
    // A sink that streams a download into the key's file.
    static std::unique_ptr<platform::DownloadSink> createFileWriter(const QString &key);

    static QString cacheFolder();
    static QString fileNameForKey(const QString &key);
    static QString filePathForKey(const QString &key);

private:
    friend class CacheFileWriter;

    static FileWrite writeEntryFile(const QString &path, const QByteArray &bytes);
    // Counts the written size against the cache, or logs the failure.
    static bool finishWrite(const QString &operation, const FileWrite &write);
    static void finishBackgroundWrite(quint64 id);

    // Creates the folder, readable by the user only.
    static bool prepareFolder(const QString &operation);
    static bool writeFile(const QString &operation, const QString &key, const QByteArray &bytes);
    // Evicts after a write when the folder holds more than MAX_SIZE; the
    // file just written stays. The folder's size is counted from a listing
    // of it now and then and followed by the sizes writes add in between;
    // without the size a write added, it is counted again.
    static void afterWrite(const QString &operation, const QString &writtenName,
                           std::optional<qint64> grownBy = std::nullopt);
    // Returns the size left in the folder.
    static qint64 removeOldFiles(const QString &keepName);
    static void logTooBig(const QString &operation, qint64 size);
};

} // namespace tolmaren::utils

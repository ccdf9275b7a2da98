/*
 * Stores bytes and serialized objects as files in one folder, each named by a hash of its key, and
 * evicts the oldest when the folder outgrows MAX_SIZE. Direct and background writes share two
 * steps: writeEntryFile() touches only the file and reports a FileWrite, and finishWrite() logs it
 * and updates the running size. Only the first step runs on a pool thread. The tally and the list
 * of pending writes have no lock, so the functions that use them belong on one thread, the
 * application's. Background results return there through its event loop, or earlier through
 * waitForBackgroundWrites().
 */
#include "utils/CacheUtil.h"

#include "log/Logger.h"
#include "platform/store/ObjectSerializer.h"
#include "platform/core/Platform.h"
#include "utils/CacheFileWriter.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFuture>
#include <QPointer>
#include <QPromise>
#include <QSaveFile>
#include <QThreadPool>
#include <QUrl>

#include <algorithm>
#include <list>

namespace tolmaren::utils {

const QString CacheUtil::CACHE_PATH = QStringLiteral("Tolmaren/Cache/");

namespace {
const std::shared_ptr<log::ILogger> &logger()
{
    // Created on first use, so it does not depend on the order in which static objects are
    // initialised.
    static const auto l = log::Logger::getLogger(QStringLiteral("tolmaren::utils::CacheUtil"));
    return l;
}

CacheUtil::SwitchSource &switchSource()
{
    static CacheUtil::SwitchSource s;
    return s;
}

constexpr QFileDevice::Permissions OWNER_FILE = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// The cache folder's size as last counted, and the writes since.
struct Tally {
    // The folder this count belongs to; a count made for another path is not used.
    QString folder;
    // Negative means unknown: the next write counts the folder afresh.
    qint64 bytes = -1;
    int writes = 0;
};

Tally &tally()
{
    static Tally t;
    return t;
}

// The background writes not finished yet, in the order they were made.
struct BackgroundWrite {
    quint64 id;
    QFuture<CacheUtil::FileWrite> result;
    // Becomes null when the context object is deleted, and the callback is then dropped.
    QPointer<QObject> context;
    std::function<void(bool)> finished;
};

std::list<BackgroundWrite> &backgroundWrites()
{
    static std::list<BackgroundWrite> w;
    return w;
}

quint64 &backgroundWriteCount()
{
    static quint64 n = 0;
    return n;
}

QFileInfoList folderFiles(const QDir &dir)
{
    // Hidden and system files are listed too, so that they count towards the limit and can be
    // evicted. Subfolders are not.
    return dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
}

qint64 totalSize(const QFileInfoList &files)
{
    qint64 total = 0;
    for (const QFileInfo &f : files)
        total += f.size();
    return total;
}
} // namespace

void CacheUtil::setSwitchSource(SwitchSource source)
{
    switchSource() = std::move(source);
}

bool CacheUtil::canCacheToFile()
{
    // Caching is off until a source has been set. The source is asked on each call, so a change of
    // the switch takes effect at once.
    return switchSource() && switchSource()();
}

QString CacheUtil::cacheFolder()
{
    return platform::Platform::resolveUserPath(CACHE_PATH);
}

QString CacheUtil::fileNameForKey(const QString &key)
{
    // Gives 32 hexadecimal digits for any key, so long keys or keys with slashes, such as URLs,
    // still make valid file names.
    return QString::fromLatin1(QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Md5).toHex());
}

QString CacheUtil::filePathForKey(const QString &key)
{
    return QDir(cacheFolder()).filePath(fileNameForKey(key));
}

bool CacheUtil::isCached(const QString &key)
{
    // With caching off, an entry on disk is reported as absent, and the load functions built on
    // this return nothing.
    return canCacheToFile() && QFileInfo(filePathForKey(key)).isFile();
}

bool CacheUtil::removeCachedFile(const QString &key)
{
    if (!isCached(key))
        return false;
    const QString path = filePathForKey(key);
    QFile file(path);
    if (!file.remove()) {
        logger()->error(nullptr, QStringLiteral("removeFileFromCache"),
                        QStringLiteral(" could not delete file ") + fileNameForKey(key) + QStringLiteral(":") + file.errorString());
        return false;
    }
    // The size removed was not noted, so the count is marked unknown instead of being adjusted.
    tally().bytes = -1;
    return true;
}

QString CacheUtil::getFilePath(const QString &key)
{
    if (!isCached(key))
        return QString();
    // A file URL in text form, not a plain path; a miss gives an empty string.
    return QUrl::fromLocalFile(filePathForKey(key)).toString();
}

bool CacheUtil::prepareFolder(const QString &operation)
{
    const QString folder = cacheFolder();
    if (!QDir().mkpath(folder)) {
        logger()->error(nullptr, operation, QStringLiteral("could not create the cache folder ") + folder);
        return false;
    }
    // Failing to restrict the folder is only logged: the entry is still written.
    if (!platform::Platform::makeOwnerFolder(folder))
        logger()->warn(nullptr, operation, QStringLiteral("could not restrict the cache folder to its owner"));
    return true;
}

bool CacheUtil::cacheBytesToFile(const QByteArray &bytes, const QString &key)
{
    // Empty content is refused and reported as not stored, leaving an existing entry as it was.
    if (!canCacheToFile() || bytes.isEmpty())
        return false;
    return writeFile(QStringLiteral("cacheBytesToFile"), key, bytes);
}

bool CacheUtil::cacheObjectToFile(const QVariant &object, const QString &key)
{
    return cacheObjectToFiles(object, QStringList{key});
}

bool CacheUtil::cacheObjectToFiles(const QVariant &object, const QStringList &keys)
{
    if (!canCacheToFile())
        return false;
    const QString operation = QStringLiteral("cacheObjectToFile");
    QByteArray bytes;
    try {
        bytes = platform::ObjectSerializer::serialize(object);
    } catch (const std::exception &e) {
        logger()->error(nullptr, operation, QString::fromUtf8(e.what()));
        return false;
    }
    // The object is serialized once for all keys. Writing comes before the && so that one failure
    // does not skip the rest: if the second of three keys fails, the first and third are still
    // written and the result is false.
    bool stored = true;
    for (const QString &key : keys)
        stored = writeFile(operation, key, bytes) && stored;
    return stored;
}

void CacheUtil::logTooBig(const QString &operation, qint64 size)
{
    logger()->warn(nullptr, operation,
                   QStringLiteral("%1 bytes do not fit into the cache of %2 bytes, not cached").arg(size).arg(MAX_SIZE));
}

bool CacheUtil::writeFile(const QString &operation, const QString &key, const QByteArray &bytes)
{
    // Content over the limit will not be written, so no folder is made for it; writeEntryFile()
    // still reports its size for the log.
    if (bytes.size() <= MAX_SIZE && !prepareFolder(operation))
        return false;
    return finishWrite(operation, writeEntryFile(filePathForKey(key), bytes));
}

// May run on a pool thread, so it neither logs nor touches the tally; whatever finishWrite() needs
// goes into the result.
CacheUtil::FileWrite CacheUtil::writeEntryFile(const QString &path, const QByteArray &bytes)
{
    FileWrite write;
    write.name = QFileInfo(path).fileName();
    if (bytes.size() > MAX_SIZE) {
        write.tooBig = bytes.size();
        return write;
    }
    // Read before the commit replaces the file, and 0 when there is none. Replacing 300 bytes with
    // 500 grows the folder by 200; a new entry of 500 grows it by 500.
    const qint64 replaced = QFileInfo(path).size();
    QSaveFile file(path);
    // Without the fallback, opening fails when no temporary file can be made beside the entry,
    // instead of overwriting the entry in place. Readers therefore find the old content or the
    // new, not a part of it.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly)) {
        write.error = file.errorString();
        return write;
    }
    // Set before any content is written, so the data does not sit in a file with wider
    // permissions.
    file.setPermissions(OWNER_FILE);
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        // The message is taken before cancelWriting() is called on the same object.
        write.error = file.errorString();
        file.cancelWriting();
        return write;
    }
    write.stored = true;
    write.grownBy = bytes.size() - replaced;
    return write;
}

bool CacheUtil::finishWrite(const QString &operation, const FileWrite &write)
{
    // A result with no size, no success and no error comes from a background write that was not
    // attempted, and passes silently.
    if (write.tooBig >= 0)
        logTooBig(operation, write.tooBig);
    else if (write.stored)
        afterWrite(operation, write.name, write.grownBy);
    else if (!write.error.isEmpty())
        logger()->error(nullptr, operation, QStringLiteral("could not write ") + write.name + QStringLiteral(": ") + write.error);
    return write.stored;
}

void CacheUtil::cacheObjectToFileInBackground(std::function<QVariant()> object, const QString &key, QObject *context,
                                              std::function<void(bool)> finished)
{
    const QString operation = QStringLiteral("cacheObjectToFile");
    // QPromise can only be moved; sharing it lets the task hold it and still be copied.
    auto promise = std::make_shared<QPromise<FileWrite>>();
    const quint64 id = ++backgroundWriteCount();
    // Listed before any work starts, so that both ways of finishing can find the write by its id.
    backgroundWrites().push_back({id, promise->future(), QPointer<QObject>(context), std::move(finished)});
    if (!canCacheToFile() || !prepareFolder(operation)) {
        promise->start();
        // Nothing to log: the cache is off, or its folder's failure was logged.
        FileWrite none;
        none.name = fileNameForKey(key);
        promise->addResult(none);
        promise->finish();
        // Queued even though the outcome is known, so that the callback does not run before this
        // function has returned.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [id] { finishBackgroundWrite(id); }, Qt::QueuedConnection);
        return;
    }
    // The object function is called on the pool thread, so it must not read data that other
    // threads may be changing. The path is worked out here, on the calling thread.
    QThreadPool::globalInstance()->start([promise, object = std::move(object), path = filePathForKey(key), id] {
        promise->start();
        FileWrite write;
        try {
            write = writeEntryFile(path, platform::ObjectSerializer::serialize(object()));
        } catch (const std::exception &e) {
            write.name = QFileInfo(path).fileName();
            write.error = QString::fromUtf8(e.what());
        }
        // The result is in place before the finish is announced, because finishBackgroundWrite()
        // reads it as soon as the wait ends.
        promise->addResult(write);
        promise->finish();
        // Without an application, waitForBackgroundWrites() finishes it.
        if (QCoreApplication *app = QCoreApplication::instance())
            QMetaObject::invokeMethod(app, [id] { finishBackgroundWrite(id); }, Qt::QueuedConnection);
    });
}

void CacheUtil::finishBackgroundWrite(quint64 id)
{
    // Both the queued call and waitForBackgroundWrites() may ask for the same id; the first one
    // takes the entry and the other finds nothing.
    auto &writes = backgroundWrites();
    const auto it = std::find_if(writes.begin(), writes.end(), [id](const BackgroundWrite &w) { return w.id == id; });
    // Already finished by waitForBackgroundWrites().
    if (it == writes.end())
        return;
    // Moved out and erased before the callback runs, since the callback may start or await other
    // writes and so change this list.
    BackgroundWrite write = std::move(*it);
    writes.erase(it);
    // Returns at once for a queued call; from waitForBackgroundWrites() it blocks until the pool
    // thread is done.
    write.result.waitForFinished();
    const bool stored = finishWrite(QStringLiteral("cacheObjectToFile"), write.result.result());
    if (write.context && write.finished)
        write.finished(stored);
}

void CacheUtil::waitForBackgroundWrites()
{
    // Takes the oldest first and rereads the list each time, so writes started by a callback are
    // waited for too.
    while (!backgroundWrites().empty())
        finishBackgroundWrite(backgroundWrites().front().id);
}

QVariant CacheUtil::loadObjectFromFile(const QString &key)
{
    if (!isCached(key))
        return QVariant();
    const QString path = filePathForKey(key);
    QFile file(path);
    QString failure;
    if (file.open(QIODevice::ReadOnly)) {
        try {
            return platform::ObjectSerializer::deserialize(file.readAll());
        } catch (const std::exception &e) {
            failure = QString::fromUtf8(e.what());
        }
        // Closed before the removal below, as some platforms refuse to delete an open file.
        file.close();
    } else {
        failure = file.errorString();
    }
    logger()->error(nullptr, QStringLiteral("loadObjectFromFile"),
                    QStringLiteral("dropping unreadable cache file ") + fileNameForKey(key) + QStringLiteral(": ") + failure);
    // The entry is dropped whether opening or decoding failed, so the next lookup is a plain miss
    // instead of the same error.
    QFile::remove(path);
    tally().bytes = -1;
    return QVariant();
}

QByteArray CacheUtil::loadBytesFromFile(const QString &key)
{
    if (!isCached(key))
        return {};
    QFile file(filePathForKey(key));
    // Unlike loadObjectFromFile(), a failure here leaves the entry in place. The caller gets an
    // empty array, the same as for a miss.
    if (!file.open(QIODevice::ReadOnly)) {
        logger()->error(nullptr, QStringLiteral("loadBytesFromFile"),
                        QStringLiteral("could not read ") + fileNameForKey(key) + QStringLiteral(": ") + file.errorString());
        return {};
    }
    return file.readAll();
}

bool CacheUtil::removeFile(const QString &key)
{
    // Does not ask whether caching is on, so entries can be removed while it is off.
    const QString path = filePathForKey(key);
    const qint64 size = QFileInfo(path).size();
    if (!QFile::remove(path))
        return false;
    Tally &t = tally();
    // A known count is lowered rather than discarded, and held at zero in case it had drifted from
    // the real sizes; an unknown one stays unknown.
    if (t.bytes >= 0)
        t.bytes = std::max<qint64>(t.bytes - size, 0);
    return true;
}

std::unique_ptr<platform::DownloadSink> CacheUtil::createFileWriter(const QString &key)
{
    return std::make_unique<CacheFileWriter>(key);
}

void CacheUtil::afterWrite(const QString &operation, const QString &writtenName, std::optional<qint64> grownBy)
{
    // The running sum is only an estimate. If it stood 10 bytes under MAX_SIZE and a write adds
    // 30, the folder is really counted before anything goes; if files have vanished meanwhile,
    // nothing is evicted.
    Tally &t = tally();
    const QString folder = cacheFolder();
    const auto count = [&] { t = Tally{folder, totalSize(folderFiles(QDir(folder))), 0}; };
    // Counted again now and then, so that files others put there are seen,
    // and before anything is evicted.
    if (!grownBy || t.folder != folder || t.bytes < 0 || ++t.writes >= RECOUNT_WRITES)
        count();
    else if ((t.bytes += *grownBy) > MAX_SIZE)
        count();
    if (t.bytes <= MAX_SIZE)
        return;
    logger()->info(nullptr, operation, QStringLiteral("Cache is overflowing. Trying remove old files."));
    // A folder that cannot be listed yields -1, which makes the next write count again.
    t.bytes = removeOldFiles(writtenName);
}

qint64 CacheUtil::removeOldFiles(const QString &keepName)
{
    const QString operation = QStringLiteral("removeOldFiles");
    const QDir dir(cacheFolder());
    if (!dir.exists() || !dir.isReadable()) {
        logger()->error(nullptr, operation, QStringLiteral(" remove old files failed ") + QStringLiteral("cannot list ") + dir.path());
        return -1;
    }
    QFileInfoList files = folderFiles(dir);
    // Every entry is written whole into a new file, so its modification time
    // is its creation time; not every file system records a birth time.
    std::sort(files.begin(), files.end(), [](const QFileInfo &a, const QFileInfo &b) {
        // Equal times are settled by name, so the eviction order does not depend on how the folder
        // was listed.
        const qint64 ta = a.lastModified().toMSecsSinceEpoch();
        const qint64 tb = b.lastModified().toMSecsSinceEpoch();
        return ta != tb ? ta < tb : a.fileName() < b.fileName();
    });
    qint64 total = totalSize(files);

    QString removed;
    for (const QFileInfo &f : files) {
        // Stops as soon as the rest fits: with a limit of 100 and files of 40, 30 and 50 from
        // oldest to newest, only the 40 goes, leaving 80.
        if (total <= MAX_SIZE)
            break;
        // The entry just written is spared even if its time stamp makes it look oldest.
        if (f.fileName() == keepName)
            continue;
        QFile file(f.absoluteFilePath());
        if (file.remove()) {
            // The size comes from what QFileInfo cached when the total was summed, so it is still
            // known after the file is gone. A file that could not be deleted stays in the total,
            // and the loop goes on to the next.
            total -= f.size();
            removed += QStringLiteral(", ") + f.fileName();
        } else {
            logger()->error(nullptr, QStringLiteral("removeFileFromCache"),
                            QStringLiteral(" could not delete file ") + f.fileName() + QStringLiteral(":") + file.errorString());
        }
    }
    if (!removed.isEmpty())
        logger()->info(nullptr, operation, QStringLiteral("old cache files have been removed: ") + removed);
    else
        logger()->debug(nullptr, operation, QStringLiteral("no old files to remove"));
    // Can still exceed the limit after failed deletions; a later write then finds the sum too high
    // and tries again.
    return total;
}

} // namespace tolmaren::utils

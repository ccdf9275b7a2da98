/*
 * Streams a download into a temporary file that takes the place of the key's cache entry only at
 * commit. m_file marks the open transfer: it is set from a successful begin until commit or
 * discard, and write, commit and discard do nothing while it is null. CacheUtil supplies the
 * switch, folder, names and limit, and makes room after a commit.
 */
#include "utils/CacheFileWriter.h"

#include "log/Logger.h"
#include "utils/CacheUtil.h"

#include <QDir>
#include <QSaveFile>

namespace tolmaren::utils {

namespace {
const QString OPERATION = QStringLiteral("cacheStreamToFile");

const std::shared_ptr<log::ILogger> &logger()
{
    static const auto l = log::Logger::getLogger(QStringLiteral("tolmaren::utils::CacheUtil"));
    return l;
}
} // namespace

CacheFileWriter::CacheFileWriter(const QString &key)
    : m_key(key)
{
}

CacheFileWriter::~CacheFileWriter()
{
    discard();
}

bool CacheFileWriter::begin(const QUrl &source)
{
    discard();
    if (source.isLocalFile() || !CacheUtil::canCacheToFile() || !CacheUtil::prepareFolder(OPERATION))
        return false;
    m_file = std::make_unique<QSaveFile>(CacheUtil::filePathForKey(m_key));
    // Without the fallback, open fails where no temporary file can be made, instead of writing
    // over the old entry in place.
    m_file->setDirectWriteFallback(false);
    if (!m_file->open(QIODevice::WriteOnly)) {
        logger()->error(nullptr, OPERATION,
                        QStringLiteral("could not write ") + CacheUtil::fileNameForKey(m_key) + QStringLiteral(": ") + m_file->errorString());
        m_file.reset();
        return false;
    }
    m_file->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    m_written = 0;
    return true;
}

void CacheFileWriter::write(const QByteArray &chunk)
{
    if (!m_file)
        return;
    // Exactly MAX_SIZE still passes: after 104857590 bytes a chunk of 10 fits, while one of 11
    // drops the transfer.
    if (m_written + chunk.size() > CacheUtil::MAX_SIZE) {
        CacheUtil::logTooBig(OPERATION, m_written + chunk.size());
        discard();
        return;
    }
    if (m_file->write(chunk) != chunk.size()) {
        logger()->error(nullptr, OPERATION,
                        QStringLiteral("could not write ") + CacheUtil::fileNameForKey(m_key) + QStringLiteral(": ") + m_file->errorString());
        discard();
        return;
    }
    m_written += chunk.size();
}

void CacheFileWriter::commit()
{
    if (!m_file)
        return;
    if (m_written == 0) {
        discard();
        return;
    }
    // m_file is null from here on; if commit fails, the temporary file goes with the local object.
    std::unique_ptr<QSaveFile> file = std::move(m_file);
    if (!file->commit()) {
        logger()->error(nullptr, OPERATION,
                        QStringLiteral("could not write ") + CacheUtil::fileNameForKey(m_key) + QStringLiteral(": ") + file->errorString());
        return;
    }
    // No growth is passed, so afterWrite counts the folder anew.
    CacheUtil::afterWrite(OPERATION, CacheUtil::fileNameForKey(m_key));
}

void CacheFileWriter::discard()
{
    if (!m_file)
        return;
    m_file->cancelWriting();
    m_file.reset();
    m_written = 0;
}

} // namespace tolmaren::utils

#include "log/TextFileLogStrategy.h"

#include "log/LogLine.h"
#include "log/Logger.h"
#include "platform/core/Clock.h"
#include "platform/core/Platform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <stdexcept>

namespace tolmaren::log {

using platform::Clock;
using platform::Platform;

namespace {
QString localPath()
{
    const QString id = Platform::applicationId();
    // An empty ID adds no subfolder, which avoids a doubled slash in the path.
    return id.isEmpty() ? QStringLiteral("Tolmaren/Logs/") : QStringLiteral("Tolmaren/Logs/") + id + QLatin1Char('/');
}

struct WriteError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

[[noreturn]] void fail(const QString &what)
{
    throw WriteError(what.toStdString());
}
} // namespace

// logName is built from LOCAL_PATH, so the class must declare LOCAL_PATH first: members are
// initialised in declaration order. The time uses underscores because Windows file names cannot
// contain colons.
TextFileLogStrategy::TextFileLogStrategy()
    : LOCAL_PATH(localPath())
    , logName(LOCAL_PATH + Clock::now().toString(QStringLiteral("dd_MM HH_mm_ss")))
    , m_log(Logger::getLogger(QStringLiteral("tolmaren::log::TextFileLogStrategy")))
{
}

TextFileLogStrategy::~TextFileLogStrategy() = default;

LogSource TextFileLogStrategy::self() const
{
    // The -1 means no debugId, so the text form names the instance: with address 1f the short name
    // is "TextFileLogStrategy@1f".
    return LogSource::named(QStringLiteral("tolmaren::log::TextFileLogStrategy"), -1,
                            QStringLiteral("tolmaren.log.TextFileLogStrategy@%1").arg(quintptr(this), 0, 16));
}

void TextFileLogStrategy::addMessage(const LogMessage &message)
{
    const QString line = LogLine::format(message);
    try {
        writeMessage(line);
    } catch (const std::exception &e) {
        // A std::exception from the write ends here, so a full disk does not disturb the code that
        // logged.
        reportLoggingError(QString::fromStdString(e.what()), line);
        return;
    }
    cleanFiles();
}

void TextFileLogStrategy::writeMessage(const QString &line)
{
    const QString livePath = Platform::resolveUserPath(logName + QStringLiteral(".log"));
    QFileInfo live(livePath);
    // Tested before the write, so a file may pass the limit by its last line; the next message
    // then moves it.
    if (live.exists() && live.size() > MAX_FILE_SIZE) {
        // Never replace a moved log: take the next free counter.
        QString target;
        do {
            target = Platform::resolveUserPath(logName + QStringLiteral(".(") + QString::number(_fileCount) + QStringLiteral(").log"));
            if (!QFileInfo::exists(target))
                break;
            // The counter is kept between calls, so a later search starts after the numbers
            // already used.
            ++_fileCount;
        } while (true);
        QFile file(livePath);
        // QFile::rename() refuses an existing target, so a file that appears after the check is
        // not overwritten.
        if (!file.rename(target))
            fail(QStringLiteral("move to ") + target + QStringLiteral(" failed: ") + file.errorString());
        ++_fileCount;
    }

    // Logs may name what a screen shows: readable by their owner only.
    if (!Platform::makeOwnerFolder(QFileInfo(livePath).absolutePath()))
        fail(QStringLiteral("cannot create folder ") + QFileInfo(livePath).absolutePath());
    // Must be asked before open(), which creates the file; only a new file needs its rights set.
    const bool created = !QFileInfo::exists(livePath);
    QFile file(livePath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        fail(file.errorString());
    if (created)
        Platform::restrictFileToOwner(livePath);
    const QByteArray bytes = (line + QStringLiteral("\r\n")).toUtf8();
    // Compares bytes, not characters: an "é" takes two bytes in UTF-8.
    if (file.write(bytes) != bytes.size())
        fail(file.errorString());
    file.close();
    // write() may only fill a buffer that close() empties, so the error is checked once more after
    // closing.
    if (file.error() != QFileDevice::NoError)
        fail(file.errorString());
    if (Platform::isDebugger())
        Platform::debugConsole(line);
}

void TextFileLogStrategy::reportLoggingError(const QString &error, const QString &line)
{
    Platform::debugConsole(QStringLiteral("log write has failed ") + error);
    // A random number from 0 to 999999 keeps the report out of the log file that just failed.
    const QString name = logName + QStringLiteral(".LOG WRITE ERROR.")
        + QString::number(QRandomGenerator::global()->bounded(1000000)) + QStringLiteral(".log");
    QFile file(Platform::resolveUserPath(name));
    // Gives up quietly, as the debug console already has the error.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    Platform::restrictFileToOwner(file.fileName());
    const QString report = QStringLiteral("logging to the file ") + logName + QStringLiteral(".log has failed with error ")
        + error + QStringLiteral("\r\nOrphaned message:\r\n") + line + QStringLiteral("\r\n");
    file.write(report.toUtf8());
    // writeMessage() shows a line only after a successful write, so a failed one is shown here.
    if (Platform::isDebugger())
        Platform::debugConsole(line);
}

void TextFileLogStrategy::cleanFiles()
{
    // Messages logged below can return here through addMessage() when this object is the current
    // output; the flag ends that inner call at once.
    if (_supsendClean)
        return;
    _supsendClean = true;
    struct Resume {
        bool &flag;
        // Clears the flag on every way out, early returns included.
        ~Resume() { flag = false; }
    } resume{_supsendClean};

    const qint64 now = Clock::currentMSecsSinceEpoch();
    if (double(now) - _lastCleanCheckTime < double(CLEAN_CHECK_PERIOD))
        return;
    // Set before the folder is examined, so a failed cleanup also waits a full period before the
    // next try.
    _lastCleanCheckTime = double(now);

    QDir folder(Platform::resolveUserPath(LOCAL_PATH));
    if (!folder.exists())
        return;
    if (!folder.isReadable()) {
        m_log->error(self(), QStringLiteral("cleanFiles"), QStringLiteral(" clean files failed ") + QStringLiteral("folder is not readable"));
        return;
    }

    // _keepPeriod counts days. Widening it first matters: 30 days are 2,592,000,000 ms, more than
    // a 32-bit int holds.
    const qint64 keepMs = qint64(_keepPeriod) * 24 * 60 * 60 * 1000;
    QString deleted;
    // Files only: folders are never removed by the cleanup.
    const QFileInfoList entries = folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        const QDateTime modified = entry.lastModified();
        // A file without a valid date is kept; one exactly as old as the keep period is deleted.
        if (!modified.isValid() || now - modified.toMSecsSinceEpoch() < keepMs)
            continue;
        QFile file(entry.absoluteFilePath());
        if (file.remove()) {
            deleted += QStringLiteral(", ") + entry.fileName();
        } else {
            m_log->error(self(), QStringLiteral("cleanFiles"),
                         QStringLiteral(" could not delete file ") + entry.fileName() + QLatin1Char(':') + file.errorString());
        }
    }
    if (!deleted.isEmpty())
        m_log->info(self(), QStringLiteral("cleanFiles"), QStringLiteral("old log files have been cleaned: ") + deleted);
    else
        m_log->debug(self(), QStringLiteral("cleanFiles"), QStringLiteral("no old files to clean"));
}

} // namespace tolmaren::log

#include "log/XmlFileLogStrategy.h"

#include "platform/core/Clock.h"
#include "platform/core/Platform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>

namespace tolmaren::log {

using platform::Clock;
using platform::Platform;

namespace {
const QString LOCAL_PATH = QStringLiteral("Tolmaren/Logs/");

QDir logFolder()
{
    return QDir(Platform::resolveUserPath(LOCAL_PATH));
}

// Only this output's own day files count towards its cap.
QFileInfoList dayFiles()
{
    // Must stay in step with the format in dayFileName, or the day files would no longer be
    // counted or removed. 05_03_2024.xml matches; notes.xml and 5_3_2024.xml do not.
    static const QRegularExpression pattern(QStringLiteral("^\\d\\d_\\d\\d_\\d{4}\\.xml$"));
    QFileInfoList own;
    for (const QFileInfo &f : logFolder().entryInfoList(QDir::Files | QDir::NoDotAndDotDot)) {
        if (pattern.match(f.fileName()).hasMatch())
            own.append(f);
    }
    return own;
}

// Some file systems record no birth time; the last modification then stands in, so that sorting
// has a valid date to compare.
QDateTime creationTime(const QFileInfo &f)
{
    const QDateTime birth = f.birthTime();
    return birth.isValid() ? birth : f.lastModified();
}
} // namespace

QString XmlFileLogStrategy::dayFileName(const QDate &date)
{
    // Day and month are padded to two digits: 5 March 2024 gives Tolmaren/Logs/05_03_2024.xml.
    // Names in this form do not sort by date, which is why the pruning compares file times
    // instead.
    return LOCAL_PATH + date.toString(QStringLiteral("dd_MM_yyyy")) + QStringLiteral(".xml");
}

QString XmlFileLogStrategy::getFilePath() const
{
    return Platform::resolveUserPath(dayFileName(Clock::now().date()));
}

// Builds the skeleton that isXmlStructureValid accepts: one root with the four level groups, all
// empty. The groups have to exist beforehand because addMessage looks them up and does not create
// them.
QDomDocument XmlFileLogStrategy::createXmlDocument() const
{
    QDomDocument doc;
    QDomElement root = doc.createElement(QString::fromLatin1(LOG_ELEMENT));
    doc.appendChild(root);
    for (const char *group : {ERRORS_ELEMENT, WARNINGS_ELEMENT, INFORMATION_ELEMENT, DEBUG_ELEMENT})
        root.appendChild(doc.createElement(QString::fromLatin1(group)));
    return doc;
}

bool XmlFileLogStrategy::isXmlStructureValid(const QDomDocument &doc)
{
    // An XML declaration appears in the DOM as a processing instruction, so it is left out of the
    // count. A comment or a doctype beside the root does count and makes the file invalid.
    const QDomNodeList top = doc.childNodes();
    int nodes = 0;
    for (int i = 0; i < top.size(); ++i) {
        if (!top.at(i).isProcessingInstruction())
            ++nodes;
    }
    const QDomElement root = doc.documentElement();
    if (nodes != 1 || root.isNull())
        return false;
    // The count takes in text and comment nodes too, so stray content between the groups is
    // rejected. The order of the groups does not matter.
    const QDomNodeList groups = root.childNodes();
    if (groups.size() != 4)
        return false;
    for (int i = 0; i < groups.size(); ++i) {
        const QString name = groups.at(i).nodeName();
        if (!groups.at(i).isElement()
            || (name != QLatin1String(ERRORS_ELEMENT) && name != QLatin1String(WARNINGS_ELEMENT)
                && name != QLatin1String(INFORMATION_ELEMENT) && name != QLatin1String(DEBUG_ELEMENT)))
            return false;
    }
    return true;
}

QDomElement XmlFileLogStrategy::getXmlNodeByLogMsgLevel(const LogMessage &message) const
{
    // Any level value other than 0, 1 or 2 ends up in the debug group.
    const char *group = DEBUG_ELEMENT;
    switch (message.level.value) {
    case 0: group = ERRORS_ELEMENT; break;
    case 1: group = WARNINGS_ELEMENT; break;
    case 2: group = INFORMATION_ELEMENT; break;
    default: break;
    }
    return m_document->documentElement().firstChildElement(QString::fromLatin1(group));
}

QDomElement XmlFileLogStrategy::convertMsgToXml(QDomDocument &doc, const LogMessage &message) const
{
    // Date and time are written in the default locale's format, so their text differs between
    // users and is meant for reading rather than for parsing.
    const QDateTime local = message.time.toLocalTime();
    const QLocale locale;
    QDomElement e = doc.createElement(QString::fromLatin1(MESSAGE_ELEMENT));
    e.setAttribute(QStringLiteral("date"), locale.toString(local.date(), QLocale::ShortFormat));
    e.setAttribute(QStringLiteral("time"), locale.toString(local.time(), QLocale::LongFormat));
    e.setAttribute(QStringLiteral("source"), message.source);
    e.setAttribute(QStringLiteral("sourceLocation"), message.sourceLocation);
    e.setAttribute(QStringLiteral("level"), LogLevel::getLevelLabel(message.level));
    // As a text node the message may hold markup characters: a "<" is escaped when the document is
    // turned into text.
    e.appendChild(doc.createTextNode(message.text));
    return e;
}

void XmlFileLogStrategy::addMessage(const LogMessage &message)
{
    const QString path = getFilePath();
    const QFileInfo info(path);
    // This is also how the day changes: the first message after midnight gets a new path with no
    // file behind it, so yesterday's tree is dropped. A file deleted or emptied during the run
    // restarts the tree in the same way.
    if (!info.exists() || info.size() == 0) {
        m_document = createXmlDocument();
    } else if (!m_document) {
        // Reached on the first message of a run that finds a day file already there, so its
        // earlier messages are carried on. If it cannot be read, parsed or validated, an empty
        // skeleton takes its place and the save below replaces the file.
        QFile file(path);
        QDomDocument doc;
        if (file.open(QIODevice::ReadOnly) && doc.setContent(QString::fromUtf8(file.readAll())) && isXmlStructureValid(doc))
            m_document = doc;
        else
            m_document = createXmlDocument();
    }

    QDomElement group = getXmlNodeByLogMsgLevel(message);
    if (!group.isNull())
        group.appendChild(convertMsgToXml(*m_document, message));

    // Rewritten atomically: a failed write leaves the former day file whole.
    Platform::makeOwnerFolder(info.absolutePath());
    // When a save fails but a day file exists, the message stays in m_document and goes out with
    // the next successful save.
    QSaveFile out(path);
    if (out.open(QIODevice::WriteOnly)) {
        // Set before the content is written, so the temporary file is limited to its owner before
        // it holds any log text.
        out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // An indent of -1 adds no whitespace at all, so no text nodes appear between the groups
        // when the file is read back.
        out.write(m_document->toString(-1).toUtf8());
        if (!out.commit())
            Platform::debugConsole(QStringLiteral("xml log write has failed ") + out.errorString());
    } else {
        Platform::debugConsole(QStringLiteral("xml log write has failed ") + out.errorString());
    }

    // Checked after the save, so that a day file created just now is included in the count.
    if (isOldFiles())
        clearOldFiles();
}

bool XmlFileLogStrategy::isOldFiles() const
{
    return dayFiles().size() > lengthOfPeriod;
}

void XmlFileLogStrategy::clearOldFiles()
{
    // The file just written is the newest whatever the clock's resolution says.
    const QString current = QFileInfo(getFilePath()).fileName();
    QFileInfoList files = dayFiles();
    // The current file is taken out of the candidates, so one place fewer remains for the others.
    // With lengthOfPeriod 7 and 8 files on disk, 7 candidates remain and the loop stops at 6,
    // which makes 7 with the current one.
    files.removeIf([&](const QFileInfo &f) { return f.fileName() == current; });
    std::sort(files.begin(), files.end(), [](const QFileInfo &a, const QFileInfo &b) {
        return creationTime(a) > creationTime(b);
    });
    while (files.size() > lengthOfPeriod - 1) {
        // Sorted newest first, so the last entry is the oldest. It leaves the list even if the
        // deletion fails, which lets the loop end; the file is counted again after the next
        // message.
        const QFileInfo oldest = files.takeLast();
        if (!QFile::remove(oldest.absoluteFilePath()))
            Platform::debugConsole(QStringLiteral("could not delete old xml log ") + oldest.fileName());
    }
}

} // namespace tolmaren::log

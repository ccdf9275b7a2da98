#pragma once

#include "log/ILogStrategy.h"

#include <QDomDocument>
#include <QDomElement>

#include <optional>

namespace tolmaren::log {

// One XML document per day under Tolmaren/Logs/, messages grouped by level.
// At most lengthOfPeriod day files are kept.
class XmlFileLogStrategy : public ILogStrategy
{
public:
    static constexpr const char *LOG_ELEMENT = "log";
    static constexpr const char *ERRORS_ELEMENT = "errors";
    static constexpr const char *WARNINGS_ELEMENT = "warnings";
    static constexpr const char *INFORMATION_ELEMENT = "information";
    static constexpr const char *DEBUG_ELEMENT = "debug";
    static constexpr const char *MESSAGE_ELEMENT = "message";

    void addMessage(const LogMessage &message) override;

    int lengthOfPeriod = 7;

    // The day file of a date, relative to the user's folder.
    static QString dayFileName(const QDate &date);

protected:
    QDomElement convertMsgToXml(QDomDocument &doc, const LogMessage &message) const;
    QDomDocument createXmlDocument() const;
    QDomElement getXmlNodeByLogMsgLevel(const LogMessage &message) const;

public:
    static bool isXmlStructureValid(const QDomDocument &doc);

private:
    QString getFilePath() const;
    bool isOldFiles() const;
    void clearOldFiles();

    std::optional<QDomDocument> m_document;
};

} // namespace tolmaren::log

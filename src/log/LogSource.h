#pragma once

#include <QString>

class QObject;

namespace tolmaren::log {

// The object that logs: a QObject (named by its class and debugId property),
// a plain object that names itself, or none.
class LogSource
{
public:
    LogSource() = default;
    LogSource(std::nullptr_t) {}
    LogSource(const QObject *object);
    // A non-QObject class naming itself; debugId < 0 means it has none, and
    // textForm then gives its instance name.
    static LogSource named(const QString &qualifiedClassName, qint64 debugId, const QString &textForm = QString());

    bool isNull() const { return m_null; }
    QString shortClassName() const;
    QString shortInstanceName() const;

private:
    bool m_null = true;
    QString m_className;
    bool m_hasDebugId = false;
    qint64 m_debugId = 0;
    QString m_textForm;
};

} // namespace tolmaren::log

/*
 * Copies what names a logging object into strings, so the names can be read later without the
 * object. A QObject is asked for its class, debugId and object name; named() takes the same parts
 * from other classes. The two short-name methods then trim them for the log line.
 */
#include "log/LogSource.h"

#include <QMetaObject>
#include <QObject>
#include <QVariant>

namespace tolmaren::log {

LogSource::LogSource(const QObject *object)
{
    if (!object)
        return;
    m_null = false;
    m_className = QString::fromLatin1(object->metaObject()->className());
    const QVariant id = object->property("debugId");
    if (id.isValid()) {
        m_hasDebugId = true;
        m_debugId = id.toLongLong();
    } else {
        // Works on a copy, since replace() edits in place and shortClassName() still needs the
        // "::" in m_className.
        const QString dotted = QString(m_className).replace(QStringLiteral("::"), QStringLiteral("."));
        m_textForm = object->objectName().isEmpty() ? dotted : object->objectName();
    }
}

LogSource LogSource::named(const QString &qualifiedClassName, qint64 debugId, const QString &textForm)
{
    LogSource s;
    s.m_null = false;
    s.m_className = qualifiedClassName;
    if (debugId >= 0) {
        s.m_hasDebugId = true;
        s.m_debugId = debugId;
    } else {
        s.m_textForm = textForm.isEmpty() ? QString(qualifiedClassName).replace(QStringLiteral("::"), QStringLiteral(".")) : textForm;
    }
    return s;
}

QString LogSource::shortClassName() const
{
    if (m_null)
        return QStringLiteral("null");
    const qsizetype at = m_className.lastIndexOf(QStringLiteral("::"));
    return at < 0 ? m_className : m_className.mid(at + 2);
}

QString LogSource::shortInstanceName() const
{
    if (m_null)
        return QStringLiteral("null");
    if (m_hasDebugId)
        return QString::number(m_debugId);
    const QString &t = m_textForm;
    // Keep at least 15 characters after the cut, when the text is long enough.
    qsizetype at = -1;
    // For "game.controls.ScoreBox", 22 characters, the search runs back from index 6 and finds the
    // dot at 4, giving "controls.ScoreBox".
    if (t.size() >= 16)
        at = t.lastIndexOf(QLatin1Char('.'), t.size() - 16);
    // No dot lay far enough forward, so the last one is used: "game.Board" gives "Board".
    if (at < 0)
        at = t.lastIndexOf(QLatin1Char('.'));
    return at < 0 ? t : t.mid(at + 1);
}

} // namespace tolmaren::log

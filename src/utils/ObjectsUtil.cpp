/*
 * Works with class names written as a dotted package, "::" and a short name, such as a.b::C. The
 * overloads that take an object first derive this form from Qt's meta-object and then use the text
 * versions. Names can be shortened against a base package and restored with the same base.
 */
#include "utils/ObjectsUtil.h"

#include "utils/ValueReadings.h"

#include <QMetaClassInfo>
#include <QMetaObject>
#include <QObject>

namespace tolmaren::utils {

namespace {
const QString SEPARATOR = QStringLiteral("::");
const QString PARENT = QStringLiteral("..");
} // namespace

QString ObjectsUtil::qualifiedClassName(const QObject *object)
{
    if (!object)
        return QString();
    const QMetaObject *mo = object->metaObject();
    // The lookup includes base classes, so a class info declared on a base also names subclasses
    // without their own.
    const int info = mo->indexOfClassInfo("qualifiedClassName");
    if (info >= 0)
        return QString::fromUtf8(mo->classInfo(info).value());
    QString name = QString::fromUtf8(mo->className());
    const qsizetype last = name.lastIndexOf(SEPARATOR);
    if (last < 0)
        return name;
    // Only the last separator survives: tolmaren::utils::LocaleManager becomes
    // tolmaren.utils::LocaleManager.
    return name.left(last).replace(SEPARATOR, QStringLiteral(".")) + name.mid(last);
}

QString ObjectsUtil::getPackage(const QString &qualifiedName)
{
    const qsizetype last = qualifiedName.lastIndexOf(SEPARATOR);
    return last < 0 ? QString() : qualifiedName.left(last);
}

QString ObjectsUtil::getPackage(const QObject *object)
{
    return getPackage(qualifiedClassName(object));
}

QString ObjectsUtil::getStrippedPackage(const QString &qualifiedName, const QString &basePackage)
{
    if (!qualifiedName.startsWith(basePackage))
        return qualifiedName;
    const QString rest = qualifiedName.mid(basePackage.size());
    // Against base a, a.b::C leaves .b::C and becomes ...b::C; against base a.b it becomes ::C.
    return rest.startsWith(SEPARATOR) ? rest : PARENT + rest;
}

QString ObjectsUtil::getStrippedPackage(const QObject *object, const QString &basePackage)
{
    return getStrippedPackage(qualifiedClassName(object), basePackage);
}

QString ObjectsUtil::getDefinition(const QString &relativeName, const QString &basePackage)
{
    if (relativeName.startsWith(SEPARATOR))
        return basePackage + relativeName;
    // Undoes getStrippedPackage: ...b::C loses its first two dots, and base a gives a.b::C again.
    if (relativeName.startsWith(PARENT))
        return basePackage + relativeName.mid(2);
    return relativeName;
}

QString ObjectsUtil::getShortClassName(const QString &qualifiedName)
{
    // A null object has an empty qualified name, so it is reported as "null" too.
    if (qualifiedName.isEmpty())
        return QStringLiteral("null");
    const qsizetype last = qualifiedName.lastIndexOf(SEPARATOR);
    return last < 0 ? qualifiedName : qualifiedName.mid(last + SEPARATOR.size());
}

QString ObjectsUtil::getShortClassName(const QObject *object)
{
    return getShortClassName(qualifiedClassName(object));
}

bool ObjectsUtil::zeroNaNEquals(const QJsonValue &a, const QJsonValue &b)
{
    // The converted readings are compared, not the raw values, so values that differ only before
    // conversion count as equal.
    return ValueReadings::wholeNumber(a) == ValueReadings::wholeNumber(b);
}

bool ObjectsUtil::zeroNaNEquals(double a, double b)
{
    return ValueReadings::toInt32(a) == ValueReadings::toInt32(b);
}

} // namespace tolmaren::utils

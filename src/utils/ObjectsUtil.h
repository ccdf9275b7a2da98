#pragma once

#include <QJsonValue>
#include <QString>

class QObject;

namespace tolmaren::utils {

// Class-name functions behind the relative class names of element records,
// and the equality of change stamps.
//
// A qualified class name is the dot-separated package path, "::" and the
// class name ("com.tolmaren.creative.player.content.element.model::TextPlayerVO");
// a class outside any package has no "::".
class ObjectsUtil
{
public:
    ObjectsUtil() = delete;

    // The qualified class name of an object: its class info
    // "qualifiedClassName" when it declares one, else its C++ class name
    // with the namespaces joined by dots. Empty for none.
    static QString qualifiedClassName(const QObject *object);

    // The qualified name up to its last "::", or "" when it has none.
    static QString getPackage(const QString &qualifiedName);
    static QString getPackage(const QObject *object);

    // The relative class name against a base package: "::X" for a class of
    // the base package, "..<rest>::Y" for one below it, the qualified name
    // for any other.
    static QString getStrippedPackage(const QString &qualifiedName, const QString &basePackage);
    static QString getStrippedPackage(const QObject *object, const QString &basePackage);

    // The qualified class name of a relative class name.
    static QString getDefinition(const QString &relativeName, const QString &basePackage);

    // The class name after the last "::"; "null" for none.
    static QString getShortClassName(const QString &qualifiedName);
    static QString getShortClassName(const QObject *object);

    // True when both read as the same 32-bit whole number, so that 0,
    // absent, null and NaN are all equal.
    static bool zeroNaNEquals(const QJsonValue &a, const QJsonValue &b);
    static bool zeroNaNEquals(double a, double b);
};

} // namespace tolmaren::utils

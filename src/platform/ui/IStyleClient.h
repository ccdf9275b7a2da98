#pragma once

#include <QString>
#include <QVariant>

namespace tolmaren::platform {

// A component that takes styles by their toolkit names ("fontSize",
// "color", "textAlign", ...), each value as the toolkit writes it.
class IStyleClient
{
public:
    virtual ~IStyleClient() = default;

    // An invalid value clears the style.
    virtual void setStyle(const QString &name, const QVariant &value) = 0;
    virtual QVariant getStyle(const QString &name) const = 0;
};

} // namespace tolmaren::platform

#pragma once

#include <QByteArray>
#include <QDataStream>
#include <QMetaType>
#include <QString>
#include <QVariant>

#include <functional>

namespace tolmaren::platform {

// The runtime's object serialisation: one value (null, flag, number, text,
// bytes, list, map, or a typed record under a registered class alias) in a
// byte form that this application reads back in a later run. The form
// starts with a magic text and a format version.
class ObjectSerializer
{
public:
    using Writer = std::function<void(QDataStream &, const QVariant &)>;
    using Reader = std::function<QVariant(QDataStream &)>;

    static constexpr quint16 FORMAT_VERSION = 1;

    // Registers how values of a type are written and read back under the
    // alias. The reader may throw; the payload must be read exactly.
    static void registerClassAlias(const QString &alias, QMetaType type, Writer writer, Reader reader);

    template <class T>
    static void registerClassAlias(const QString &alias, std::function<void(QDataStream &, const T &)> writer,
                                   std::function<T(QDataStream &)> reader)
    {
        registerClassAlias(
            alias, QMetaType::fromType<T>(),
            [writer](QDataStream &out, const QVariant &v) { writer(out, v.value<T>()); },
            [reader](QDataStream &in) { return QVariant::fromValue(reader(in)); });
    }

    static bool isRegistered(const QString &alias);

    // Throws std::invalid_argument for a value of an unregistered type.
    static QByteArray serialize(const QVariant &object);
    // Throws std::runtime_error for bytes that do not hold one whole value.
    static QVariant deserialize(const QByteArray &bytes);

    // For the writers and readers of records that hold other values.
    static void writeValue(QDataStream &out, const QVariant &value);
    static QVariant readValue(QDataStream &in);
};

} // namespace tolmaren::platform

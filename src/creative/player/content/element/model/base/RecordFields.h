#pragma once

#include "creative/player/content/element/model/base/FieldKind.h"
#include "creative/player/content/element/model/base/RecordValues.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <concepts>
#include <functional>
#include <initializer_list>
#include <type_traits>

namespace tolmaren::creative::player::content::element::model::base {

// The one list of a record class's own fields, which its reading, its
// writing back and its equality all walk, in the order of the list. Each
// class lists only its own fields; its base reads and writes the rest.
template <class Owner>
class RecordFields
{
public:
    using Reader = std::function<void(Owner &owner, const QJsonObject &record)>;
    using Writer = std::function<void(const Owner &owner, QJsonObject &target)>;

    class Field
    {
    public:
        // A member read from and written under one key by its kind. The
        // member may be one of a base class.
        template <class T>
        Field(const QString &key, std::type_identity_t<T Owner::*> member, const FieldKind<T> &kind)
            : m_read([key, member, read = kind.read](Owner &owner, const QJsonObject &record) {
                  owner.*member = read(record.value(key), owner.*member);
              }),
              m_write([key, member, write = kind.write](const Owner &owner, QJsonObject &target) {
                  const QJsonValue value = write(owner.*member, target.value(key));
                  if (!value.isUndefined())
                      target.insert(key, value);
              })
        {
            if constexpr (std::equality_comparable<T>)
                m_same = [member](const Owner &a, const Owner &b) { return a.*member == b.*member; };
        }

        // Keys that hang together, read and written from the whole record
        // (either may be empty); such a field has no equality.
        Field(Reader read, Writer write) : m_read(std::move(read)), m_write(std::move(write)) {}

    private:
        friend class RecordFields;
        Reader m_read;
        Writer m_write;
        std::function<bool(const Owner &a, const Owner &b)> m_same;
    };

    RecordFields(std::initializer_list<Field> fields) : m_fields(fields) {}

    // Reads every field from a record that reads as true (an object gives
    // its keys, any other such value none) and returns true; any other
    // value reads nothing and gives false.
    bool read(Owner &owner, const QJsonValue &record) const
    {
        if (!RecordValues::hasRecord(record))
            return false;
        const QJsonObject keys = RecordValues::keysOf(record);
        for (const Field &f : m_fields) {
            if (f.m_read)
                f.m_read(owner, keys);
        }
        return true;
    }

    // Writes every field into the target and returns it.
    QJsonObject write(const Owner &owner, QJsonObject target) const
    {
        for (const Field &f : m_fields) {
            if (f.m_write)
                f.m_write(owner, target);
        }
        return target;
    }

    // Every field equal in both; a field without an equality never is.
    bool same(const Owner &a, const Owner &b) const
    {
        for (const Field &f : m_fields) {
            if (!f.m_same || !f.m_same(a, b))
                return false;
        }
        return true;
    }

private:
    QList<Field> m_fields;
};

} // namespace tolmaren::creative::player::content::element::model::base

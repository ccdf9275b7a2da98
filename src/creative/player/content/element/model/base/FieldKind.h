#pragma once

#include <QJsonValue>

#include <functional>

namespace tolmaren::creative::player::content::element::model::base {

// How one kind of record field is read and written. `read` gives the
// member's value from the value under its key (absent is undefined), given
// what the member held before; `write` gives the value to write under the
// key, given what the write-back target holds there; undefined writes
// nothing.
template <class T>
struct FieldKind
{
    std::function<T(const QJsonValue &value, const T &current)> read;
    std::function<QJsonValue(const T &member, const QJsonValue &existing)> write;
};

} // namespace tolmaren::creative::player::content::element::model::base

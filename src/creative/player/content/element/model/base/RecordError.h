#pragma once

#include <QString>

#include <stdexcept>

namespace tolmaren::creative::player::content::element::model::base {

// A record that cannot be built, with the text that tells why.
class RecordError : public std::runtime_error
{
public:
    explicit RecordError(const QString &text) : std::runtime_error(text.toStdString()) {}

    QString text() const { return QString::fromUtf8(what()); }
};

} // namespace tolmaren::creative::player::content::element::model::base

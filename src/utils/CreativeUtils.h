#pragma once

#include <QString>

namespace tolmaren::utils {

// The kind of a creative by its extension, and its download address.
class CreativeUtils
{
public:
    CreativeUtils() = delete;

    // One of CreativeConst's kinds, or "" for an unknown or empty extension.
    static QString getCreativeTypeByExt(const QString &ext);
    // server, path and key joined with nothing between them.
    static QString createUrl(const QString &server, const QString &path, const QString &key);
};

} // namespace tolmaren::utils

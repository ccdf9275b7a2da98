#pragma once

#include "game/sdk/GameMessage.h"

#include <QString>

namespace tolmaren::game::engine::core::comm::proxyserver {

// One request line read into its fields: conversation id, then the message
// built from user id, type, key and text. The line is cut at "|" into at
// most five fields; whatever follows the fifth is dropped.
class RequestLine
{
public:
    static RequestLine parse(const QString &line);

    // ECMA-262 unescape: %XX and %uXXXX become the code unit they name;
    // every other character stays.
    static QString unescape(const QString &text);
    // A field read as a number whose whole part is taken (ECMA-262 ToInt32
    // of ToNumber); empty, missing or not a number gives 0.
    static qint32 wholeNumber(const QString &field);

    QString conversationId;
    sdk::GameMessage message{QString()};
};

} // namespace tolmaren::game::engine::core::comm::proxyserver

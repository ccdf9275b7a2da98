/*
 * Hands out the extension lists by const reference, each list built once, on the first call of its
 * getter. The entries carry no dot, so a file name's suffix has to be cut and lowered before it is
 * looked up.
 */
#include "consts/CreativeConst.h"

namespace tolmaren::consts {

const QStringList &CreativeConst::images()
{
    static const QStringList l{QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("gif"), QStringLiteral("png")};
    return l;
}

const QStringList &CreativeConst::movies()
{
    static const QStringList l{QStringLiteral("mov"), QStringLiteral("avi"), QStringLiteral("mp4"),
                               QStringLiteral("mpeg"), QStringLiteral("flv")};
    return l;
}

const QStringList &CreativeConst::swf()
{
    static const QStringList l{QStringLiteral("swf")};
    return l;
}

const QStringList &CreativeConst::html()
{
    static const QStringList l{QStringLiteral("html"), QStringLiteral("htm")};
    return l;
}

} // namespace tolmaren::consts

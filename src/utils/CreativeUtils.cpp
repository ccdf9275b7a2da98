/*
 * Finds the kind of a creative by looking its lower-cased extension up in CreativeConst's lists,
 * and builds a download address by plain joining, with no state kept between calls.
 */
#include "utils/CreativeUtils.h"

#include "consts/CreativeConst.h"

namespace tolmaren::utils {

using consts::CreativeConst;

QString CreativeUtils::getCreativeTypeByExt(const QString &ext)
{
    if (ext.isEmpty())
        return QString();
    const QString e = ext.toLower();
    // The first list that holds the extension decides, so the order counts for one found in two
    // lists.
    if (CreativeConst::images().contains(e))
        return QString::fromLatin1(CreativeConst::CREATIVE_IMAGE);
    if (CreativeConst::movies().contains(e))
        return QString::fromLatin1(CreativeConst::CREATIVE_MOVIE);
    if (CreativeConst::swf().contains(e))
        return QString::fromLatin1(CreativeConst::CREATIVE_SWF);
    if (CreativeConst::html().contains(e))
        return QString::fromLatin1(CreativeConst::CREATIVE_HTML);
    if (e == QLatin1String(CreativeConst::CREATIVE_CONTENT))
        return QString::fromLatin1(CreativeConst::CREATIVE_CONTENT);
    return QString();
}

QString CreativeUtils::createUrl(const QString &server, const QString &path, const QString &key)
{
    // Slashes have to come with the parts: host, files and a.png give hostfilesa.png.
    return server + path + key;
}

} // namespace tolmaren::utils

#include "creative/player/content/element/model/base/CreativePlayerVO.h"

#include "creative/player/content/element/model/ElementClassTable.h"
#include "creative/player/content/element/model/base/RecordDepthError.h"
#include "creative/player/content/element/model/base/RecordError.h"
#include "creative/player/content/element/model/base/RecordText.h"
#include "creative/player/content/element/model/base/RecordValues.h"
#include "utils/ColorObjectUtil.h"
#include "utils/ObjectsUtil.h"
#include "utils/ValueReadings.h"

#include <cmath>

namespace tolmaren::creative::player::content::element::model::base {

using utils::ColorObjectUtil;
using utils::ObjectsUtil;
using utils::ValueReadings;

namespace {
// How deep the dispatch is in the record tree being built.
int s_depth = 0;

class DepthGuard
{
public:
    DepthGuard()
    {
        if (s_depth >= CreativePlayerVO::MAX_DEPTH)
            throw RecordDepthError(QStringLiteral("element records nested deeper than %1 levels")
                                       .arg(CreativePlayerVO::MAX_DEPTH));
        ++s_depth;
    }
    ~DepthGuard() { --s_depth; }
    DepthGuard(const DepthGuard &) = delete;
    DepthGuard &operator=(const DepthGuard &) = delete;
};
} // namespace

CreativePlayerVO::CreativePlayerVO(const QJsonValue &record)
{
    if (!RecordValues::hasRecord(record))
        return;
    const QJsonObject o = RecordValues::keysOf(record);
    top = ValueReadings::number(o, QStringLiteral("top"));
    left = ValueReadings::number(o, QStringLiteral("left"));
    width = ValueReadings::number(o, QStringLiteral("width"));
    height = ValueReadings::number(o, QStringLiteral("height"));
    // A value that does not read as true gives none.
    backgroundFill = ColorObjectUtil::fillFromVO(o.value(QStringLiteral("backgroundFill")));
    frameStroke = ColorObjectUtil::strokeFromVO(o.value(QStringLiteral("frameStroke")));
    // False only for a set value whose number is 0: false, 0, "0", "".
    keepAspectRatio = !(RecordValues::isSet(o, QStringLiteral("keepAspectRatio"))
                        && ValueReadings::number(o, QStringLiteral("keepAspectRatio")) == 0);
    timelineDuration = ValueReadings::number(o, QStringLiteral("timelineDuration"));
}

CreativePlayerVO::~CreativePlayerVO() = default;

std::shared_ptr<CreativePlayerVO> CreativePlayerVO::createFromVO(const QJsonValue &record)
{
    const DepthGuard depth;
    const std::optional<QString> type =
        record.isObject() ? ValueReadings::text(record.toObject(), QStringLiteral("objectType")) : std::nullopt;
    const QString name = type ? ObjectsUtil::getDefinition(*type, defaultElementPackage) : QString();
    const ElementClassTable::Factory make = type ? ElementClassTable::find(name) : nullptr;
    if (!make)
        throw RecordError(QStringLiteral("[class CreativePlayerVO].createFromVO: can't find class '")
                          + (type ? name : QStringLiteral("null")) + QStringLiteral("'"));
    return make(record);
}

QString CreativePlayerVO::objectType() const
{
    return ObjectsUtil::getStrippedPackage(qualifiedClassName(), defaultElementPackage);
}

QJsonObject CreativePlayerVO::toVO(QJsonObject target) const
{
    target.insert(QStringLiteral("top"), top);
    target.insert(QStringLiteral("left"), left);
    target.insert(QStringLiteral("width"), width);
    target.insert(QStringLiteral("height"), height);
    if (const std::optional<QJsonObject> fill = ColorObjectUtil::fillToVO(backgroundFill))
        target.insert(QStringLiteral("backgroundFill"), *fill);
    if (const std::optional<QJsonObject> stroke = ColorObjectUtil::strokeToVO(frameStroke))
        target.insert(QStringLiteral("frameStroke"), *stroke);
    target.insert(QStringLiteral("objectType"), objectType());
    if (!keepAspectRatio)
        target.insert(QStringLiteral("keepAspectRatio"), false);
    target.insert(QStringLiteral("timelineDuration"),
                  std::isnan(timelineDuration) ? QJsonValue(QJsonValue::Null) : QJsonValue(timelineDuration));
    return target;
}

QString CreativePlayerVO::toString() const
{
    return RecordText::masked(toVO());
}

void CreativePlayerVO::setCreativePlayerProperties(double top_, double left_, double width_, double height_,
                                                   const std::optional<platform::graphics::Fill> &backgroundFill_,
                                                   const std::optional<platform::graphics::Stroke> &frameStroke_,
                                                   bool keepAspectRatio_, double timelineDuration_)
{
    top = top_;
    left = left_;
    width = width_;
    height = height_;
    backgroundFill = backgroundFill_;
    frameStroke = frameStroke_;
    keepAspectRatio = keepAspectRatio_;
    timelineDuration = timelineDuration_;
}

} // namespace tolmaren::creative::player::content::element::model::base

/*
 * Turns an element record into a data object of the class it names, and turns the object back into
 * a record. createFromVO resolves `objectType` to a qualified name, looks up a factory for it and
 * calls that with the whole record; the constructors then read their fields, base class first. A
 * file-wide depth counter, held by a guard during each such call, bounds the recursion through
 * containers. A single field table serves both directions, so a key read here is also written
 * under the same name.
 */
#include "creative/player/content/element/model/base/CreativePlayerVO.h"

#include "creative/player/content/element/model/ElementClassTable.h"
#include "creative/player/content/element/model/base/RecordDepthError.h"
#include "creative/player/content/element/model/base/FieldKinds.h"
#include "creative/player/content/element/model/base/RecordError.h"
#include "creative/player/content/element/model/base/RecordFields.h"
#include "creative/player/content/element/model/base/RecordText.h"
#include "utils/ColorObjectUtil.h"
#include "utils/ObjectsUtil.h"
#include "utils/ValueReadings.h"

namespace tolmaren::creative::player::content::element::model::base {

using utils::ColorObjectUtil;
using utils::ObjectsUtil;
using utils::ValueReadings;

namespace {
// How deep the dispatch is in the record tree being built.
int s_depth = 0;

// Counts one level for as long as it lives, also when building ends in an exception. With a limit
// of 256, the 256th nested call finds 255 and passes, and the 257th finds 256 and throws. The
// check comes before the increment because the destructor does not run for an object whose
// constructor threw.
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
    // A copy would lower the counter a second time on destruction.
    DepthGuard(const DepthGuard &) = delete;
    DepthGuard &operator=(const DepthGuard &) = delete;
};

// A value that does not read as true gives none; none writes nothing.
FieldKind<std::optional<platform::graphics::Fill>> fillKind()
{
    return {[](const QJsonValue &value, const std::optional<platform::graphics::Fill> &) {
                return ColorObjectUtil::fillFromVO(value);
            },
            [](const std::optional<platform::graphics::Fill> &fill, const QJsonValue &) -> QJsonValue {
                // An unset optional has to become undefined rather than null, as null would be
                // written under the key.
                const std::optional<QJsonObject> o = ColorObjectUtil::fillToVO(fill);
                return o ? QJsonValue(*o) : QJsonValue(QJsonValue::Undefined);
            }};
}

FieldKind<std::optional<platform::graphics::Stroke>> strokeKind()
{
    return {[](const QJsonValue &value, const std::optional<platform::graphics::Stroke> &) {
                return ColorObjectUtil::strokeFromVO(value);
            },
            [](const std::optional<platform::graphics::Stroke> &stroke, const QJsonValue &) -> QJsonValue {
                const std::optional<QJsonObject> o = ColorObjectUtil::strokeToVO(stroke);
                return o ? QJsonValue(*o) : QJsonValue(QJsonValue::Undefined);
            }};
}

// False only for a set value whose number is 0: false, 0, "0", ""; only
// false is written.
FieldKind<bool> keepAspectRatioKind()
{
    // A value that reads as NaN also gives true, since NaN != 0 holds. True can be left out when
    // writing because an absent key reads as true again.
    return {[](const QJsonValue &value, bool) {
                return value.isUndefined() || value.isNull() || ValueReadings::number(value) != 0;
            },
            [](bool keep, const QJsonValue &) { return keep ? QJsonValue(QJsonValue::Undefined) : QJsonValue(false); }};
}
} // namespace

CreativePlayerVO::CreativePlayerVO(const QJsonValue &record)
{
    fields().read(*this, record);
}

CreativePlayerVO::~CreativePlayerVO() = default;

std::shared_ptr<CreativePlayerVO> CreativePlayerVO::createFromVO(const QJsonValue &record)
{
    // Must stay alive until the factory returns, as containers call back into this method while
    // their constructors run.
    const DepthGuard depth;
    // A record that is not an object has no type, so it ends in the error below with 'null' as the
    // class name, the same as an object without a type.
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
    // The virtual call gives the name of the actual class, so derived classes need only override
    // qualifiedClassName() for their records to carry a type that createFromVO can resolve.
    return ObjectsUtil::getStrippedPackage(qualifiedClassName(), defaultElementPackage);
}

QJsonObject CreativePlayerVO::toVO(QJsonObject target) const
{
    // This is the innermost step of the chain: overrides call their base first and then add their
    // own fields to the object it returns, so a derived class can still replace a base key.
    return fields().write(*this, target);
}

const RecordFields<CreativePlayerVO> &CreativePlayerVO::fields()
{
    static const RecordFields<CreativePlayerVO> table{
        {QStringLiteral("top"), &CreativePlayerVO::top, FieldKinds::number()},
        {QStringLiteral("left"), &CreativePlayerVO::left, FieldKinds::number()},
        {QStringLiteral("width"), &CreativePlayerVO::width, FieldKinds::number()},
        {QStringLiteral("height"), &CreativePlayerVO::height, FieldKinds::number()},
        {QStringLiteral("backgroundFill"), &CreativePlayerVO::backgroundFill, fillKind()},
        {QStringLiteral("frameStroke"), &CreativePlayerVO::frameStroke, strokeKind()},
        {nullptr, [](const CreativePlayerVO &vo, QJsonObject &target) {
             // Written without a member behind it: the type is fixed by the class of the object,
             // and createFromVO has already used the key before a constructor runs.
             target.insert(QStringLiteral("objectType"), vo.objectType());
         }},
        {QStringLiteral("keepAspectRatio"), &CreativePlayerVO::keepAspectRatio, keepAspectRatioKind()},
        {QStringLiteral("timelineDuration"), &CreativePlayerVO::timelineDuration, FieldKinds::numberOrNull()},
    };
    return table;
}

QString CreativePlayerVO::toString() const
{
    // toVO() is virtual, so the text includes the fields of the derived class. Output meant for
    // people should go through here, because toVO() itself does no masking.
    return RecordText::masked(toVO());
}

void CreativePlayerVO::setCreativePlayerProperties(double top_, double left_, double width_, double height_,
                                                   const std::optional<platform::graphics::Fill> &backgroundFill_,
                                                   const std::optional<platform::graphics::Stroke> &frameStroke_,
                                                   bool keepAspectRatio_, double timelineDuration_)
{
    // Replaces the whole group at once, so a caller must pass the current value for anything it
    // wants to keep. `duration` and `excluded` are not touched.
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

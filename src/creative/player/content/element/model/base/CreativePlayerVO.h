#pragma once

#include "platform/graphics/Fill.h"
#include "platform/graphics/Stroke.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <limits>
#include <memory>
#include <optional>

namespace tolmaren::creative::player::content::element::model::base {

template <class Owner>
class RecordFields;

// The base of the element data classes: position, size, background fill,
// frame stroke, aspect flag and slide-show time of any element. Built from
// an element record (every key read by its value reading, absent keys
// included) or from nothing (the initial values below). Data objects are
// built once, when a document is read, and only read afterwards.
class CreativePlayerVO
{
public:
    static inline const QString QUALIFIED_NAME =
        QStringLiteral("com.tolmaren.creative.player.content.element.model.base::CreativePlayerVO");
    // The package against which relative class names (`objectType`) resolve.
    static inline const QString defaultElementPackage =
        QStringLiteral("com.tolmaren.creative.player.content.element.model");
    // Element records nested deeper than this fail the document.
    static constexpr int MAX_DEPTH = 256;

    explicit CreativePlayerVO(const QJsonValue &record = QJsonValue());
    virtual ~CreativePlayerVO();

    CreativePlayerVO(const CreativePlayerVO &) = delete;
    CreativePlayerVO &operator=(const CreativePlayerVO &) = delete;

    // Builds the data object of the class that the record's `objectType`
    // names. Throws a RecordError when it names no element data class, or
    // when the class's constructor fails.
    static std::shared_ptr<CreativePlayerVO> createFromVO(const QJsonValue &record);

    virtual QString qualifiedClassName() const { return QUALIFIED_NAME; }
    // The relative class name that records carry in `objectType`.
    QString objectType() const;

    // Writes the record into the target (each class after its base) and
    // returns it.
    virtual QJsonObject toVO(QJsonObject target = QJsonObject()) const;
    // The written-back record as compact JSON, secrets masked.
    QString toString() const;

    void setCreativePlayerProperties(double top, double left, double width, double height,
                                     const std::optional<platform::graphics::Fill> &backgroundFill,
                                     const std::optional<platform::graphics::Stroke> &frameStroke, bool keepAspectRatio,
                                     double timelineDuration);

    double top = -1;
    double left = -1;
    double width = -1;
    double height = -1;
    std::optional<platform::graphics::Fill> backgroundFill;
    std::optional<platform::graphics::Stroke> frameStroke;
    // Seconds; read by the root record only.
    double duration = std::numeric_limits<double>::quiet_NaN();
    bool excluded = false;
    bool keepAspectRatio = false;
    // Seconds the element stays on screen as a child of a slide show.
    double timelineDuration = std::numeric_limits<double>::quiet_NaN();

private:
    static const RecordFields<CreativePlayerVO> &fields();
};

using CreativePlayerVOPtr = std::shared_ptr<CreativePlayerVO>;

} // namespace tolmaren::creative::player::content::element::model::base

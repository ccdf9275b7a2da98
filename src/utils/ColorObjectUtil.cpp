/*
 * Turns JSON fill and stroke records into drawing-layer values and back, with objectType choosing
 * the type. Reading starts from a default-built value and overwrites optional fields only where
 * their key reads as true; a stroke's color, dash and gap and the numbers inside a matrix or an
 * entry are read untested. Writing leaves out unset values and several defaults, so the defaults
 * of the fill and stroke types have to agree with what is omitted. The two directions are not
 * exact inverses, which shows in the clone functions, as they write a record and read it back.
 */
#include "utils/ColorObjectUtil.h"

#include "utils/ValueReadings.h"

#include <QJsonArray>

#include <cmath>

namespace tolmaren::utils {

using namespace platform::graphics;
using R = ValueReadings;

namespace {

const QString OBJECT_TYPE = QStringLiteral("objectType");

// A record without a readable objectType gives the word null, which matches no type and so ends up
// in the Error's message.
QString typeText(const QJsonObject &record)
{
    return R::text(record, OBJECT_TYPE).value_or(QStringLiteral("null"));
}

// Reads what linear and radial gradients have in common. It expects a new fill: entries are
// appended, so a second call on the same fill would add them twice.
void applyGradient(GradientFill &fill, const QJsonObject &r)
{
    if (R::isTrue(r, QStringLiteral("interpolationMethod")))
        fill.interpolationMethod = R::text(r, QStringLiteral("interpolationMethod")).value_or(QString());
    if (R::isTrue(r, QStringLiteral("matrix"))) {
        const QJsonObject m = r.value(QStringLiteral("matrix")).toObject();
        fill.matrix = GradientMatrix{R::number(m, QStringLiteral("a")), R::number(m, QStringLiteral("b")),
                                     R::number(m, QStringLiteral("c")), R::number(m, QStringLiteral("d")),
                                     R::number(m, QStringLiteral("tx")), R::number(m, QStringLiteral("ty"))};
    }
    if (R::isTrue(r, QStringLiteral("rotation")))
        fill.rotation = R::number(r, QStringLiteral("rotation"));
    if (R::isTrue(r, QStringLiteral("spreadMethod")))
        fill.spreadMethod = R::text(r, QStringLiteral("spreadMethod")).value_or(QString());
    if (R::isTrue(r, QStringLiteral("x")))
        fill.x = R::number(r, QStringLiteral("x"));
    if (R::isTrue(r, QStringLiteral("y")))
        fill.y = R::number(r, QStringLiteral("y"));
    if (R::isTrue(r, QStringLiteral("entries"))) {
        const QJsonArray entries = r.value(QStringLiteral("entries")).toArray();
        // An entry's numbers are not tested for truth, so ratio 0, color 0 and alpha 0 are kept. A
        // value that is not an object still adds an entry, read from an empty object.
        for (const QJsonValue &v : entries) {
            const QJsonObject e = v.toObject();
            fill.entries.append(GradientEntry{R::unsignedNumber(e, QStringLiteral("color")),
                                              R::number(e, QStringLiteral("ratio")),
                                              R::number(e, QStringLiteral("alpha"))});
        }
    }
}

void writeGradient(QJsonObject &out, const GradientFill &fill)
{
    if (!fill.interpolationMethod.isEmpty() && fill.interpolationMethod != QLatin1String(GradientFill::INTERPOLATION_RGB))
        out.insert(QStringLiteral("interpolationMethod"), fill.interpolationMethod);
    if (fill.matrix) {
        const GradientMatrix &m = *fill.matrix;
        out.insert(QStringLiteral("matrix"), QJsonObject{{QStringLiteral("a"), m.a}, {QStringLiteral("b"), m.b},
                                                         {QStringLiteral("c"), m.c}, {QStringLiteral("d"), m.d},
                                                         {QStringLiteral("tx"), m.tx}, {QStringLiteral("ty"), m.ty}});
    }
    // NaN stands for unset and has no JSON form. Rotation 0 is left out, while an x or y of 0 is
    // written below but stays unset when applyGradient reads it back.
    if (!std::isnan(fill.rotation) && fill.rotation != 0)
        out.insert(QStringLiteral("rotation"), fill.rotation);
    if (!fill.spreadMethod.isEmpty() && fill.spreadMethod != QLatin1String(GradientFill::SPREAD_PAD))
        out.insert(QStringLiteral("spreadMethod"), fill.spreadMethod);
    if (!std::isnan(fill.x))
        out.insert(QStringLiteral("x"), fill.x);
    if (!std::isnan(fill.y))
        out.insert(QStringLiteral("y"), fill.y);
    if (!fill.entries.isEmpty()) {
        QJsonArray entries;
        // QJsonValue has no constructor for unsigned integers, so the colour goes in as qint64;
        // 0xFF0000 is stored as 16711680.
        for (const GradientEntry &e : fill.entries)
            entries.append(QJsonObject{{QStringLiteral("color"), qint64(e.color)},
                                       {QStringLiteral("ratio"), e.ratio},
                                       {QStringLiteral("alpha"), e.alpha}});
        out.insert(QStringLiteral("entries"), entries);
    }
}

// Serves plain and dashed strokes through their common base. The colour is set without a truth
// test, so 0 replaces the default.
void applyStroke(SolidColorStroke &stroke, const QJsonObject &r)
{
    stroke.color = R::unsignedNumber(r, QStringLiteral("color"));
    if (R::isTrue(r, QStringLiteral("alpha")))
        stroke.alpha = R::number(r, QStringLiteral("alpha"));
    if (R::isTrue(r, QStringLiteral("caps")))
        stroke.caps = R::text(r, QStringLiteral("caps")).value_or(QString());
    if (R::isTrue(r, QStringLiteral("joints")))
        stroke.joints = R::text(r, QStringLiteral("joints")).value_or(QString());
    if (R::isTrue(r, QStringLiteral("weight")))
        stroke.weight = R::number(r, QStringLiteral("weight"));
}

QJsonObject writeStroke(const SolidColorStroke &stroke)
{
    QJsonObject out{{OBJECT_TYPE, QLatin1String(ColorObjectUtil::SOLID_COLOR_STROKE)},
                    {QStringLiteral("color"), qint64(stroke.color)}};
    if (!std::isnan(stroke.alpha) && stroke.alpha != 1)
        out.insert(QStringLiteral("alpha"), stroke.alpha);
    if (!stroke.caps.isEmpty() && stroke.caps != QLatin1String(SolidColorStroke::ROUND))
        out.insert(QStringLiteral("caps"), stroke.caps);
    if (!stroke.joints.isEmpty() && stroke.joints != QLatin1String(SolidColorStroke::ROUND))
        out.insert(QStringLiteral("joints"), stroke.joints);
    if (!std::isnan(stroke.weight) && stroke.weight != 1)
        out.insert(QStringLiteral("weight"), stroke.weight);
    return out;
}

// Joins lambdas into one visitor for std::visit. The closest overload wins, so a dashed stroke
// reaches its own lambda although it also converts to SolidColorStroke; a further type derived
// from SolidColorStroke would compile without a lambda and be written as a plain stroke.
template <class... F>
struct Overloaded : F... { using F::operator()...; };
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

} // namespace

std::optional<Fill> ColorObjectUtil::fillFromVO(const QJsonValue &record)
{
    if (!R::isTrue(record))
        return std::nullopt;
    const QJsonObject r = record.toObject();
    const QString type = typeText(r);
    if (type == QLatin1String(SOLID_COLOR)) {
        SolidColorFill f;
        // The number 0 does not read as true, so it leaves the colour that SolidColorFill starts
        // with.
        if (R::isTrue(r, QStringLiteral("color")))
            f.color = R::unsignedNumber(r, QStringLiteral("color"));
        if (R::isTrue(r, QStringLiteral("alpha")))
            f.alpha = R::number(r, QStringLiteral("alpha"));
        return f;
    }
    if (type == QLatin1String(LINEAR_GRADIENT)) {
        LinearGradientFill f;
        if (R::isTrue(r, QStringLiteral("scaleX")))
            f.scaleX = R::number(r, QStringLiteral("scaleX"));
        applyGradient(f, r);
        return f;
    }
    if (type == QLatin1String(RADIAL_GRADIENT)) {
        RadialGradientFill f;
        if (R::isTrue(r, QStringLiteral("focalPointRatio")))
            f.focalPointRatio = R::number(r, QStringLiteral("focalPointRatio"));
        applyGradient(f, r);
        return f;
    }
    throw Error(("ColorUtil::fillFromVO - unknown background fill type " + type).toStdString());
}

std::optional<QJsonObject> ColorObjectUtil::fillToVO(const std::optional<Fill> &fill)
{
    if (!fill)
        return std::nullopt;
    return std::visit(Overloaded{
        [](const SolidColorFill &f) {
            // Unlike a stroke's alpha, this one is written even when it is 1.
            return QJsonObject{{OBJECT_TYPE, QLatin1String(SOLID_COLOR)},
                               {QStringLiteral("color"), qint64(f.color)},
                               {QStringLiteral("alpha"), f.alpha}};
        },
        [](const LinearGradientFill &f) {
            QJsonObject out;
            if (!std::isnan(f.scaleX))
                out.insert(QStringLiteral("scaleX"), f.scaleX);
            out.insert(OBJECT_TYPE, QLatin1String(LINEAR_GRADIENT));
            writeGradient(out, f);
            return out;
        },
        [](const RadialGradientFill &f) {
            QJsonObject out;
            if (!std::isnan(f.focalPointRatio))
                out.insert(QStringLiteral("focalPointRatio"), f.focalPointRatio);
            out.insert(OBJECT_TYPE, QLatin1String(RADIAL_GRADIENT));
            writeGradient(out, f);
            return out;
        },
    }, *fill);
}

std::optional<Stroke> ColorObjectUtil::strokeFromVO(const QJsonValue &record)
{
    if (!R::isTrue(record))
        return std::nullopt;
    const QJsonObject r = record.toObject();
    const QString type = typeText(r);
    if (type == QLatin1String(SOLID_COLOR_STROKE)) {
        SolidColorStroke s;
        applyStroke(s, r);
        return s;
    }
    if (type == QLatin1String(SOLID_COLOR_DASH)) {
        SolidColorDashStroke s;
        // Read untested, so a gap of 0 stays 0.
        s.dash = R::number(r, QStringLiteral("dash"));
        s.gap = R::number(r, QStringLiteral("gap"));
        applyStroke(s, r);
        return s;
    }
    throw Error(("ColorUtil::strokeFromVO - unknown stroke type " + type).toStdString());
}

std::optional<QJsonObject> ColorObjectUtil::strokeToVO(const std::optional<Stroke> &stroke)
{
    if (!stroke)
        return std::nullopt;
    return std::visit(Overloaded{
        [](const SolidColorStroke &s) { return writeStroke(s); },
        [](const SolidColorDashStroke &s) {
            QJsonObject out = writeStroke(s);
            // insert replaces the type that writeStroke put under this key; otherwise the record
            // would read back as a plain stroke and lose dash and gap.
            out.insert(OBJECT_TYPE, QLatin1String(SOLID_COLOR_DASH));
            out.insert(QStringLiteral("dash"), s.dash);
            out.insert(QStringLiteral("gap"), s.gap);
            return out;
        },
    }, *stroke);
}

std::optional<Fill> ColorObjectUtil::cloneFill(const std::optional<Fill> &fill)
{
    const std::optional<QJsonObject> record = fillToVO(fill);
    // A solid fill with alpha 0 is written with alpha 0 and read back with alpha 1, so its clone
    // is opaque. No fill gives no fill.
    return record ? fillFromVO(*record) : std::nullopt;
}

std::optional<Stroke> ColorObjectUtil::cloneStroke(const std::optional<Stroke> &stroke)
{
    const std::optional<QJsonObject> record = strokeToVO(stroke);
    // Weight 0 becomes 1 in the copy in the same way, while a dash or gap of 0 survives.
    return record ? strokeFromVO(*record) : std::nullopt;
}

} // namespace tolmaren::utils

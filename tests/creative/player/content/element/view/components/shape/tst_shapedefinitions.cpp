/*
 * Checks the table of predefined shapes and the lookups by id and by label. The table is reached
 * through one accessor, and its list points at its own four members, so a lookup can be compared
 * by address. An unknown id gives no definition, but it still gets a label.
 */
#include "creative/player/content/element/view/components/shape/ShapeDefinitions.h"
#include "platform/graphics/GraphicElement.h"
#include "support/TestMain.h"

#include <memory>

using tolmaren::creative::player::content::element::view::components::ShapeDefinition;
using tolmaren::creative::player::content::element::view::components::ShapeDefinitions;
using tolmaren::platform::graphics::GraphicElement;

class TestShapeDefinitions : public QObject
{
    Q_OBJECT
private slots:
    void tableHoldsFourShapes()
    {
        const ShapeDefinitions &t = ShapeDefinitions::SHAPES();
        // Compares addresses and order: the list must refer to the members themselves, not to
        // copies.
        QCOMPARE(t.predefinedShapes, (QList<const ShapeDefinition *>{&t.box, &t.circle, &t.oval, &t.square}));
        QCOMPARE(t.box.shapeId, QStringLiteral("box"));
        QVERIFY(!t.box.keepAspectRatio && !t.oval.keepAspectRatio);
        QVERIFY(t.circle.keepAspectRatio && t.square.keepAspectRatio);
        for (const ShapeDefinition *d : t.predefinedShapes) {
            QCOMPARE(ShapeDefinitions::getShapeDefinition(d->shapeId), d);
            // Each use gets a drawing of its own.
            if (const auto *make = std::get_if<ShapeDefinition::DrawingMaker>(&d->shape)) {
                // The maker hands over a raw pointer that the caller owns. Both drawings are alive
                // at once, so different addresses prove that they are two objects.
                std::unique_ptr<GraphicElement> a((*make)());
                std::unique_ptr<GraphicElement> b((*make)());
                QVERIFY(a && b && a != b);
                QVERIFY(a->implicitWidth() > 0 && a->implicitHeight() > 0);
            }
        }
        // Ids are matched by case: "box" is found, "Box" is not.
        QVERIFY(!ShapeDefinitions::getShapeDefinition(QStringLiteral("Box")));
        QVERIFY(!ShapeDefinitions::getShapeDefinition(QString()));
    }

    void labels_data()
    {
        QTest::addColumn<std::optional<QString>>("id");
        QTest::addColumn<QString>("label");
        QTest::newRow("none") << std::optional<QString>() << "Custom";
        // An id that is present but empty counts as none, so both rows read "Custom".
        QTest::newRow("empty") << std::optional<QString>(QString()) << "Custom";
        QTest::newRow("box") << std::optional<QString>(QStringLiteral("box")) << "Box";
        QTest::newRow("circle") << std::optional<QString>(QStringLiteral("circle")) << "Circle";
        // An id missing from the table is shown as it stands.
        QTest::newRow("unknown id") << std::optional<QString>(QStringLiteral("star")) << "star";
    }
    void labels()
    {
        QFETCH(std::optional<QString>, id);
        QFETCH(QString, label);
        QCOMPARE(ShapeDefinitions::getShapeLabel(id), label);
    }
};

TOLMAREN_TEST_MAIN(TestShapeDefinitions)
#include "tst_shapedefinitions.moc"

#pragma once

#include "platform/core/Timeout.h"

#include <QHash>
#include <QPointer>
#include <QQuickItem>

#include <cmath>
#include <limits>
#include <optional>

namespace tolmaren::platform {

// A group that lays out its child items in a row or a column, or leaves them
// where they stand (no layout). Along the layout's axis a child takes its
// content size; across it a child may take a percentage of the group's inner
// size. A group's own width and height are explicit, set by its parent's
// percentage, or measured from its content (at least its minimums).
//
// Layout runs in one deferred pass per change, or at once with
// validateNow(); a nested group hands its change to the outermost group, so
// percentages always flow from the parent down before sizes flow back up.
class LayoutGroup : public QQuickItem
{
    Q_OBJECT
public:
    enum class Orientation { Horizontal, Vertical };

    struct LinearLayout {
        Orientation orientation = Orientation::Vertical;
        double gap = 6;
        double paddingLeft = 0;
        double paddingRight = 0;
        double paddingTop = 0;
        double paddingBottom = 0;
    };

    struct SizeRule {
        double percentWidth = std::numeric_limits<double>::quiet_NaN();
        double percentHeight = std::numeric_limits<double>::quiet_NaN();
        bool includeInLayout = true;
    };

    explicit LayoutGroup(QQuickItem *parent = nullptr);
    ~LayoutGroup() override;

    // None: children keep their own places.
    const std::optional<LinearLayout> &layout() const { return m_layout; }
    void setLayout(const std::optional<LinearLayout> &layout);

    SizeRule sizeRule(const QQuickItem *child) const;
    void setSizeRule(QQuickItem *child, const SizeRule &rule);
    void setIncludeInLayout(QQuickItem *child, bool include);

    // Not-a-number: measured from the content.
    double explicitWidth() const { return m_explicitWidth; }
    void setExplicitWidth(double width);
    double explicitHeight() const { return m_explicitHeight; }
    void setExplicitHeight(double height);
    double minWidth() const { return m_minWidth; }
    void setMinWidth(double width);
    double minHeight() const { return m_minHeight; }
    void setMinHeight(double height);

    // Marks the layout out of date and asks for a pass.
    void invalidateLayout();
    bool layoutInvalid() const { return m_layoutInvalid; }
    // Brings the layout up to date now, when it is out of date.
    void validateNow();

protected:
    // Runs first in a pass, when invalidateProperties() asked for it.
    virtual void commitProperties() {}
    void invalidateProperties();

    void itemChange(ItemChange change, const ItemChangeData &data) override;

private:
    void validate(bool widthFixed, bool heightFixed);
    LayoutGroup *parentGroup() const;
    void schedulePass();

    std::optional<LinearLayout> m_layout;
    QHash<const QQuickItem *, SizeRule> m_rules;
    double m_explicitWidth = std::numeric_limits<double>::quiet_NaN();
    double m_explicitHeight = std::numeric_limits<double>::quiet_NaN();
    double m_minWidth = 0;
    double m_minHeight = 0;
    bool m_layoutInvalid = false;
    bool m_propertiesInvalid = false;
    bool m_validating = false;
    Timeout m_pass;
};

} // namespace tolmaren::platform

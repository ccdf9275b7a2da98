/*
 * Lays out a tree of nested groups in one recursive pass. A change climbs through
 * invalidateLayout() to the outermost group, which schedules validateNow(); from there validate()
 * sets percentage sizes on the way down and measures content on the way back up. m_validating
 * holds off new passes while sizes and children change inside a running one.
 */
#include "platform/ui/LayoutGroup.h"

#include <algorithm>

namespace tolmaren::platform {

namespace {
// Sizes from records may be anything: a size is a finite number of at least 0.
double sane(double v)
{
    return std::isfinite(v) && v > 0 ? v : 0;
}
} // namespace

LayoutGroup::LayoutGroup(QQuickItem *parent)
    : QQuickItem(parent)
{
}

LayoutGroup::~LayoutGroup()
{
    m_pass.cancel();
}

void LayoutGroup::setLayout(const std::optional<LinearLayout> &layout)
{
    m_layout = layout;
    invalidateLayout();
}

LayoutGroup::SizeRule LayoutGroup::sizeRule(const QQuickItem *child) const
{
    // A child without an entry gets the default rule: included, with no percentages.
    return m_rules.value(child);
}

void LayoutGroup::setSizeRule(QQuickItem *child, const SizeRule &rule)
{
    m_rules.insert(child, rule);
    invalidateLayout();
}

void LayoutGroup::setIncludeInLayout(QQuickItem *child, bool include)
{
    SizeRule rule = sizeRule(child);
    rule.includeInLayout = include;
    setSizeRule(child, rule);
}

void LayoutGroup::setExplicitWidth(double width)
{
    // Stored as given because not-a-number means measured; validate() turns infinite or negative
    // values into 0.
    m_explicitWidth = width;
    invalidateLayout();
}

void LayoutGroup::setExplicitHeight(double height)
{
    m_explicitHeight = height;
    invalidateLayout();
}

void LayoutGroup::setMinWidth(double width)
{
    m_minWidth = sane(width);
    invalidateLayout();
}

void LayoutGroup::setMinHeight(double height)
{
    m_minHeight = sane(height);
    invalidateLayout();
}

LayoutGroup *LayoutGroup::parentGroup() const
{
    return qobject_cast<LayoutGroup *>(parentItem());
}

void LayoutGroup::invalidateLayout()
{
    m_layoutInvalid = true;
    // A group in the midst of its pass asks for no other; what commitProperties() changes is taken
    // up by that same pass.
    if (m_validating)
        return;
    if (LayoutGroup *parent = parentGroup())
        parent->invalidateLayout();
    else
        schedulePass();
}

void LayoutGroup::invalidateProperties()
{
    m_propertiesInvalid = true;
    invalidateLayout();
}

void LayoutGroup::schedulePass()
{
    if (m_pass.pending())
        return;
    m_pass = Timeout::after(0, [this] { validateNow(); }, this);
}

void LayoutGroup::validateNow()
{
    m_pass.cancel();
    if (!m_layoutInvalid || m_validating)
        return;
    validate(false, false);
}

void LayoutGroup::itemChange(ItemChange change, const ItemChangeData &data)
{
    QQuickItem::itemChange(change, data);
    if (change == ItemChildRemovedChange) {
        // The key is a bare pointer: a kept entry would pass to a later item created at the same
        // address.
        m_rules.remove(data.item);
        if (!m_validating)
            invalidateLayout();
    } else if (change == ItemChildAddedChange && !m_validating) {
        invalidateLayout();
    }
}

// A fixed side was already set by the parent from a percentage, so it is neither measured nor
// overwritten here. Otherwise an explicit size wins, and a side without one is measured.
void LayoutGroup::validate(bool widthFixed, bool heightFixed)
{
    m_validating = true;
    if (m_propertiesInvalid) {
        m_propertiesInvalid = false;
        commitProperties();
    }
    const bool autoWidth = !widthFixed && std::isnan(m_explicitWidth);
    const bool autoHeight = !heightFixed && std::isnan(m_explicitHeight);
    if (!widthFixed && !autoWidth)
        setWidth(sane(m_explicitWidth));
    if (!heightFixed && !autoHeight)
        setHeight(sane(m_explicitHeight));

    // Without a layout all paddings are 0, so the sums below need no separate case.
    const LinearLayout pad = m_layout.value_or(LinearLayout{Orientation::Vertical, 0});
    const double innerWidth = std::max(0.0, width() - pad.paddingLeft - pad.paddingRight);
    const double innerHeight = std::max(0.0, height() - pad.paddingTop - pad.paddingBottom);

    double along = 0;
    double across = 0;
    bool first = true;
    const QList<QQuickItem *> children = childItems();
    for (QQuickItem *child : children) {
        const SizeRule rule = sizeRule(child);
        if (!rule.includeInLayout)
            continue;
        // A percentage of a measured side would be circular, the parent's size hanging on the
        // child's, so the child takes its content size instead.
        const bool percentWidth = !std::isnan(rule.percentWidth) && !autoWidth;
        const bool percentHeight = !std::isnan(rule.percentHeight) && !autoHeight;
        if (percentWidth)
            child->setWidth(innerWidth * std::clamp(rule.percentWidth, 0.0, 100.0) / 100);
        if (percentHeight)
            child->setHeight(innerHeight * std::clamp(rule.percentHeight, 0.0, 100.0) / 100);
        if (auto *group = qobject_cast<LayoutGroup *>(child)) {
            group->validate(percentWidth, percentHeight);
        } else {
            if (!percentWidth)
                child->setWidth(child->implicitWidth());
            if (!percentHeight)
                child->setHeight(child->implicitHeight());
        }
        // With no layout, along and across hold the furthest right and bottom edges reached,
        // starting from 0.
        if (!m_layout) {
            along = std::max(along, child->x() + child->width());
            across = std::max(across, child->y() + child->height());
            continue;
        }
        // Vertical children 10 and 20 high with a gap of 6 and a top padding of 4 go to y 4 and
        // 20; along ends at 36.
        const double gap = first ? 0 : pad.gap;
        first = false;
        if (m_layout->orientation == Orientation::Vertical) {
            child->setPosition(QPointF(pad.paddingLeft, pad.paddingTop + along + gap));
            along += gap + child->height();
            across = std::max(across, child->width());
        } else {
            child->setPosition(QPointF(pad.paddingLeft + along + gap, pad.paddingTop));
            along += gap + child->width();
            across = std::max(across, child->height());
        }
    }
    // along is a width for rows and for children without a layout; in a column it is a height,
    // hence the swap.
    double measuredWidth = along;
    double measuredHeight = across;
    if (m_layout && m_layout->orientation == Orientation::Vertical)
        std::swap(measuredWidth, measuredHeight);
    measuredWidth += pad.paddingLeft + pad.paddingRight;
    measuredHeight += pad.paddingTop + pad.paddingBottom;
    setImplicitSize(measuredWidth, measuredHeight);
    // Minimums bind measured sides only; an explicit or percentage size may be smaller.
    if (autoWidth)
        setWidth(std::max(m_minWidth, measuredWidth));
    if (autoHeight)
        setHeight(std::max(m_minHeight, measuredHeight));
    m_layoutInvalid = false;
    m_validating = false;
}

} // namespace tolmaren::platform

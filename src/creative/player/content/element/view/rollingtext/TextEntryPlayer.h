#pragma once

#include "creative/player/content/element/model/base/TextFormatData.h"
#include "creative/player/content/element/model/rollingtext/TextEntryPlayerVO.h"
#include "creative/player/content/element/view/components/textflow/TextDisplayStyle.h"
#include "creative/player/content/element/view/components/textflow/TextStyles.h"
#include "platform/ui/LayoutGroup.h"

#include <QPointer>

#include <memory>
#include <optional>

namespace tolmaren::creative::player::content::element::view::rollingtext {

// One rolling-text entry: its title and its text in two labels, in the order
// the title placement gives ("after": text first), with the spacer at the end
// of the second label. A row shows the labels side by side at their text's
// width; a column stacks them at the entry's width, wrapping. Every write
// marks its change; the entry's layout pass applies them.
class TextEntryPlayer : public platform::LayoutGroup
{
    Q_OBJECT
public:
    using FormatPtr = std::shared_ptr<const model::base::TextFormatData>;
    using EntryPtr = std::shared_ptr<const model::rollingtext::TextEntryPlayerVO>;

    static constexpr double ROW_GAP = 8;
    static constexpr double COLUMN_GAP = 0;

    explicit TextEntryPlayer(QQuickItem *parent = nullptr);
    ~TextEntryPlayer() override;

    const FormatPtr &titleFormat() const { return m_titleFormat; }
    void setTitleFormat(const FormatPtr &format);
    const FormatPtr &textFormat() const { return m_textFormat; }
    void setTextFormat(const FormatPtr &format);
    const QString &spacer() const { return m_spacer; }
    void setSpacer(const QString &spacer);
    const EntryPtr &textEntry() const { return m_textEntry; }
    void setTextEntry(const EntryPtr &entry);
    bool isHorizontal() const { return m_isHorizontal; }
    void setIsHorizontal(bool horizontal);
    const std::optional<QString> &titlePlacement() const { return m_titlePlacement; }
    void setTitlePlacement(const std::optional<QString> &placement);

    platform::LayoutGroup *textGroup() const { return m_textGroup; }
    // The labels are made by the first layout pass with something to show:
    // the spare entries of a frame never make theirs.
    QQuickItem *firstLabel() const { return m_firstLabel; }
    QQuickItem *secondLabel() const { return m_secondLabel; }
    const platform::LayoutGroup::LinearLayout entryVerticalLayout;
    const platform::LayoutGroup::LinearLayout entryHorizontalLayout;

protected:
    void commitProperties() override;

private:
    struct Label {
        QPointer<QQuickItem> item;
        components::TextStyles styles;
        // What the item binds.
        components::TextDisplayStyle *display = nullptr;
    };
    Label &titleLabel();
    Label &textLabel();
    void createLabels();
    void applyDirection();

    FormatPtr m_titleFormat;
    FormatPtr m_textFormat;
    QString m_spacer = QStringLiteral(" ");
    EntryPtr m_textEntry;
    bool m_isHorizontal = false;
    std::optional<QString> m_titlePlacement;
    bool m_contentChanged = false;
    bool m_formatChanged = false;
    bool m_directionChanged = false;
    bool m_labelsCreated = false;

    platform::LayoutGroup *m_textGroup = nullptr;
    QQuickItem *m_firstLabel = nullptr;
    QQuickItem *m_secondLabel = nullptr;
    Label m_first;
    Label m_second;
};

} // namespace tolmaren::creative::player::content::element::view::rollingtext

#pragma once

#include "creative/player/content/element/model/TextPlayerVO.h"
#include "creative/player/content/element/view/base/CreativePlayer.h"
#include "creative/player/content/element/view/components/textflow/TextDisplayStyle.h"
#include <QtQml/qqmlregistration.h>

namespace tolmaren::creative::player::content::element::view {

// The view of a text record: its rich-text markup when it has any, else its
// plain text in its text format. A markup that cannot be imported shows the
// plain text instead. It has no media part: start and stop do nothing.
class TextPlayer : public tolmaren::creative::player::content::element::view::base::CreativePlayer
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("element views are made by the view factory")
    // What the skin's display shows when the record has no markup.
    Q_PROPERTY(tolmaren::creative::player::content::element::view::components::TextDisplayStyle *textStyle READ textStyle CONSTANT)
public:
    explicit TextPlayer(QQuickItem *parent = nullptr);

    std::shared_ptr<model::TextPlayerVO> textVO() const;
    // The skin's read-only rich-text display.
    QQuickItem *textDisplay() const;
    components::TextDisplayStyle *textStyle() const { return m_textStyle; }

    void updateFromModel(const RecordPtr &previous) override;

private:
    void showMarkup(QQuickItem *display, const model::TextPlayerVO &record);
    void showPlainText(const model::TextPlayerVO &record);
    void warnTruncated();

    components::TextDisplayStyle *m_textStyle;
};

} // namespace tolmaren::creative::player::content::element::view

/*
 * Shows a text record through the skin's text display, either as markup imported into the
 * display's document or as plain text set on m_textStyle. updateFromModel chooses the path, and
 * showMarkup falls back to showPlainText when there is no document or the import fails. Both paths
 * limit the text to TextFlowImporter::MAX_CHARS and log a warning when something was cut.
 */
#include "creative/player/content/element/view/TextPlayer.h"

#include "creative/player/content/element/view/components/textflow/TextFlowImporter.h"
#include "creative/player/content/element/view/components/textflow/TextStyles.h"
#include "log/ILogger.h"

#include <QQuickTextDocument>
#include <QTextDocument>

namespace tolmaren::creative::player::content::element::view {

using components::TextFlowImporter;
using components::TextStyles;

namespace {
const QString TEXT_DISPLAY = QStringLiteral("textDisplay");

// Yields null when the display has no textDocument property or it holds another type, since the
// variant then converts to a null pointer; showMarkup relies on this to fall back.
QTextDocument *documentOf(QQuickItem *display)
{
    auto *quickDocument = display->property("textDocument").value<QQuickTextDocument *>();
    return quickDocument ? quickDocument->textDocument() : nullptr;
}
} // namespace

// The style object is a QObject child of this view, which therefore deletes it.
TextPlayer::TextPlayer(QQuickItem *parent)
    : base::CreativePlayer(parent)
    , m_textStyle(new components::TextDisplayStyle(this))
{
    setSkinPath(QStringLiteral("creative/player/content/element/view/skin/TextPlayerSkin.qml"));
    addSkinPart(TEXT_DISPLAY, true);
}

std::shared_ptr<model::TextPlayerVO> TextPlayer::textVO() const
{
    return std::dynamic_pointer_cast<model::TextPlayerVO>(modelElement());
}

QQuickItem *TextPlayer::textDisplay() const
{
    return partAs<QQuickItem>(TEXT_DISPLAY);
}

void TextPlayer::updateFromModel(const RecordPtr &previous)
{
    const std::shared_ptr<model::TextPlayerVO> record = textVO();
    if (QQuickItem *display = textDisplay(); record && display) {
        // Markup that is present but empty counts as none, so such a record shows its plain text.
        if (record->textFlowSettings && !record->textFlowSettings->isEmpty())
            showMarkup(display, *record);
        else
            showPlainText(*record);
    }
    base::CreativePlayer::updateFromModel(previous);
}

void TextPlayer::showMarkup(QQuickItem *display, const model::TextPlayerVO &record)
{
    QTextDocument *document = documentOf(display);
    if (document) {
        // The display's own styles go back to the toolkit's defaults and its
        // text is dropped: the markup carries its styles and fills the
        // document.
        m_textStyle->setText(QString());
        TextStyles().applyTo(*m_textStyle);
        // The import comes after the style reset, since clearing the style's text later could wipe
        // what was just written to the document.
        const TextFlowImporter::Result result = TextFlowImporter::importToDocument(*record.textFlowSettings, *document);
        if (result.imported) {
            if (result.truncated)
                warnTruncated();
            m_textStyle->setVerticalAlignment(int(result.verticalAlignment));
            return;
        }
        log->warn(this, QStringLiteral("updateFromModel"),
                  QStringLiteral("markup not imported, showing the plain text: ") + result.error);
    } else {
        log->warn(this, QStringLiteral("updateFromModel"), QStringLiteral("the text display holds no document, showing the plain text"));
    }
    showPlainText(record);
}

void TextPlayer::showPlainText(const model::TextPlayerVO &record)
{
    // A record without text still goes through as an empty string, so the text of an earlier
    // record does not stay on screen.
    QString text = record.text.value_or(QString());
    // Text of exactly MAX_CHARS passes whole and without a warning; one character more loses that
    // last one.
    if (text.size() > TextFlowImporter::MAX_CHARS) {
        text.truncate(TextFlowImporter::MAX_CHARS);
        warnTruncated();
    }
    TextStyles::fromFormat(record.textFormat).showPlainText(*m_textStyle, text);
}

void TextPlayer::warnTruncated()
{
    log->warn(this, QStringLiteral("updateFromModel"),
              QStringLiteral("the text is longer than %1 characters, the rest is not shown").arg(TextFlowImporter::MAX_CHARS));
}

} // namespace tolmaren::creative::player::content::element::view

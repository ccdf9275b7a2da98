#pragma once

#include <QString>

class QTextDocument;

namespace tolmaren::creative::player::content::element::view::components {

// Our importer of the toolkit's text-layout markup: an XML document whose
// root `TextFlow` holds `p` paragraphs of `span` runs, with `br`, `tab`,
// `a` and the groups `div`, `list` and `li`. It builds the text document
// directly with a cursor, so every text stays text. Character attributes
// (fontFamily, fontSize, color, fontWeight, fontStyle, textDecoration,
// lineThrough, backgroundColor, textAlpha) and paragraph attributes
// (textAlign, textIndent, paragraphStartIndent, paragraphEndIndent,
// paragraphSpaceBefore, paragraphSpaceAfter, lineHeight, direction) are
// inherited from the flow and the groups down to the runs, as are
// whiteSpaceCollapse and listStyleType. Unknown attributes, and values the
// toolkit would not take, are ignored; unknown elements contribute their
// text. Nothing is fetched: an `img` is left out and an `a` shows its text
// without its address.
//
// Refused, so that the caller shows its plain text instead: markup that is
// not well-formed XML, a root other than TextFlow, a document type
// declaration (and with it every entity beyond the five predefined ones),
// and elements nested deeper than MAX_DEPTH.
class TextFlowImporter
{
public:
    static constexpr int MAX_DEPTH = 100;
    // Text past this many characters is dropped: one long line costs more
    // to lay out than a screen can wait.
    static constexpr qsizetype MAX_CHARS = 64 * 1024;

    struct Result
    {
        bool imported = false;
        // Why the markup was refused.
        QString error;
        // Text past MAX_CHARS was dropped.
        bool truncated = false;
        // The flow's `verticalAlign`: Qt::AlignTop, AlignVCenter or AlignBottom.
        Qt::Alignment verticalAlignment = Qt::AlignTop;
    };

    TextFlowImporter() = delete;

    // Replaces the document's content by the markup's. A refused markup
    // leaves the document empty. The document margin is the display's.
    static Result importToDocument(const QString &markup, QTextDocument &document);
};

} // namespace tolmaren::creative::player::content::element::view::components

// Rich-text markup comes from creative records: any text is imported or
// refused cleanly. A refused markup leaves the document empty; an imported
// one holds only text (no frame, table or image) and lays out.
#include "creative/player/content/element/view/components/textflow/TextFlowImporter.h"

#include <QGuiApplication>
#include <QTextDocument>
#include <QTextFrame>

#include <cstdint>
#include <cstdlib>

using tolmaren::creative::player::content::element::view::components::TextFlowImporter;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_textflow";
    static char *argv[] = {name, nullptr};
    static QGuiApplication *app = new QGuiApplication(argc, argv);

    const QString markup = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    QTextDocument doc;
    const TextFlowImporter::Result result = TextFlowImporter::importToDocument(markup, doc);
    if (!result.imported) {
        if (!doc.isEmpty() || result.error.isEmpty())
            std::abort();
        return 0;
    }
    if (!doc.rootFrame()->childFrames().isEmpty())
        std::abort();
    for (const QTextFormat &f : doc.allFormats()) {
        if (f.isImageFormat() || f.isTableFormat())
            std::abort();
    }
    const QString text = doc.toRawText();
    if (text.contains(QChar(0xFDD0)) || text.contains(QChar(0xFDD1)) || text.contains(QChar::ObjectReplacementCharacter))
        std::abort();
    doc.setTextWidth(300);
    (void)doc.size();
    // The application goes before the font caches that the first layout
    // set up, so that it can still empty them.
    static const bool deleteAtExit = [] {
        std::atexit([] { delete app; });
        return true;
    }();
    (void)deleteAtExit;
    return 0;
}

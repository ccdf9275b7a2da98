// The creative document reader and the dispatch of element records, on
// documents and on root records alone. A document that builds must write
// itself back and build again from what it wrote.
#include "creative/player/content/model/ContentElementVO.h"
#include "log/LogsManager.h"

#include <cstdint>
#include <exception>

using tolmaren::creative::player::content::element::model::base::CreativePlayerVO;
using tolmaren::creative::player::content::model::ContentElementVO;

namespace {
void writeBack(const ContentElementVO &doc)
{
    if (!doc.root)
        return;
    const QJsonObject written = doc.root->toVO();
    CreativePlayerVO::createFromVO(written)->toVO();
    (void)doc.root->toString();
    (void)doc.duration();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool quiet = [] {
        tolmaren::log::LogsManager::setEnabled(false);
        return true;
    }();
    (void)quiet;

    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        const ContentElementVO doc(text);
        writeBack(doc);
    } catch (const std::exception &) {
    }
    try {
        ContentElementVO doc(QString(), false);
        doc.setRootContent(text);
        writeBack(doc);
    } catch (const std::exception &) {
    }
    return 0;
}

// The XML log reads back a day file that may be damaged.
#include "log/XmlFileLogStrategy.h"

#include <QDomDocument>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QDomDocument doc;
    if (doc.setContent(QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size))))
        tolmaren::log::XmlFileLogStrategy::isXmlStructureValid(doc);
    return 0;
}

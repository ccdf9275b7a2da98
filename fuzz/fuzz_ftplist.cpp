// FTP proxy list answers arrive from the network: whatever arrives is a list
// of kept files with readable numbers, or a refusal with a reason.
#include "creative/player/content/element/view/ftp/FTPData.h"
#include "creative/player/content/element/view/ftp/FTPListLoader.h"
#include "log/LogsManager.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

using tolmaren::creative::player::content::element::view::ftp::FTPData;
using tolmaren::creative::player::content::element::view::ftp::FTPListLoader;

namespace {
// Aborts on a broken rule, so the fuzzer records the input; unlike assert, it also works in builds
// with NDEBUG.
void check(bool holds)
{
    if (!holds)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool quiet = (tolmaren::log::LogsManager::setEnabled(false), true);
    (void)quiet;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    // Reads at most the first 64 bytes as a number; the result is dropped, as only a fault matters
    // here.
    FTPListLoader::readNumber(QString::fromUtf8(bytes.left(64)));

    static const auto matcher = FTPListLoader::patternToMatcher(QStringLiteral("*.jpg;*.png;*.gif"));
    // Two passes over the same bytes: first with the picture matcher, then with a null pointer
    // that becomes nullopt, meaning no filter. The cast gives both entries one type, which the
    // braced list needs.
    for (const auto *m : {&matcher, static_cast<const std::optional<QRegularExpression> *>(nullptr)}) {
        try {
            const auto files = FTPListLoader::decodeList(bytes, m ? *m : std::nullopt);
            for (const auto &f : files) {
                check(!std::isnan(f.modifiedMs) && !std::isnan(f.size));
                check(!m || (*m)->match(f.name).hasMatch());
                const FTPData record(f.name, QStringLiteral("h"), QStringLiteral("d"), QStringLiteral("u"),
                                     QStringLiteral("p"), f.modifiedMs, f.size);
                // A record compared with itself must count as unmodified. NaN is unequal even to
                // itself, so it is ruled out first.
                check(!record.isModified(record));
            }
        } catch (const FTPListLoader::ListError &e) {
            // A null text fails, while an empty but non-null one passes.
            check(!e.text().isNull());
        }
    }
    return 0;
}

// Answers of the weather and places APIs, read from whatever arrives.
#include "log/LogsManager.h"
#include "utils/JSONC.h"
#include "utils/StringsUtil.h"
#include "webapis/yahoo/location/YahooLocationConverter.h"
#include "webapis/yahoo/weather/YahooWeatherConverter.h"

#include <QByteArray>
#include <QDomDocument>
#include <QVariant>

#include <cstdint>
#include <cstdlib>
#include <stdexcept>

using tolmaren::webapis::yahoo::location::YahooLocationConverter;
using tolmaren::webapis::yahoo::weather::YahooWeatherConverter;

namespace {
void check(bool holds)
{
    if (!holds)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The comma expression turns logging off once, on the first input, before a converter runs.
    static const bool quiet = (tolmaren::log::LogsManager::setEnabled(false), true);
    (void)quiet;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));

    const YahooWeatherConverter weather;
    try {
        const QDomDocument document = tolmaren::utils::StringsUtil::parseXML(bytes);
        // A title holding "Error" must be shorter than the input, since its markup takes bytes
        // too: <title>Error</title> has 20 bytes for a title of 5.
        if (const auto w = weather.convertToWeatherVO(QVariant::fromValue(document)))
            check(!w->title.contains(QStringLiteral("Error")) || w->title.size() < bytes.size());
    } catch (const std::runtime_error &) {
    }
    const QString text = QString::fromUtf8(bytes);
    // The converter takes a QDomDocument, so a variant holding a string must give no weather,
    // whatever its text says.
    check(!weather.convertToWeatherVO(QVariant(text)));
    YahooWeatherConverter::placeOfTitle(text);
    const QString image = YahooWeatherConverter::imageOfDescription(text);
    // The image address is cut from a quoted attribute, so it may hold no quote and cannot outgrow
    // the description.
    check(!image.contains(QLatin1Char('"')) && image.size() <= text.size());

    // A decode error is the one refusal accepted here; another exception would leave the function
    // and end the run.
    try {
        YahooLocationConverter().convertToLocationsVO(QVariant(text));
    } catch (const tolmaren::utils::JSONC::DecodeError &) {
    }
    return 0;
}

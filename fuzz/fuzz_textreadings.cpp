// The number and date texts of records and playlist answers, whatever they
// hold: a reading never fails, and what is written reads back the same.
#include "utils/DateUtils.h"
#include "utils/ValueReadings.h"

#include <cmath>
#include <cstdint>

using tolmaren::utils::DateUtils;
using tolmaren::utils::ValueReadings;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));

    const double number = ValueReadings::toNumber(text);
    if (!std::isnan(number) && ValueReadings::toNumber(ValueReadings::numberToString(number)) != number)
        __builtin_trap();
    ValueReadings::parseInt(text);
    ValueReadings::toInt32(number);

    const QDateTime date = DateUtils::stringToDate(text);
    if (date.isValid()) {
        const QString written = DateUtils::dateToString(date);
        // Years before 0 have no date text of their own ("-" joins the parts).
        if (!written.startsWith(u'-') && DateUtils::stringToDate(written) != date)
            __builtin_trap();
    }
    DateUtils::isCurrentDateBeetwenTwoDate(text, text);
    return 0;
}

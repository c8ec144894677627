/*
 * Pins the exact text that FormatByteString, FormatBitsString and FormatDurationString return.
 * Byte and bit counts run from tables under two fixed locales with opposite separators, so each
 * row checks unit, rounding and punctuation together, and one further test takes its separators
 * from the locale object. Durations take no locale and have a table of their own. Expected texts
 * are UTF-16 literals that become QString just before the comparison, and a failing row does not
 * stop the rows after it.
 */
#include "format/ByteStringFormat.h"

#include <limits>
#include <ostream>

#include <gtest/gtest.h>

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the global namespace,
// where QString lives. Inside the anonymous namespace below it would be ignored and failures would
// not show readable text.
void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

using namespace Qt::StringLiterals;

namespace {

// Named locales keep the expected texts independent of the machine's default locale.
const QLocale usEnglish(QLocale::English, QLocale::UnitedStates);
const QLocale german(QLocale::German, QLocale::Germany);

constexpr quint64 maxCount = std::numeric_limits<quint64>::max();
// The shifted operand is 64 bits wide because a plain int could not be shifted by 40.
constexpr quint64 KiB = quint64{1} << 10;
constexpr quint64 MiB = quint64{1} << 20;
constexpr quint64 GiB = quint64{1} << 30;
constexpr quint64 TiB = quint64{1} << 40;

struct ByteCase
{
    quint64 count;
    TByteStringFormat format;
    const char16_t *pointLocale;
    const char16_t *commaLocale;
};

TEST(FormatByteString, ChoosesUnitAndRoundsInBothLocales)
{
    // The default format picks the unit from the unrounded count and does not move up afterwards:
    // MiB - 1 is 1023.999 KB, so it prints as 1,024.0 KB and not as 1.0 MB. TB is the largest
    // unit, which leaves 2^64 - 1 at 16,777,216.0 TB. Plain byte counts are exact and carry
    // neither decimals nor group separators.
    const ByteCase cases[] = {
        {0, bsfDefault, u"0 bytes", u"0 bytes"},
        {1023, bsfDefault, u"1023 bytes", u"1023 bytes"},
        {1024, bsfDefault, u"1.0 KB", u"1,0 KB"},
        {1536, bsfDefault, u"1.5 KB", u"1,5 KB"},
        {MiB - 1, bsfDefault, u"1,024.0 KB", u"1.024,0 KB"},
        {MiB, bsfDefault, u"1.0 MB", u"1,0 MB"},
        {GiB - 1, bsfDefault, u"1,024.0 MB", u"1.024,0 MB"},
        {GiB, bsfDefault, u"1.0 GB", u"1,0 GB"},
        {TiB - 1, bsfDefault, u"1,024.0 GB", u"1.024,0 GB"},
        {TiB, bsfDefault, u"1.0 TB", u"1,0 TB"},
        {maxCount, bsfDefault, u"16,777,216.0 TB", u"16.777.216,0 TB"},

        {1536, bsfMB, u"0.0 MB", u"0,0 MB"},
        {512, bsfKB, u"0.5 KB", u"0,5 KB"},
        {1, bsfTB, u"0.0 TB", u"0,0 TB"},
        {TiB, bsfKB, u"1,073,741,824.0 KB", u"1.073.741.824,0 KB"},
        {1023, bsfKB, u"1.0 KB", u"1,0 KB"},
        {1024, bsfBytes, u"1024 bytes", u"1024 bytes"},
        {maxCount, bsfBytes, u"18446744073709551615 bytes", u"18446744073709551615 bytes"},
        {quint64{1} << 63, bsfBytes, u"9223372036854775808 bytes", u"9223372036854775808 bytes"},
        {maxCount, bsfKB, u"18,014,398,509,481,984.0 KB", u"18.014.398.509.481.984,0 KB"},
        {maxCount, bsfMB, u"17,592,186,044,416.0 MB", u"17.592.186.044.416,0 MB"},
        {maxCount, bsfGB, u"17,179,869,184.0 GB", u"17.179.869.184,0 GB"},

        // Exact halves at the first decimal round away from zero.
        {256, bsfKB, u"0.3 KB", u"0,3 KB"},
        {768, bsfKB, u"0.8 KB", u"0,8 KB"},
        {1280, bsfDefault, u"1.3 KB", u"1,3 KB"},
        {MiB + MiB / 4, bsfDefault, u"1.3 MB", u"1,3 MB"},
        {10 * KiB - 256, bsfDefault, u"9.8 KB", u"9,8 KB"},
        // 1.0996, 1.0498 and 1.0508 KB: rounded, not truncated.
        {1126, bsfDefault, u"1.1 KB", u"1,1 KB"},
        {1075, bsfDefault, u"1.0 KB", u"1,0 KB"},
        {1076, bsfDefault, u"1.1 KB", u"1,1 KB"},

        // 10000000.04999999995016... TB reduces to 18 significant digits as
        // 10000000.0500000000, which then rounds up at the first decimal;
        // one byte less is 10000000.04999999994925... and stays below.
        {10000000 * TiB + 54975581334, bsfTB, u"10,000,000.1 TB", u"10.000.000,1 TB"},
        {10000000 * TiB + 54975581333, bsfTB, u"10,000,000.0 TB", u"10.000.000,0 TB"},
        // 17 integer digits leave one decimal for the 18 digits: the tie at
        // .25 goes to the even digit before the first-decimal rounding sees it.
        {10000000000000000 * KiB + 256, bsfKB, u"10,000,000,000,000,000.2 KB", u"10.000.000.000.000.000,2 KB"},
        {10000000000000000 * KiB + 768, bsfKB, u"10,000,000,000,000,000.8 KB", u"10.000.000.000.000.000,8 KB"},
        {999999999 * GiB + GiB - 1, bsfGB, u"1,000,000,000.0 GB", u"1.000.000.000,0 GB"},
    };
    for (const ByteCase &c : cases) {
        // The trace names the row in any failure of either locale; the cast prints the enum as a
        // number.
        SCOPED_TRACE(testing::Message() << "count " << c.count << ", format " << int(c.format));
        EXPECT_EQ(FormatByteString(c.count, c.format, usEnglish), QString::fromUtf16(c.pointLocale));
        EXPECT_EQ(FormatByteString(c.count, c.format, german), QString::fromUtf16(c.commaLocale));
    }
}

struct BitsCase
{
    // A count of bytes when isBytes is set, otherwise already a count of bits.
    quint64 count;
    bool isBytes;
    TByteStringFormat format;
    const char16_t *pointLocale;
    const char16_t *commaLocale;
};

TEST(FormatBitsString, CountsBitsAndChoosesUnitAfterTheMultiplication)
{
    // Units still step by 1024, but on the bit count: 127 bytes are 1016 bits and stay below the
    // first step, while 128 bytes are 1024 bits and give 1.0 Kbps. MiB - 1 bytes are 8388600 bits,
    // or 7.99999 Mbps, which rounds to 8.0.
    const BitsCase cases[] = {
        {0, true, bsfDefault, u"0 bits", u"0 bits"},
        {127, true, bsfDefault, u"1016 bits", u"1016 bits"},
        {128, true, bsfDefault, u"1.0 Kbps", u"1,0 Kbps"},
        {131072, true, bsfDefault, u"1.0 Mbps", u"1,0 Mbps"},
        {GiB / 8, true, bsfDefault, u"1.0 Gbps", u"1,0 Gbps"},
        {TiB / 8, true, bsfDefault, u"1.0 Tbps", u"1,0 Tbps"},
        {MiB - 1, true, bsfDefault, u"8.0 Mbps", u"8,0 Mbps"},
        {1023, false, bsfDefault, u"1023 bits", u"1023 bits"},
        {1048576, false, bsfDefault, u"1.0 Mbps", u"1,0 Mbps"},
        {MiB - 1, false, bsfDefault, u"1,024.0 Kbps", u"1.024,0 Kbps"},
        {60 * MiB, false, bsfDefault, u"60.0 Mbps", u"60,0 Mbps"},
        {1536, false, bsfMB, u"0.0 Mbps", u"0,0 Mbps"},
        {2, true, bsfBytes, u"16 bits", u"16 bits"},
        {TiB, true, bsfKB, u"8,589,934,592.0 Kbps", u"8.589.934.592,0 Kbps"},
        {maxCount, false, bsfDefault, u"16,777,216.0 Tbps", u"16.777.216,0 Tbps"},
        // The multiplication by 8 is 64-bit arithmetic: 2^61 bytes wrap to 0.
        {quint64{1} << 61, true, bsfDefault, u"0 bits", u"0 bits"},
    };
    for (const BitsCase &c : cases) {
        SCOPED_TRACE(testing::Message() << "count " << c.count << (c.isBytes ? " bytes" : " bits") << ", format "
                                        << int(c.format));
        EXPECT_EQ(FormatBitsString(c.count, c.isBytes, c.format, usEnglish), QString::fromUtf16(c.pointLocale));
        EXPECT_EQ(FormatBitsString(c.count, c.isBytes, c.format, german), QString::fromUtf16(c.commaLocale));
    }
}

TEST(FormatByteString, UsesTheSeparatorsTheLocaleGives)
{
    // The expected text is built from the locale's own separators, so it holds whichever
    // characters Qt's locale data supplies. MiB - 1 is used because 1024.0 needs both of them.
    const QLocale swiss(QLocale::German, QLocale::Switzerland);
    const QString expected = u"1"_s + swiss.groupSeparator() + u"024"_s + swiss.decimalPoint() + u"0 KB"_s;
    EXPECT_EQ(FormatByteString(MiB - 1, bsfDefault, swiss), expected);
}

TEST(FormatDurationString, ShowsAtMostTwoPartsWithoutRounding)
{
    // A month counts as 31 days and a year as 365, so 31535999 s, one second short of a year, is
    // 364 whole days: 11 months (341 days) and 23 days. Zero parts are skipped, as in 3605 s
    // giving 1h 5s, and whatever follows the second part is dropped, as in 3661 s giving 1h 1m.
    const struct
    {
        qint64 seconds;
        const char16_t *text;
    } cases[] = {
        {0, u""},
        {-1, u""},
        {std::numeric_limits<qint64>::min(), u""},
        {1, u"1s"},
        {59, u"59s"},
        {60, u"1m"},
        {61, u"1m 1s"},
        {3599, u"59m 59s"},
        {3600, u"1h"},
        {3605, u"1h 5s"},
        {3661, u"1h 1m"},
        {86399, u"23h 59m"},
        {86400, u"1days"},
        {90061, u"1days 1h"},
        {86401, u"1days 1s"},
        {2678399, u"30days 23h"},
        {2678400, u"1months"},
        {31535999, u"11months 23days"},
        {31536000, u"1years"},
        {31536001, u"1years 1s"},
        {std::numeric_limits<qint64>::max(), u"292471208677years 6months"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.seconds << " s");
        EXPECT_EQ(FormatDurationString(c.seconds), QString::fromUtf16(c.text));
    }
    // Appending to the result for zero seconds keeps the suffix's leading space.
    EXPECT_EQ(FormatDurationString(0) + u" Remaining"_s, u" Remaining"_s);
}

} // namespace

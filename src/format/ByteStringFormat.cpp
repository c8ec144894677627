#include "format/ByteStringFormat.h"

#include <algorithm>
#include <array>
#include <limits>

#include <QCoreApplication>

namespace {

// The unit words, as each language writes them (French "Ko", "Mo"): the
// translation of each is looked up when a text is made, so that a language
// loaded later is followed.
struct UnitTexts
{
    const char *plain;
    std::array<const char *, 4> scaled; // KB, MB, GB, TB
};

constexpr UnitTexts byteTexts{QT_TRANSLATE_NOOP("ByteUnits", "bytes"),
                              {QT_TRANSLATE_NOOP("ByteUnits", "KB"), QT_TRANSLATE_NOOP("ByteUnits", "MB"),
                               QT_TRANSLATE_NOOP("ByteUnits", "GB"), QT_TRANSLATE_NOOP("ByteUnits", "TB")}};
constexpr UnitTexts bitTexts{QT_TRANSLATE_NOOP("ByteUnits", "bits"),
                             {QT_TRANSLATE_NOOP("ByteUnits", "Kbps"), QT_TRANSLATE_NOOP("ByteUnits", "Mbps"),
                              QT_TRANSLATE_NOOP("ByteUnits", "Gbps"), QT_TRANSLATE_NOOP("ByteUnits", "Tbps")}};

QString unitWord(const char *unit)
{
    return QCoreApplication::translate("ByteUnits", unit);
}

TByteStringFormat unitFor(quint64 count)
{
    if (count < (quint64{1} << 10))
        return bsfBytes;
    if (count < (quint64{1} << 20))
        return bsfKB;
    if (count < (quint64{1} << 30))
        return bsfMB;
    if (count < (quint64{1} << 40))
        return bsfGB;
    return bsfTB;
}

// Appends value in ASCII digits, with group between groups of three when given.
void appendDecimal(QString &out, quint64 value, QStringView group = {})
{
    std::array<char16_t, 20> reversed{};
    int length = 0;
    do {
        reversed[length++] = char16_t(u'0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (length > 0) {
        out.append(QChar(reversed[--length]));
        if (length > 0 && length % 3 == 0)
            out.append(group);
    }
}

// Adds one unit at digits[position], carrying leftwards; slot 0 is kept free
// so that a carry out of the leading digit always has somewhere to go.
template<std::size_t N>
void carryInto(std::array<quint8, N> &digits, int position)
{
    while (digits[position] == 9)
        digits[position--] = 0;
    ++digits[position];
}

// count / 2^shift rounded to one decimal, returned as a whole number of tenths.
//
// The quotient is first reduced to 18 significant digits (to nearest, ties to
// even, as a binary-to-decimal conversion does) and only then rounded half away
// from zero at the first decimal; both steps work on the exact decimal
// expansion, so the text is the same whatever precision long double has.
// A quotient by 2^shift has exactly `shift` fraction digits, at most 40 here,
// and a count below 2^64 has at most 20 integer digits: the work is bounded.
quint64 roundedTenths(quint64 count, int shift)
{
    constexpr int significantDigits = 18;
    std::array<quint8, 1 + 20 + 40> digits{};
    int length = 1;

    std::array<quint8, 20> reversed{};
    int integralLength = 0;
    for (quint64 integral = count >> shift; integral != 0 || integralLength == 0; integral /= 10)
        reversed[integralLength++] = quint8(integral % 10);
    while (integralLength > 0)
        digits[length++] = reversed[--integralLength];
    const int point = length;

    // fraction < 2^40, so fraction * 10 stays far inside 64 bits.
    const quint64 mask = (quint64{1} << shift) - 1;
    quint64 fraction = count & mask;
    for (int i = 0; i < shift; ++i) {
        fraction *= 10;
        digits[length++] = quint8(fraction >> shift);
        fraction &= mask;
    }

    int first = 1;
    while (first < length && digits[first] == 0)
        ++first;
    if (first == length)
        return 0;

    const int cut = first + significantDigits;
    if (cut < length) {
        bool up = digits[cut] > 5;
        if (digits[cut] == 5) {
            const bool beyondHalf =
                std::any_of(digits.begin() + cut + 1, digits.begin() + length, [](quint8 d) { return d != 0; });
            up = beyondHalf || (digits[cut - 1] & 1) != 0;
        }
        std::fill(digits.begin() + cut, digits.begin() + length, quint8{0});
        if (up)
            carryInto(digits, cut - 1);
    }

    if (digits[point + 1] >= 5)
        carryInto(digits, point);

    quint64 tenths = 0;
    for (int i = 0; i <= point; ++i)
        tenths = tenths * 10 + digits[i];
    return tenths;
}

QString countText(quint64 count, TByteStringFormat aFormat, const UnitTexts &texts, const QLocale &locale)
{
    const TByteStringFormat unit = (aFormat >= bsfBytes && aFormat <= bsfTB) ? aFormat : unitFor(count);

    QString result;
    result.reserve(40);
    if (unit == bsfBytes) {
        appendDecimal(result, count);
        result.append(u' ');
        result.append(unitWord(texts.plain));
        return result;
    }

    const int scale = unit - bsfKB;
    const quint64 tenths = roundedTenths(count, 10 * (scale + 1));
    appendDecimal(result, tenths / 10, locale.groupSeparator());
    result.append(locale.decimalPoint());
    result.append(QChar(char16_t(u'0' + tenths % 10)));
    result.append(u' ');
    result.append(unitWord(texts.scaled[std::size_t(scale)]));
    return result;
}

// A count of a duration's unit through its numerus text. A translation
// counts in int: a larger count (years, from the largest inputs) is given as
// the largest int, whose form is plural in every language, and its digits are
// then put in place of that int's.
QString unitText(const char *text, qint64 count)
{
    constexpr qint64 largest = std::numeric_limits<int>::max();
    if (count <= largest)
        return QCoreApplication::translate("FormatDurationString", text, nullptr, int(count));
    QString digits;
    appendDecimal(digits, quint64(count));
    return QCoreApplication::translate("FormatDurationString", text, nullptr, int(largest))
        .replace(QString::number(largest), digits);
}

} // namespace

QString FormatByteString(quint64 Bytes, TByteStringFormat aFormat, const QLocale &locale)
{
    return countText(Bytes, aFormat, byteTexts, locale);
}

QString FormatBitsString(quint64 Bytes, bool IsBYtes, TByteStringFormat aFormat, const QLocale &locale)
{
    // Wraps modulo 2^64 for counts of 2^61 bytes or more; no rate comes near.
    const quint64 count = IsBYtes ? Bytes * 8 : Bytes;
    return countText(count, aFormat, bitTexts, locale);
}

QString FormatDurationString(qint64 Seconds)
{
    struct Unit
    {
        qint64 seconds;
        const char *text;
    };
    // Numerus texts: a language gives each unit its singular and plural
    // forms, and English keeps the program's short ones.
    static constexpr std::array<Unit, 6> units{{
        {31536000, QT_TRANSLATE_N_NOOP("FormatDurationString", "%nyears")},
        {2678400, QT_TRANSLATE_N_NOOP("FormatDurationString", "%nmonths")},
        {86400, QT_TRANSLATE_N_NOOP("FormatDurationString", "%ndays")},
        {3600, QT_TRANSLATE_N_NOOP("FormatDurationString", "%nh")},
        {60, QT_TRANSLATE_N_NOOP("FormatDurationString", "%nm")},
        {1, QT_TRANSLATE_N_NOOP("FormatDurationString", "%ns")},
    }};

    QString result;
    if (Seconds <= 0)
        return result;
    result.reserve(24);

    int parts = 0;
    qint64 rest = Seconds;
    for (const Unit &unit : units) {
        const qint64 quotient = rest / unit.seconds;
        if (quotient <= 0)
            continue;
        if (parts > 0)
            result.append(u' ');
        result.append(unitText(unit.text, quotient));
        if (++parts == 2)
            break;
        rest %= unit.seconds;
    }
    return result;
}

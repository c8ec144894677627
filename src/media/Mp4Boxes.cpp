/*
 * Parses and builds MP4 boxes in memory, with the numbers big-endian as the format has them.
 * ReadBoxHeader judges a header alone. BoxReader uses it to step from box to box through a
 * payload, and FindBox starts a fresh reader for each level it goes down. The views they give
 * point into the caller's bytes, which must outlive them. BoxWriter appends to one array and keeps
 * a stack of the boxes still open, so each begin needs its end, innermost box first.
 */
#include "media/Mp4Boxes.h"

#include <limits>

namespace {

quint64 bigEndian(QByteArrayView bytes)
{
    quint64 value = 0;
    for (const char byte : bytes)
        value = value << 8 | quint8(byte);
    return value;
}

} // namespace

BoxHeaderRead ReadBoxHeader(QByteArrayView bytes, Mp4BoxHeader *header)
{
    if (bytes.size() < 8)
        return BoxHeaderRead::NeedMore;
    const quint64 size = bigEndian(bytes.first(4));
    header->type = quint32(bigEndian(bytes.sliced(4, 4)));
    header->headerSize = 8;
    if (size == 1) {
        // The type and headerSize are set by now, the size is not: the header is of use only after
        // Complete.
        if (bytes.size() < 16)
            return BoxHeaderRead::NeedMore;
        const quint64 large = bigEndian(bytes.sliced(8, 8));
        // The upper bound keeps the cast below from turning negative, where -1 means a box without
        // an end.
        if (large < 16 || large > quint64(std::numeric_limits<qint64>::max()))
            return BoxHeaderRead::Malformed;
        header->size = qint64(large);
        header->headerSize = 16;
    } else if (size == 0) {
        header->size = -1;
    } else if (size < 8) {
        return BoxHeaderRead::Malformed;
    } else {
        header->size = qint64(size);
    }
    return BoxHeaderRead::Complete;
}

quint64 BoxReader::take(int count)
{
    // A failed read leaves the position alone, and the mark stays: with 3 bytes left, u32() gives
    // 0, and so does a u8() after it.
    if (m_failed || remaining() < count) {
        m_failed = true;
        return 0;
    }
    const quint64 value = bigEndian(m_bytes.sliced(m_position, count));
    m_position += count;
    return value;
}

QByteArrayView BoxReader::bytes(qint64 count)
{
    if (m_failed || count < 0 || remaining() < count) {
        m_failed = true;
        return {};
    }
    const QByteArrayView view = m_bytes.sliced(m_position, count);
    m_position += count;
    return view;
}

void BoxReader::skip(qint64 count)
{
    bytes(count);
}

bool BoxReader::nextBox(Mp4BoxHeader *header, QByteArrayView *payload, QByteArrayView *box)
{
    if (m_failed || remaining() == 0)
        return false;
    const QByteArrayView rest = m_bytes.sliced(m_position);
    if (ReadBoxHeader(rest, header) != BoxHeaderRead::Complete) {
        m_failed = true;
        return false;
    }
    // Inside a container a box of size 0 takes all that is left of the payload.
    const qint64 size = header->size < 0 ? rest.size() : header->size;
    if (size > rest.size()) {
        m_failed = true;
        return false;
    }
    *payload = rest.sliced(header->headerSize, size - header->headerSize);
    if (box)
        *box = rest.first(size);
    m_position += size;
    return true;
}

QByteArrayView FindBox(QByteArrayView container, std::initializer_list<quint32> path)
{
    QByteArrayView level = container;
    for (const quint32 type : path) {
        BoxReader reader(level);
        Mp4BoxHeader header;
        QByteArrayView payload;
        bool found = false;
        while (reader.nextBox(&header, &payload)) {
            if (header.type == type) {
                found = true;
                break;
            }
        }
        // A malformed box before the one looked for ends the search the same way as its absence.
        if (!found)
            return {};
        level = payload;
    }
    return level;
}

void BoxWriter::put(quint64 value, int count)
{
    // Highest byte first: put(0x0102, 2) appends 01, then 02. Bits above count bytes are dropped.
    for (int shift = 8 * (count - 1); shift >= 0; shift -= 8)
        m_data.append(char(quint8(value >> shift)));
}

void BoxWriter::begin(quint32 type)
{
    // The start is kept as an index, not a pointer, since the array may move as it grows. The zero
    // size holds the place that end() fills.
    m_open.append(m_data.size());
    u32(0);
    u32(type);
}

void BoxWriter::begin(quint32 type, quint8 version, quint32 flags)
{
    begin(type);
    u8(version);
    u24(flags);
}

void BoxWriter::end()
{
    const qsizetype start = m_open.takeLast();
    const quint32 size = quint32(m_data.size() - start);
    for (int i = 0; i < 4; ++i)
        m_data[start + i] = char(quint8(size >> (8 * (3 - i))));
}

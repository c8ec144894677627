#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QtGlobal>

#include <initializer_list>

// The four characters of a box's type as the number the file holds.
constexpr quint32 BoxType(const char (&name)[5])
{
    return quint32(quint8(name[0])) << 24 | quint32(quint8(name[1])) << 16 | quint32(quint8(name[2])) << 8
        | quint32(quint8(name[3]));
}

struct Mp4BoxHeader
{
    quint32 type = 0;
    // The whole box, its header included; -1 for a box that runs to the end
    // of the file (size 0 in the file).
    qint64 size = 0;
    int headerSize = 0; // 8, or 16 with a 64-bit size
};

enum class BoxHeaderRead {
    Complete,
    NeedMore, // fewer bytes than the header takes
    Malformed, // a size smaller than the header itself
};

// The header of the box that bytes begin with.
BoxHeaderRead ReadBoxHeader(QByteArrayView bytes, Mp4BoxHeader *header);

// Reads a box's payload big-endian. A read past the end gives 0 and marks the
// reader failed, so that a parser checks once after a run of reads rather
// than at each.
class BoxReader final
{
public:
    explicit BoxReader(QByteArrayView bytes)
        : m_bytes(bytes)
    {
    }

    quint8 u8() { return quint8(take(1)); }
    quint16 u16() { return quint16(take(2)); }
    quint32 u24() { return quint32(take(3)); }
    quint32 u32() { return quint32(take(4)); }
    quint64 u64() { return take(8); }
    QByteArrayView bytes(qint64 count);
    void skip(qint64 count);

    qint64 position() const { return m_position; }
    qint64 remaining() const { return m_bytes.size() - m_position; }
    bool failed() const { return m_failed; }

    // The next box of a container's payload, its payload in *payload (the
    // whole box in *box when asked). False at the end, and, marking the
    // reader failed, at a box that does not fit.
    bool nextBox(Mp4BoxHeader *header, QByteArrayView *payload, QByteArrayView *box = nullptr);

private:
    quint64 take(int count);

    QByteArrayView m_bytes;
    qint64 m_position = 0;
    bool m_failed = false;
};

// The payload of the first box along a path of types (trak, mdia, …) in a
// container's payload; a null view when there is none.
QByteArrayView FindBox(QByteArrayView container, std::initializer_list<quint32> path);

// Writes boxes big-endian; a box begun is given its size when it ends.
class BoxWriter final
{
public:
    void u8(quint32 value) { put(value, 1); }
    void u16(quint32 value) { put(value, 2); }
    void u24(quint32 value) { put(value, 3); }
    void u32(quint32 value) { put(value, 4); }
    void u64(quint64 value) { put(value, 8); }
    void bytes(QByteArrayView bytes) { m_data.append(bytes); }
    void zeros(qint64 count) { m_data.append(count, '\0'); }

    void begin(quint32 type);
    // A full box: version and flags after the type.
    void begin(quint32 type, quint8 version, quint32 flags);
    void end();

    qint64 size() const { return m_data.size(); }
    const QByteArray &data() const { return m_data; }

private:
    void put(quint64 value, int count);

    QByteArray m_data;
    QList<qsizetype> m_open;
};

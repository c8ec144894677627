/*
 * Shows a file to TagLib as an editable stream without writing to it. The content is an ordered
 * list of pieces, each a range of the file or a block of memory. Writing, inserting, removing and
 * truncating all go through replace(), which cuts the list at two offsets with splitAt() and swaps
 * what lies between. readBlock() walks the same list to gather bytes. The piece lengths add up to
 * m_length, and reads and writes share the cursor m_position.
 */
#include "downloads/OverlayStream.h"

#include <QFile>

#include <algorithm>

OverlayStream::OverlayStream(QFile &file)
    : m_file(file)
    , m_name(QFile::encodeName(file.fileName()))
    , m_length(file.size())
    , m_fileSize(m_length)
{
    // No piece has length zero, so an empty file starts with an empty list.
    if (m_length > 0)
        m_pieces.push_back({0, m_length, {}});
}

TagLib::FileName OverlayStream::name() const
{
    return m_name.constData();
}

size_t OverlayStream::splitAt(qint64 offset)
{
    qint64 start = 0;
    for (size_t i = 0; i < m_pieces.size(); ++i) {
        Piece &piece = m_pieces[i];
        if (offset == start)
            return i;
        // Strictly inside the piece, so both halves hold something: offset 4 in a file piece {0,
        // 10} leaves {0, 4}, adds {4, 6} and returns 1.
        if (offset < start + piece.length) {
            const qint64 head = offset - start;
            Piece tail;
            tail.length = piece.length - head;
            if (piece.fileOffset >= 0) {
                tail.fileOffset = piece.fileOffset + head;
            } else {
                tail.bytes = piece.bytes.mid(head);
                piece.bytes.truncate(head);
            }
            // Must come before the insert, which may move the pieces and invalidate the reference.
            piece.length = head;
            m_pieces.insert(m_pieces.begin() + qsizetype(i) + 1, tail);
            return i + 1;
        }
        start += piece.length;
    }
    // The end of the stream has no piece of its own; this index makes replace() append.
    return m_pieces.size();
}

void OverlayStream::replace(qint64 start, qint64 count, const QByteArray &bytes)
{
    start = std::clamp<qint64>(start, 0, m_length);
    // A range that runs past the end shrinks: start 8, count 5 in a length of 10 replaces 2 bytes.
    count = std::clamp<qint64>(count, 0, m_length - start);
    const size_t from = splitAt(start);
    // The later offset is cut second: its new piece lands behind the first index, which stays
    // valid.
    const size_t to = splitAt(start + count);
    m_pieces.erase(m_pieces.begin() + qsizetype(from), m_pieces.begin() + qsizetype(to));
    if (!bytes.isEmpty())
        m_pieces.insert(m_pieces.begin() + qsizetype(from), Piece{-1, bytes.size(), bytes});
    m_length += bytes.size() - count;
}

TagLib::ByteVector OverlayStream::readBlock(unsigned long length)
{
    const qint64 wanted = std::min<qint64>(qint64(length), m_length - m_position);
    if (wanted <= 0)
        return {};
    QByteArray read;
    read.reserve(wanted);
    qint64 start = 0;
    for (const Piece &piece : m_pieces) {
        const qint64 end = start + piece.length;
        const qint64 from = std::max(start, m_position);
        const qint64 to = std::min(end, m_position + wanted);
        if (from < to) {
            if (piece.fileOffset < 0) {
                read.append(piece.bytes.constData() + (from - start), to - from);
            } else {
                const qint64 at = piece.fileOffset + (from - start);
                const QByteArray bytes = m_file.seek(at) ? m_file.read(to - from) : QByteArray();
                // A short read gives up the whole block and leaves the cursor. The flag is never
                // cleared, so one check after all reads is enough.
                if (bytes.size() != to - from) {
                    m_readFailed = true;
                    return {};
                }
                read.append(bytes);
            }
        }
        if (end >= m_position + wanted)
            break;
        start = end;
    }
    m_position += read.size();
    return {read.constData(), static_cast<unsigned int>(read.size())};
}

void OverlayStream::writeBlock(const TagLib::ByteVector &data)
{
    const QByteArray bytes(data.data(), qsizetype(data.size()));
    // Past the end, the stream grows by what is written there.
    replace(m_position, std::min<qint64>(bytes.size(), m_length - m_position), bytes);
    m_position += bytes.size();
}

void OverlayStream::insert(const TagLib::ByteVector &data, unsigned long start, unsigned long replaced)
{
    replace(qint64(start), qint64(replaced), QByteArray(data.data(), qsizetype(data.size())));
}

void OverlayStream::removeBlock(unsigned long start, unsigned long length)
{
    replace(qint64(start), qint64(length), {});
}

void OverlayStream::seek(long offset, Position position)
{
    const qint64 base = position == Beginning ? 0 : position == Current ? m_position : m_length;
    // Only the lower end is bounded; from a position past the end, readBlock() returns nothing.
    m_position = std::max<qint64>(0, base + offset);
}

void OverlayStream::truncate(long length)
{
    if (length < m_length)
        replace(length, m_length - length, {});
    else if (length > m_length)
        replace(m_length, 0, QByteArray(length - m_length, '\0'));
}

bool OverlayStream::keepsFileInPlace() const
{
    if (m_length != m_fileSize)
        return false;
    qint64 start = 0;
    for (const Piece &piece : m_pieces) {
        // An equal length is not enough: 3 bytes inserted at 0 and 3 removed at the end keep it,
        // yet the file's first byte now stands at 3.
        if (piece.fileOffset >= 0 && piece.fileOffset != start)
            return false;
        start += piece.length;
    }
    return true;
}

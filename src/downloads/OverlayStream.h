#pragma once

#include <QByteArray>
#include <QString>

#include <tiostream.h>

#include <vector>

class QFile;

// A file as TagLib sees it while it writes tags, with every change kept in
// memory: what TagLib writes, inserts or removes lies over the file, which
// is only read. Afterwards the changes are written by the caller, with
// every write checked, either into the file itself or into a copy.
class OverlayStream final : public TagLib::IOStream
{
public:
    // A piece of what the stream holds: bytes of the file from fileOffset
    // on, or bytes in memory (fileOffset -1).
    struct Piece
    {
        qint64 fileOffset = -1;
        qint64 length = 0;
        QByteArray bytes;
    };

    // The file stays the caller's, open for reading, until the stream goes.
    explicit OverlayStream(QFile &file);

    TagLib::FileName name() const override;
    TagLib::ByteVector readBlock(unsigned long length) override;
    void writeBlock(const TagLib::ByteVector &data) override;
    void insert(const TagLib::ByteVector &data, unsigned long start = 0, unsigned long replace = 0) override;
    void removeBlock(unsigned long start = 0, unsigned long length = 0) override;
    bool readOnly() const override { return false; }
    bool isOpen() const override { return true; }
    void seek(long offset, Position position = Beginning) override;
    void clear() override {}
    long tell() const override { return long(m_position); }
    long length() override { return long(m_length); }
    void truncate(long length) override;

    qint64 size() const { return m_length; }
    // In order; together they are the stream.
    const std::vector<Piece> &pieces() const { return m_pieces; }
    // A read of the file failed: what TagLib saw was not the file.
    bool readFailed() const { return m_readFailed; }
    // Every byte of the file still at its place, and the length unchanged:
    // the changes can be written over the file itself.
    bool keepsFileInPlace() const;

private:
    void replace(qint64 start, qint64 count, const QByteArray &bytes);
    // Splits the piece that holds the offset there; the index of the piece
    // that starts at it.
    size_t splitAt(qint64 offset);

    QFile &m_file;
    QByteArray m_name;
    std::vector<Piece> m_pieces;
    qint64 m_position = 0;
    qint64 m_length = 0;
    qint64 m_fileSize = 0;
    bool m_readFailed = false;
};

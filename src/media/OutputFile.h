#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>

// Writes all the bytes at the device's place: a short write is asked again,
// which tells why it stopped (a full disk) where the first only stopped.
bool WriteWhole(QFileDevice &file, QByteArrayView bytes);

// A file that is written whole or not at all: every write is checked, and
// the file is removed when a write fails or when it goes unfinished.
class OutputFile final
{
    Q_DISABLE_COPY_MOVE(OutputFile)

public:
    explicit OutputFile(const QString &path);
    ~OutputFile();

    // Creates it anew, emptied if it exists.
    bool open();
    bool write(QByteArrayView bytes);
    // Writes over bytes already written; the next write goes on at the end.
    bool writeAt(qint64 offset, QByteArrayView bytes);
    // Writes what is held, closes it, and checks that it holds what was
    // written; only then is it kept.
    bool finish();
    // Gives it up: closed and removed.
    void discard();

    qint64 written() const { return m_written; }
    // Why it failed, for the user.
    QString failure() const { return m_failure; }

private:
    bool failed();
    bool writeHeld();

    QFile m_file;
    // Small writes gather here: the file is unbuffered, so that each write
    // that reaches it is seen to fail or not.
    QByteArray m_held;
    qint64 m_written = 0;
    QString m_failure;
    bool m_opened = false;
    bool m_finished = false;
};

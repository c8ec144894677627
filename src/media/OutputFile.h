#pragma once

#include <QByteArrayView>
#include <QFile>
#include <QString>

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
    // Flushes and closes it, and checks that it holds what was written;
    // only then is it kept.
    bool finish();
    // Gives it up: closed and removed.
    void discard();

    qint64 written() const { return m_written; }
    // Why it failed, for the user.
    QString failure() const { return m_failure; }

private:
    bool failed();

    QFile m_file;
    qint64 m_written = 0;
    QString m_failure;
    bool m_opened = false;
    bool m_finished = false;
};

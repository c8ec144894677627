#pragma once

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

template<typename T>
class QFutureWatcher;
class DownloadListModel;
class HttpChannel;
class HttpReply;
struct CoverPicture;
struct FinishedFile;

// Makes a row's whole body into its finished file. The cover is fetched
// here; a worker thread then makes the file (an AAC stream remuxed into a
// plain .m4a, or converted into an .mp3; an MP3 body is its own file),
// writes the tags into the room the file keeps for them, and gives it the
// row's file name. Nothing about the tags fails a row: a disk that fills up
// costs the tags, never the audio, and what went wrong comes with finished.
//
// The row is marked as holding its whole body at once, and the work file
// stays until the finished file has its name: a crash or a close from here
// on leaves a work file that the next start only makes, tags and names,
// without fetching it again.
class FileFinisher final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FileFinisher)

public:
    struct Context
    {
        DownloadListModel &downloads;
        // Fetches the cover; none: the tags go without one.
        HttpChannel *artwork = nullptr;
        bool writeTags = true;
        // Told on this thread when the worker has begun.
        std::function<void()> workerStarted;
        // Run first on the worker's thread (tests: to hold it).
        std::function<void()> workerBegins;
    };

    // folder: the download folder that the work file lies in, with a
    // trailing delimiter.
    FileFinisher(Context context, quint64 rowId, QString workFile, QString folder, QObject *parent = nullptr);
    ~FileFinisher() override;

    void start();
    // Ends the work without waiting for the worker, which stops at its
    // next block and removes what it made. The work file stays whole.
    void stop();

    // What a crash or an exit left beside a work file ("<work file>.tag<n>",
    // files a worker made). One that a worker of this program still writes
    // is not in the way: its worker has been told to stop, and the next one
    // takes another number.
    static void removeLeftCopies(const QString &workFile);

signals:
    // The file is in place; tagProblem says what went wrong with its tags.
    void finished(const QString &path, const QString &tagProblem);
    // The file could not be made or named. keepWholeBody: the work file is
    // kept whole for the row's next start.
    void failed(const QString &reason, bool keepWholeBody);

private:
    void requestCover(const QString &address);
    void coverArrived();
    void makeFile(const CoverPicture &cover, const QString &coverProblem);
    void made(const FinishedFile &result);
    int position() const;

    Context m_context;
    const quint64 m_rowId;
    QString m_workFile;
    QString m_folder;
    std::unique_ptr<HttpReply> m_coverReply;
    QString m_coverAddress;
    std::unique_ptr<QFutureWatcher<FinishedFile>> m_worker;
    std::shared_ptr<std::atomic<bool>> m_canceled;
};

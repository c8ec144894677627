#pragma once

#include <QObject>
#include <QString>

#include <atomic>
#include <memory>

template<typename T>
class QFutureWatcher;
class DownloadListModel;
class HttpChannel;
class HttpReply;
struct CoverPicture;

// Makes a row's whole body into its finished file: the cover is fetched, a
// tagged copy of the work file is written on a worker thread and replaces
// it in one step once it is whole, and the work file takes the row's file
// name. A disk that fills up costs the tags, never the audio: nothing about
// the tags fails a row, and what went wrong with them comes with finished.
//
// The row is marked as holding its whole body at once, so that a crash or a
// close from here on leaves a work file that the next start only tags and
// names, without fetching it again.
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
    };

    // folder: the download folder that the work file lies in, with a
    // trailing delimiter.
    FileFinisher(Context context, quint64 rowId, QString workFile, QString folder, QObject *parent = nullptr);
    ~FileFinisher() override;

    void start();
    // Ends the work without waiting for the worker, which stops at its
    // next block; its copy goes once it has. The work file stays whole.
    void stop();

    // The tagged copies of a work file that a crash or an exit left behind
    // ("<work file>.tag<n>"). A copy that a worker of this program still
    // writes is not in the way: its worker has been told to stop, and the
    // next copy takes another number.
    static void removeLeftCopies(const QString &workFile);

signals:
    // The file is in place; tagProblem says what went wrong with its tags.
    void finished(const QString &path, const QString &tagProblem);
    // The final name could not be given; the work file is kept whole.
    void failed(const QString &reason);

private:
    void requestCover(const QString &address);
    void coverArrived();
    void tagFile(const CoverPicture &cover, QString problem);
    void place(const QString &tagProblem);
    int position() const;

    Context m_context;
    const quint64 m_rowId;
    QString m_workFile;
    QString m_folder;
    std::unique_ptr<HttpReply> m_coverReply;
    QString m_coverAddress;
    std::unique_ptr<QFutureWatcher<QString>> m_tagWriter;
    std::shared_ptr<std::atomic<bool>> m_tagCanceled;
    QString m_tagCopy;
};

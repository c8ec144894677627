#pragma once

#include <QList>
#include <QMetaObject>
#include <QString>

#include <exception>
#include <functional>

class DownloadListModel;
class HttpChannel;
enum class DownloadState;

// Fetches the waiting rows of the download list one after another on the
// calling thread. It has no thread and no timer of its own: the owner runs a
// queue pass at each tick of its timer, and the engine keeps the window alive
// by pumping the event loop between steps and during a transfer, so that
// commands on rows run in the middle of a pass and change what it does next.
class DownloadEngine final
{
public:
    // Requests that one handler raises and another consumes. They live with
    // the owner, which also reads them (the close question asks whether a
    // transfer runs).
    struct Flags
    {
        bool &downloadsActive;
        int &activeDownload;
        bool &cancelDownload;
        bool &stopAllDownloads;
    };

    // What the engine needs of its surroundings; an empty function is a
    // no-op (the tick counter then reads 0).
    struct Host
    {
        std::function<void()> pump;
        std::function<quint32()> tickCount;
        std::function<QString(const QString &transcodingAddress)> streamAddress;
        std::function<QString()> downloadFolder;
        std::function<void(const QString &)> showSpeed;
        std::function<void(const QString &)> showRemainingTime;
        std::function<void(const QString &)> showFinishedCount;
        std::function<void()> passEnded;
        std::function<void(const std::exception &)> reportFailure;
        std::function<void(const QString &path)> fileFinished;
    };

    DownloadEngine(DownloadListModel &downloads, HttpChannel &httpDownload, Flags flags, Host host);
    ~DownloadEngine();
    DownloadEngine(const DownloadEngine &) = delete;
    DownloadEngine &operator=(const DownloadEngine &) = delete;

    // One queue pass.
    void DownloadTimerTimer();

    bool NoDownloadWaiting() const;
    int CountFinished() const;

    // Writes the percentage into the row being transferred, if it is still
    // listed.
    void SetDownloadProgress(int value);

    // Ends the running transfer at its next work event, if it is the
    // transfer of that row. Requests for a row whose transfer has ended, or
    // for any other row, are dropped.
    void requestCancel(quint64 rowId);
    bool isTransferring(quint64 rowId) const;

    void httpDownloadWorkBegin(qint64 announcedSize);
    void httpDownloadWork(qint64 bytesSoFar);
    void httpDownloadDisconnected();

private:
    void takeRow(quint64 rowId);
    bool StartDownload(const QString &streamAddress, const QString &path, int position);
    void markFailed(quint64 rowId, DownloadState expected);
    void endTransfer();
    void pump();
    quint32 tickCount() const;

    DownloadListModel &m_downloads;
    HttpChannel &m_http;
    Flags m_flags;
    Host m_host;
    QList<QMetaObject::Connection> m_connections;

    bool m_passRunning = false;
    bool m_transferRunning = false;
    bool m_disconnectRequested = false;
    quint64 m_activeId = 0;
    quint64 m_cancelFor = 0;
    qint64 m_downloadMax = 0;
    quint32 m_startTime = 0;
    quint32 m_startTime2 = 0;
    qint64 m_speedBytesPerSecond = 0;
};

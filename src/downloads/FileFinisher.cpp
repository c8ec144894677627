#include "downloads/FileFinisher.h"

#include "downloads/DownloadFiles.h"
#include "downloads/DownloadListModel.h"
#include "downloads/DownloadNames.h"
#include "downloads/TrackTagWriter.h"
#include "service/BodyLimit.h"
#include "service/HttpChannel.h"
#include "service/HttpError.h"
#include "service/HttpReply.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

using namespace Qt::StringLiterals;

namespace {

QString nativePath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Numbers the tagged copies of this run, so that a copy being written by a
// worker that was told to stop is never in the way of the next one.
std::atomic<int> tagCopies{0};

} // namespace

FileFinisher::FileFinisher(Context context, quint64 rowId, QString workFile, QString folder, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_rowId(rowId)
    , m_workFile(std::move(workFile))
    , m_folder(std::move(folder))
{
}

FileFinisher::~FileFinisher()
{
    stop();
}

int FileFinisher::position() const
{
    return m_context.downloads.positionOf(m_rowId);
}

void FileFinisher::removeLeftCopies(const QString &workFile)
{
    const QFileInfo work(workFile);
    const QString prefix = work.fileName() + u".tag"_s;
    const QDir folder = work.absoluteDir();
    for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden)) {
        if (!name.startsWith(prefix) || name.size() == prefix.size())
            continue;
        bool number = false;
        name.mid(prefix.size()).toInt(&number);
        if (number)
            QFile::remove(folder.filePath(name));
    }
}

void FileFinisher::start()
{
    m_context.downloads.setBodyWhole(position(), true);
    if (!m_context.writeTags) {
        place({});
        return;
    }
    const TrackTags &tags = m_context.downloads.row(position()).tags;
    const QString cover = tags.artworkAddress.isEmpty() ? tags.listedArtworkAddress : tags.artworkAddress;
    if (cover.isEmpty() || !m_context.artwork) {
        tagFile({}, {});
        return;
    }
    requestCover(cover);
}

void FileFinisher::stop()
{
    m_coverReply.reset();
    // A tagged copy being written is not waited for: the worker stops at
    // its next block and its copy goes once it has.
    if (m_tagWriter) {
        m_tagCanceled->store(true);
        QFutureWatcher<QString> *writer = m_tagWriter.release();
        writer->disconnect(this);
        connect(writer, &QFutureWatcherBase::finished, writer, [writer, copy = m_tagCopy] {
            QFile::remove(copy);
            writer->deleteLater();
        });
    }
}

void FileFinisher::requestCover(const QString &address)
{
    m_coverAddress = address;
    m_coverReply = m_context.artwork->get(address, BodyLimit::Artwork);
    connect(m_coverReply.get(), &HttpReply::finished, this, &FileFinisher::coverArrived);
}

void FileFinisher::coverArrived()
{
    const std::unique_ptr<HttpReply> reply = std::move(m_coverReply);
    CoverPicture cover;
    QString problem;
    if (reply->error()) {
        problem = QString::fromUtf8(reply->error()->what());
    } else {
        cover.bytes = reply->body();
        cover.mimeType = PictureMimeType(cover.bytes);
        if (cover.mimeType.isEmpty()) {
            cover.bytes.clear();
            problem = tr("%1 is no JPEG or PNG picture.").arg(m_coverAddress);
        }
    }
    if (!problem.isEmpty()) {
        // Not every track's artwork comes in the larger size.
        const TrackTags &tags = m_context.downloads.row(position()).tags;
        if (m_coverAddress != tags.listedArtworkAddress && !tags.listedArtworkAddress.isEmpty()) {
            requestCover(tags.listedArtworkAddress);
            return;
        }
        problem = tr("The file has no cover: %1").arg(problem);
    }
    tagFile(cover, problem);
}

void FileFinisher::tagFile(const CoverPicture &cover, QString problem)
{
    m_tagCopy = u"%1.tag%2"_s.arg(m_workFile).arg(++tagCopies);
    m_tagCanceled = std::make_shared<std::atomic<bool>>(false);
    m_tagWriter = std::make_unique<QFutureWatcher<QString>>();
    connect(m_tagWriter.get(), &QFutureWatcherBase::finished, this, [this, problem]() mutable {
        QString failure = m_tagWriter->result();
        m_tagWriter.reset();
        // The copy replaces the work file in one step: until then the work
        // file holds the audio as it arrived.
        if (failure.isEmpty() && !MoveIntoPlace(m_tagCopy, m_workFile, /*replace=*/true, &failure))
            QFile::remove(m_tagCopy);
        if (!failure.isEmpty())
            problem = tr("The tags of %1 could not be written: %2").arg(nativePath(m_workFile), failure);
        place(problem);
    });
    // The worker has its own copies: the row may change or go meanwhile.
    m_tagWriter->setFuture(
        QtConcurrent::run([path = m_workFile, copy = m_tagCopy, tags = m_context.downloads.row(position()).tags, cover,
                           canceled = m_tagCanceled] {
            QString failure;
            return WriteTaggedCopy(path, copy, tags, cover, &failure, canceled.get()) ? QString() : failure;
        }));
}

void FileFinisher::place(const QString &tagProblem)
{
    DownloadListModel &downloads = m_context.downloads;
    const int at = position();
    const DownloadRow &row = downloads.row(at);
    const QString previous = row.finishedFile;
    QString target = m_folder + row.fileName;
    // The finished file takes the row's name, unless something that the row
    // does not own has appeared under it meanwhile.
    if (QFileInfo::exists(target) && target != previous) {
        downloads.setFileName(at, NextFreeFileName(downloads, row.fileName, m_folder, at, row.fileFormat));
        target = m_folder + downloads.row(at).fileName;
    }
    QString problem;
    if (!MoveIntoPlace(m_workFile, target, /*replace=*/target == previous, &problem)) {
        emit failed(tr("The file %1 could not be named %2: %3. It is kept whole; start the row again to name it.")
                        .arg(nativePath(m_workFile), nativePath(target), problem));
        return;
    }
    // A restarted row's earlier copy under another name is replaced too.
    if (!previous.isEmpty() && previous != target)
        QFile::remove(previous);
    emit finished(target, tagProblem);
}

#include "downloads/FileFinisher.h"

#include "downloads/DownloadFiles.h"
#include "downloads/DownloadListModel.h"
#include "downloads/DownloadNames.h"
#include "downloads/TrackTagWriter.h"
#include "media/AudioContainer.h"
#include "media/Mp3Conversion.h"
#include "media/Mp4Remux.h"
#include "media/TagRoom.h"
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

// What the worker makes of a whole body.
struct FinishedFile
{
    // The file is in place under the row's name.
    bool placed = false;
    QString tagProblem;
    QString failure;
    bool keepWholeBody = true;
};

namespace {

QString nativePath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Numbers the files the workers of this run make, so that one a stopped
// worker still writes is never in the way of the next.
std::atomic<int> madeFiles{0};

// What the worker needs, copied: the row may change or go meanwhile.
struct FinishWork
{
    QString workFile;
    QString madeFile;
    QString target;
    bool replaceTarget = false;
    StreamKind kind = StreamKind::ProgressiveMp3;
    AudioFileFormat format = AudioFileFormat::Mp3;
    bool writeTags = true;
    TrackTags tags;
    CoverPicture cover;
    QString coverProblem;
    std::shared_ptr<std::atomic<bool>> canceled;
};

AudioContainer containerOf(AudioFileFormat format)
{
    switch (format) {
    case AudioFileFormat::Mp3: return AudioContainer::Mp3;
    case AudioFileFormat::M4a: return AudioContainer::Mp4;
    }
    return AudioContainer::Mp3;
}

QString namingFailure(const FinishWork &work, const QString &problem)
{
    // A work file that went with its folder is kept nowhere.
    if (!QFileInfo::exists(work.workFile))
        return FileFinisher::tr("The file %1 could not be named %2: %3. It is gone with its folder; start the row "
                                "again to fetch it.")
            .arg(nativePath(work.workFile), nativePath(work.target), problem);
    return FileFinisher::tr("The file %1 could not be named %2: %3. It is kept whole; start the row again to name it.")
        .arg(nativePath(work.workFile), nativePath(work.target), problem);
}

// Runs on the worker thread: no event loop, and nothing of the row's.
FinishedFile finish(const FinishWork &work)
{
    FinishedFile result;
    const std::atomic<bool> *cancel = work.canceled.get();
    const bool aac = CodecOf(work.kind) == AudioCodec::Aac;
    // An AAC stream's fragments become a new file; an MP3 is its own body.
    QString file = work.workFile;
    if (aac) {
        file = work.madeFile;
        QString problem;
        const bool made = work.format == AudioFileFormat::M4a
            ? RemuxToPlainMp4(work.workFile, file, &problem, cancel)
            : ConvertToMp3(work.workFile, file, &problem, cancel, work.writeTags ? ReservedTagBytes : 0);
        if (!made) {
            if (!cancel->load())
                result.failure = work.format == AudioFileFormat::M4a
                    ? FileFinisher::tr("The AAC stream could not be written as an .m4a file: %1").arg(problem)
                    : FileFinisher::tr("The AAC stream could not be converted into an MP3: %1").arg(problem);
            return result;
        }
    }
    result.tagProblem = work.coverProblem;
    if (work.writeTags) {
        QString problem;
        if (!WriteTagsInPlace(file, containerOf(work.format), work.tags, work.cover, &problem, cancel)
            && !cancel->load())
            result.tagProblem =
                FileFinisher::tr("The tags of %1 could not be written: %2").arg(nativePath(file), problem);
    }
    if (cancel->load()) {
        if (aac)
            QFile::remove(file);
        return result;
    }
    QString problem;
    if (!MoveIntoPlace(file, work.target, work.replaceTarget, &problem)) {
        if (aac)
            QFile::remove(file);
        result.failure = namingFailure(work, problem);
        result.keepWholeBody = QFileInfo::exists(work.workFile);
        return result;
    }
    // The finished file is whole: the stream it was made of has done its work.
    if (aac)
        QFile::remove(work.workFile);
    result.placed = true;
    return result;
}

} // namespace

FileFinisher::FileFinisher(Context context, quint64 rowId, QString workFile, QString folder, QObject *parent)
    : QObject(parent)
    , m_context(std::move(context))
    , m_rowId(rowId)
    , m_workFile(std::move(workFile))
    , m_folder(std::move(folder))
    , m_canceled(std::make_shared<std::atomic<bool>>(false))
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
    const TrackTags &tags = m_context.downloads.row(position()).tags;
    const QString cover = tags.artworkAddress.isEmpty() ? tags.listedArtworkAddress : tags.artworkAddress;
    if (!m_context.writeTags || cover.isEmpty() || !m_context.artwork) {
        makeFile({}, {});
        return;
    }
    requestCover(cover);
}

void FileFinisher::stop()
{
    m_coverReply.reset();
    // A worker is not waited for: it stops at its next block and removes
    // what it made.
    m_canceled->store(true);
    if (m_worker) {
        QFutureWatcher<FinishedFile> *worker = m_worker.release();
        worker->disconnect(this);
        connect(worker, &QFutureWatcherBase::finished, worker, &QObject::deleteLater);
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
    makeFile(cover, problem);
}

void FileFinisher::makeFile(const CoverPicture &cover, const QString &coverProblem)
{
    DownloadListModel &downloads = m_context.downloads;
    const int at = position();
    const DownloadRow &row = downloads.row(at);
    const QString previous = row.finishedFile;
    QString target = m_folder + row.fileName;
    // The finished file takes the row's name, unless something that the row
    // does not own has appeared under it meanwhile. An earlier copy elsewhere
    // (in the folder of before, or under another name) stays: only the
    // row's own target is ever replaced.
    if (QFileInfo::exists(target) && target != previous) {
        downloads.setFileName(at, NextFreeFileName(downloads, row.fileName, m_folder, at, row.fileFormat));
        target = m_folder + downloads.row(at).fileName;
    }
    FinishWork work{
        .workFile = m_workFile,
        .madeFile = u"%1.tag%2"_s.arg(m_workFile).arg(++madeFiles),
        .target = target,
        .replaceTarget = target == previous,
        .kind = row.streamKind,
        .format = row.fileFormat,
        .writeTags = m_context.writeTags,
        .tags = row.tags,
        .cover = cover,
        .coverProblem = coverProblem,
        .canceled = m_canceled,
    };
    m_worker = std::make_unique<QFutureWatcher<FinishedFile>>();
    connect(m_worker.get(), &QFutureWatcherBase::finished, this, [this, target] {
        const FinishedFile result = m_worker->result();
        m_worker.reset();
        if (result.placed)
            emit finished(target, result.tagProblem);
        else
            emit failed(result.failure, result.keepWholeBody);
    });
    m_worker->setFuture(QtConcurrent::run([work = std::move(work), begins = m_context.workerBegins] {
        if (begins)
            begins();
        return finish(work);
    }));
    if (m_context.workerStarted)
        m_context.workerStarted();
}

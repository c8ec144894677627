#include "store/DownloadKeeper.h"

#include "downloads/DownloadFiles.h"
#include "store/DownloadStore.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QPointer>

#include <algorithm>
#include <limits>

namespace {

void dropWorkFile(DownloadRow &row)
{
    row.workFile.clear();
    row.segmentsDone = 0;
    row.segmentBytes = 0;
    row.validator.clear();
    row.announcedSize = -1;
    row.bodyWhole = false;
}

} // namespace

DownloadRow RowAfterRestart(DownloadRow row)
{
    if (const QString problem = StoredRowProblem(row); !problem.isEmpty()) {
        row.state = DownloadState::Error;
        row.failure = QCoreApplication::translate("DownloadKeeper",
                                                  "This download was refused when the list was read "
                                                  "back: %1.")
                          .arg(problem);
        dropWorkFile(row);
        row.finishedFile.clear();
        return row;
    }
    const bool wasFetched = row.state == DownloadState::Downloading;
    if (wasFetched)
        row.state = DownloadState::Waiting;
    if (row.workFile.isEmpty())
        return row;
    // A crash can leave the work file shorter than the last written
    // progress (bytes not yet on disk) or longer (progress not yet written).
    const QFileInfo work(row.workFile);
    if (!work.isFile()) {
        // The body was whole and its work file has become the row's file:
        // only the write of the finish was lost (a kill, or a store that
        // could not be written), and fetching it again would make a copy.
        const QString named = row.workFile.chopped(WorkFileSuffix.size());
        const bool wasNamed = wasFetched && row.bodyWhole && QFileInfo(named).isFile();
        dropWorkFile(row);
        if (wasNamed) {
            row.state = DownloadState::Finished;
            row.finishedFile = named;
            row.progress = 100;
        } else if (row.state != DownloadState::Finished) {
            row.progress = 0;
        }
        return row;
    }
    if (row.size > 0)
        row.progress = static_cast<int>(
            std::clamp<qint64>((work.size() - WorkFileTagRoom(row.workFile)) * 100 / row.size, 0, 100));
    return row;
}

namespace {

// The name a finished track goes into the archive under: its file's.
QString archivedName(const DownloadRow &row)
{
    return row.finishedFile.isEmpty() ? row.fileName : QFileInfo(row.finishedFile).fileName();
}

quint32 fileHash(const QString &path)
{
    return static_cast<quint32>(qHash(path));
}

} // namespace

DownloadKeeper::DownloadKeeper(DownloadListModel &downloads, DownloadStore &store, QObject *parent)
    : QObject(parent)
    , m_downloads(downloads)
    , m_store(store)
{
    m_progressTimer.setSingleShot(true);
    m_progressTimer.setInterval(ProgressDelay);
    connect(&m_progressTimer, &QTimer::timeout, this, &DownloadKeeper::writeProgress);
    m_retryTimer.setInterval(RetryInterval);
    connect(&m_retryTimer, &QTimer::timeout, this, [this] { write({}, true); });

    // The list may outlive the keeper, and the store the list.
    downloads.setRowLoader([store = QPointer<DownloadStore>(&store)](const std::vector<qint64> &keys) {
        return store ? store->loadRows(keys) : std::vector<std::optional<DownloadRow>>();
    });

    connect(&downloads, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &, int first, int last) { rowsInserted(first, last); });
    connect(&downloads, &QAbstractItemModel::rowsRemoved, this,
            [this](const QModelIndex &, int first, int last) { rowsRemoved(first, last); });
    connect(&downloads, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
                dataChanged(topLeft.row(), bottomRight.row());
            });
    connect(&downloads, &QAbstractItemModel::modelReset, this, &DownloadKeeper::rewriteAll);
    // The list has neither today; should it gain them, the whole list is
    // written again rather than kept in a wrong order.
    connect(&downloads, &QAbstractItemModel::rowsMoved, this, &DownloadKeeper::rewriteAll);
    connect(&downloads, &QAbstractItemModel::layoutChanged, this, &DownloadKeeper::rewriteAll);

    if (store.isKept()) {
        m_lastStoredPlace = store.lastPlace();
        // Rows added before the keeper came are the list from now on.
        if (downloads.rowCount() > 0)
            rewriteAll();
    } else if (store.isOpening()) {
        // Rows added while the store opens come after its list.
        connect(&store, &DownloadStore::opened, this, &DownloadKeeper::adoptRows, Qt::SingleShotConnection);
    }
}

void DownloadKeeper::adoptRows()
{
    if (!keeping())
        return;
    m_lastStoredPlace = m_store.lastPlace();
    m_kept.clear();
    if (m_downloads.rowCount() > 0)
        rowsInserted(0, m_downloads.rowCount() - 1);
}

DownloadKeeper::~DownloadKeeper()
{
    // The flush reads the model and writes to the store, so both must outlive the keeper.
    flush();
}

bool DownloadKeeper::keeping() const
{
    return m_store.isKept();
}

int DownloadKeeper::restore()
{
    if (!keeping() || m_restoring || m_restoreDone)
        return 0;
    m_restoring = true;
    m_restoreDone = true;
    m_restoredCount = 0;
    m_nextPlace = std::numeric_limits<qint64>::min();
    m_nextKey = 0;
    const qint64 stored = m_store.storedRowCount() - static_cast<qint64>(m_kept.size());
    m_downloads.expectRows(stored);
    m_kept.reserve(m_kept.size() + static_cast<std::size_t>(stored));
    restoreNext();
    return m_restoredCount;
}

void DownloadKeeper::restoreNext()
{
    if (!m_restoring)
        return;
    std::vector<DownloadStore::StoredRow> stored =
        m_store.loadRowsAfter(m_nextPlace, m_nextKey, RestoreChunk, DownloadStore::Members::Head);
    const bool last = stored.size() < static_cast<std::size_t>(RestoreChunk)
        || (!stored.empty() && stored.back().place > m_lastStoredPlace);
    // Rows added since the keeper came are in the store too, after the
    // stored list, and in the list already.
    stored.erase(std::find_if(stored.begin(), stored.end(),
                              [this](const DownloadStore::StoredRow &s) { return s.place > m_lastStoredPlace; }),
                 stored.end());
    if (!stored.empty()) {
        m_nextPlace = stored.back().place;
        m_nextKey = stored.back().key;
    }
    std::vector<DownloadListModel::KeptRow> rows;
    std::vector<Kept> kept;
    std::vector<int> changed;
    rows.reserve(stored.size());
    kept.reserve(stored.size());
    for (DownloadStore::StoredRow &s : stored) {
        DownloadRow row = RowAfterRestart(s.row);
        const bool same = row == s.row;
        if (!same) {
            changed.push_back(m_restoredCount + static_cast<int>(rows.size()));
            // What the restart changed stays whole until it is written; the
            // rest of the row is read for it.
            if (std::optional<DownloadRow> whole = m_store.loadRow(s.key))
                row = RowAfterRestart(std::move(*whole));
        }
        kept.push_back({s.key, s.place, 0, fileHash(s.row.finishedFile), s.row.state, !same, false, false});
        rows.push_back({std::move(row), same ? s.key : 0});
    }
    const int at = m_restoredCount;
    m_kept.insert(m_kept.begin() + at, kept.begin(), kept.end());
    m_inserting = true;
    m_downloads.insertKept(at, std::move(rows));
    m_inserting = false;
    m_restoredCount += static_cast<int>(kept.size());
    // What the restart changed is kept too, so that the store says what
    // the list shows.
    if (!changed.empty())
        write(std::move(changed));
    if (last)
        finishRestore();
    else
        QTimer::singleShot(0, this, &DownloadKeeper::restoreNext);
}

void DownloadKeeper::finishRestore()
{
    if (!m_restoring)
        return;
    m_restoring = false;
    m_downloads.expectRows(0);
    QMetaObject::invokeMethod(
        this, [this, rows = m_restoredCount] { emit restored(rows); }, Qt::QueuedConnection);
}

void DownloadKeeper::rowsInserted(int first, int last)
{
    if (m_inserting || !keeping())
        return;
    const auto at = static_cast<std::size_t>(first);
    qint64 before = at == 0 ? 0 : m_kept[at - 1].place;
    // Rows added before the stored list is all back come after it, as
    // they do in the list once the rest has arrived.
    if ((m_restoring || !m_restoreDone) && first >= m_restoredCount)
        before = std::max(before, m_lastStoredPlace);
    const int count = last - first + 1;
    std::vector<int> positions;
    // Rows are appended, as a rule; one put between others moves the rest
    // down to make room.
    for (std::size_t i = at; i < m_kept.size(); ++i) {
        m_kept[i].place += count;
        m_kept[i].placeDirty = true;
        positions.push_back(static_cast<int>(i) + count);
    }
    std::vector<Kept> added(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        Kept &kept = added[static_cast<std::size_t>(i)];
        kept.place = before + 1 + i;
        // Only a change to finished that the keeper sees is archived.
        kept.state = m_downloads.state(first + i);
        if (m_downloads.isWhole(first + i))
            kept.finishedHash = fileHash(m_downloads.row(first + i).finishedFile);
        positions.push_back(first + i);
    }
    m_kept.insert(m_kept.begin() + first, added.begin(), added.end());
    write(std::move(positions));
}

void DownloadKeeper::rowsRemoved(int first, int last)
{
    if (!keeping())
        return;
    for (int position = first; position <= last; ++position)
        if (const qint64 key = m_kept[static_cast<std::size_t>(position)].key; key != 0)
            m_removedKeys.push_back(key);
    m_kept.erase(m_kept.begin() + first, m_kept.begin() + last + 1);
    if (m_restoring && first < m_restoredCount)
        m_restoredCount -= std::min(last, m_restoredCount - 1) - first + 1;
    write({});
}

void DownloadKeeper::dataChanged(int first, int last)
{
    if (!keeping())
        return;
    std::vector<int> now;
    for (int position = first; position <= last; ++position) {
        Kept &kept = m_kept[static_cast<std::size_t>(position)];
        if (kept.dirty || m_downloads.revision(position) != kept.revision) {
            now.push_back(position);
        } else if (!kept.progressPending) {
            // Only the size and the progress change without a new revision.
            kept.progressPending = true;
            m_progressIds.push_back(m_downloads.rowId(position));
        }
    }
    if (!m_progressIds.empty() && !m_progressTimer.isActive())
        m_progressTimer.start();
    if (!now.empty())
        write(std::move(now));
}

void DownloadKeeper::catchUpLater()
{
    if (!m_retryTimer.isActive())
        m_retryTimer.start();
    if (m_catchUpQueued)
        return;
    m_catchUpQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_catchUpQueued = false;
        write({}, true);
    });
}

void DownloadKeeper::write(std::vector<int> positions, bool progress)
{
    if (!keeping())
        return;
    if (m_behind) {
        // A change while the writes fail is tried with everything else
        // unwritten, once the current turn of the event loop has made all
        // its changes, not once for each.
        if (!progress) {
            for (const int position : positions) {
                m_kept[static_cast<std::size_t>(position)].dirty = true;
                // The store holds the entry until it can write it, also
                // when the row is deleted before then.
                if (m_downloads.state(position) == DownloadState::Finished
                    && m_kept[static_cast<std::size_t>(position)].state != DownloadState::Finished) {
                    const DownloadRow &row = m_downloads.row(position);
                    m_store.archive(row.trackId, archivedName(row), QDateTime::currentDateTimeUtc());
                }
            }
            catchUpLater();
            return;
        }
        positions.clear();
        for (std::size_t i = 0; i < m_kept.size(); ++i) {
            const Kept &kept = m_kept[i];
            if (kept.dirty || kept.placeDirty || kept.key == 0 || kept.progressPending
                || m_downloads.revision(static_cast<int>(i)) != kept.revision)
                positions.push_back(static_cast<int>(i));
        }
    }
    std::vector<int> progressed;
    if (progress && !m_behind) {
        for (const quint64 id : m_progressIds)
            if (const int position = m_downloads.positionOf(id);
                position >= 0 && m_kept[static_cast<std::size_t>(position)].progressPending)
                progressed.push_back(position);
    }
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    if (positions.empty() && progressed.empty() && m_removedKeys.empty() && !m_clearPending && !m_behind
        && !m_store.hasUnwritten())
        return;

    const QDateTime now = QDateTime::currentDateTimeUtc();
    std::vector<int> inserted;
    DownloadStore::Transaction transaction(m_store);
    if (m_clearPending)
        m_store.removeAllRows();
    for (const qint64 key : m_removedKeys)
        m_store.removeRow(key);
    for (const int position : positions) {
        Kept &kept = m_kept[static_cast<std::size_t>(position)];
        const bool whole = m_downloads.isWhole(position);
        if (kept.key == 0) {
            kept.key = m_store.insertRow(m_downloads.row(position), kept.place);
            inserted.push_back(position);
        } else {
            if (kept.placeDirty)
                m_store.movePlace(kept.key, kept.place);
            if (kept.dirty || kept.progressPending || m_downloads.revision(position) != kept.revision) {
                if (whole) {
                    m_store.updateRow(kept.key, m_downloads.row(position));
                } else {
                    DownloadRow summary;
                    summary.fileName = m_downloads.fileName(position);
                    summary.state = m_downloads.state(position);
                    summary.size = m_downloads.size(position);
                    summary.progress = m_downloads.progress(position);
                    summary.failure = m_downloads.failure(position);
                    m_store.updateSummary(kept.key, summary);
                }
            }
        }
        // In the same transaction as the state: a finished row is never
        // kept without its archive entry. A row held by its summary keeps
        // its finished file.
        if (m_downloads.state(position) == DownloadState::Finished) {
            const bool becameFinished = kept.state != DownloadState::Finished;
            if (becameFinished || whole) {
                const DownloadRow &row = m_downloads.row(position);
                if (becameFinished || kept.finishedHash != fileHash(row.finishedFile))
                    m_store.archive(row.trackId, archivedName(row), now);
            }
        }
    }
    for (const int position : progressed)
        if (const qint64 key = m_kept[static_cast<std::size_t>(position)].key; key != 0)
            m_store.updateProgress(key, m_downloads.size(position), m_downloads.progress(position));

    if (!transaction.commit()) {
        // Nothing of it is in the store: the new rows have no key there,
        // and every row of it is written again with the next transaction.
        for (const int position : inserted)
            m_kept[static_cast<std::size_t>(position)].key = 0;
        for (const int position : positions)
            m_kept[static_cast<std::size_t>(position)].dirty = true;
        for (const int position : progressed)
            m_kept[static_cast<std::size_t>(position)].dirty = true;
        m_behind = true;
        if (!m_retryTimer.isActive())
            m_retryTimer.start();
        return;
    }
    for (const int position : positions) {
        Kept &kept = m_kept[static_cast<std::size_t>(position)];
        kept.revision = m_downloads.revision(position);
        kept.state = m_downloads.state(position);
        if (m_downloads.isWhole(position))
            kept.finishedHash = fileHash(m_downloads.row(position).finishedFile);
        kept.dirty = kept.placeDirty = false;
        kept.progressPending = false;
    }
    for (const int position : progressed)
        m_kept[static_cast<std::size_t>(position)].progressPending = false;
    if (progress || m_behind)
        m_progressIds.clear();
    m_removedKeys.clear();
    m_clearPending = false;
    m_behind = m_store.hasUnwritten();
    if (!m_behind)
        m_retryTimer.stop();
}

void DownloadKeeper::flush()
{
    if (!keeping())
        return;
    std::vector<int> changed;
    for (std::size_t i = 0; i < m_kept.size(); ++i)
        if (m_downloads.revision(static_cast<int>(i)) != m_kept[i].revision)
            changed.push_back(static_cast<int>(i));
    m_progressTimer.stop();
    write(std::move(changed), true);
}

void DownloadKeeper::writeProgress()
{
    m_progressTimer.stop();
    write({}, true);
}

void DownloadKeeper::rewriteAll()
{
    m_progressTimer.stop();
    m_progressIds.clear();
    m_removedKeys.clear();
    // The rest of a list being restored goes with the clear, and the list
    // is the stored one from now on.
    finishRestore();
    m_restoreDone = true;
    m_kept.clear();
    if (!keeping())
        return;
    m_clearPending = true;
    const int count = m_downloads.rowCount();
    m_kept.resize(static_cast<std::size_t>(count));
    std::vector<int> positions(static_cast<std::size_t>(count));
    for (int position = 0; position < count; ++position) {
        Kept &kept = m_kept[static_cast<std::size_t>(position)];
        kept.place = position + 1;
        kept.state = m_downloads.state(position);
        if (m_downloads.isWhole(position))
            kept.finishedHash = fileHash(m_downloads.row(position).finishedFile);
        positions[static_cast<std::size_t>(position)] = position;
    }
    write(std::move(positions));
}

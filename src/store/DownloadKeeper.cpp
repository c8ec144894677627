/*
 * Mirrors the download list model into the store. Each model signal leads to a handler that
 * compares or pairs the model's rows with m_kept, a copy of what was last written, and writes the
 * difference in one transaction. The handlers address m_kept by model row number, so both must
 * stay in the same order and length. Size and progress take a slower path through a timer, and
 * restore fills both sides from the store.
 */
#include "store/DownloadKeeper.h"

#include "store/DownloadStore.h"

#include <QDateTime>
#include <QFileInfo>

#include <algorithm>

DownloadRow RowAfterRestart(DownloadRow row)
{
    if (row.state == DownloadState::Downloading)
        row.state = DownloadState::Waiting;
    // Without a work file there is nothing to measure, so the stored progress stands.
    if (row.workFile.isEmpty())
        return row;
    // A crash can leave the work file shorter than the last written
    // progress (bytes not yet on disk) or longer (progress not yet written).
    const QFileInfo work(row.workFile);
    // The segment counts, validator and announced size describe the bytes of the lost file, so
    // they are reset together with its path.
    if (!work.isFile()) {
        row.workFile.clear();
        row.segmentsDone = 0;
        row.segmentBytes = 0;
        row.validator.clear();
        row.announcedSize = -1;
        row.bodyWhole = false;
        if (row.state != DownloadState::Finished)
            row.progress = 0;
        return row;
    }
    // Multiplied before dividing, to keep the percentage: 1500 of 4000 bytes gives 37. A work file
    // of 5000 bytes would give 125 and is held at 100. With the size unknown, the stored progress
    // stays.
    if (row.size > 0)
        row.progress = static_cast<int>(std::clamp<qint64>(work.size() * 100 / row.size, 0, 100));
    return row;
}

namespace {

// The name a finished track goes into the archive under: its file's.
QString archivedName(const DownloadRow &row)
{
    return row.finishedFile.isEmpty() ? row.fileName : QFileInfo(row.finishedFile).fileName();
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

    // Rows added before the keeper came are kept from now on.
    if (downloads.rowCount() > 0)
        rewriteAll();
}

DownloadKeeper::~DownloadKeeper()
{
    // The flush reads the model and writes to the store, so both must outlive the keeper.
    flush();
}

bool DownloadKeeper::keeping() const
{
    return !m_restoring && m_store.isKept();
}

int DownloadKeeper::restore()
{
    if (!m_store.isKept() || m_downloads.rowCount() > 0)
        return 0;
    std::vector<DownloadStore::StoredRow> stored = m_store.loadRows();
    std::vector<int> changed;
    std::vector<DownloadRow> rows;
    rows.reserve(stored.size());
    m_kept.reserve(stored.size());
    for (DownloadStore::StoredRow &s : stored) {
        DownloadRow row = RowAfterRestart(s.row);
        // Taken before the push below, the size of m_kept is this row's own position.
        if (!(row == s.row))
            changed.push_back(static_cast<int>(m_kept.size()));
        rows.push_back(std::move(row));
        // The row goes in as the store has it, not as the restart changed it, so that writeRows
        // compares against the true old state.
        m_kept.push_back({s.key, s.place, std::move(s.row), false});
    }
    // One insertion: each row inserted alone would have the window count
    // the whole list again for its queue's progress.
    m_restoring = true;
    // m_kept already holds these rows. Without the flag, rowsInserted would store them a second
    // time.
    m_downloads.appendAll(std::move(rows));
    m_restoring = false;
    // What the restart changed is kept too, so that the store says what
    // the list shows.
    writeRows(changed);
    return static_cast<int>(stored.size());
}

void DownloadKeeper::rowsInserted(int first, int last)
{
    if (!keeping())
        return;
    const auto at = static_cast<std::size_t>(first);
    // Places only need to rise along the list; removals leave gaps. With places 1, 2, 3 and two
    // rows inserted at position 1, before is 1 and count is 2: the old 2 and 3 become 4 and 5, and
    // the new rows take 2 and 3.
    const qint64 before = at == 0 ? 0 : m_kept[at - 1].place;
    const qint64 count = last - first + 1;
    DownloadStore::Transaction transaction(m_store);
    // Rows are appended, as a rule; one put between others moves the rest
    // down to make room.
    for (std::size_t i = at; i < m_kept.size(); ++i) {
        m_kept[i].place += count;
        m_store.movePlace(m_kept[i].key, m_kept[i].place);
    }
    std::vector<Kept> added;
    added.reserve(static_cast<std::size_t>(count));
    for (int position = first; position <= last; ++position) {
        const DownloadRow &row = m_downloads.row(position);
        const qint64 place = before + 1 + (position - first);
        added.push_back({m_store.insertRow(row, place), place, row, false});
    }
    // Only now, as the loop above needs the old positions.
    m_kept.insert(m_kept.begin() + first, std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()));
    transaction.commit();
}

void DownloadKeeper::rowsRemoved(int first, int last)
{
    if (!keeping())
        return;
    DownloadStore::Transaction transaction(m_store);
    // The model's rows are already gone here, so the keys come from m_kept, which is shortened
    // afterwards. last is inclusive.
    for (int position = first; position <= last; ++position)
        m_store.removeRow(m_kept[static_cast<std::size_t>(position)].key);
    m_kept.erase(m_kept.begin() + first, m_kept.begin() + last + 1);
    transaction.commit();
}

void DownloadKeeper::dataChanged(int first, int last)
{
    if (!keeping())
        return;
    std::vector<int> now;
    for (int position = first; position <= last; ++position) {
        Kept &kept = m_kept[static_cast<std::size_t>(position)];
        const DownloadRow &row = m_downloads.row(position);
        // The written row with the current size and progress put in: if it equals the model's row,
        // nothing else has changed. Going from 40 to 41 percent can wait, while a change to
        // Finished is written at once, progress included.
        DownloadRow progressed = kept.written;
        progressed.size = row.size;
        progressed.progress = row.progress;
        if (!(progressed == row)) {
            now.push_back(position);
        } else if (row.size != kept.written.size || row.progress != kept.written.progress) {
            kept.progressPending = true;
            // A running timer is not restarted, or a steady stream of changes would put the write
            // off again and again.
            if (!m_progressTimer.isActive())
                m_progressTimer.start();
        }
    }
    writeRows(now);
}

void DownloadKeeper::writeRows(const std::vector<int> &positions)
{
    if (positions.empty())
        return;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    DownloadStore::Transaction transaction(m_store);
    for (const int position : positions) {
        Kept &kept = m_kept[static_cast<std::size_t>(position)];
        const DownloadRow &row = m_downloads.row(position);
        m_store.updateRow(kept.key, row);
        // In the same transaction as the state: a finished row is never
        // kept without its archive entry.
        if (row.state == DownloadState::Finished
            && (kept.written.state != DownloadState::Finished || kept.written.finishedFile != row.finishedFile))
            m_store.archive(row.trackId, archivedName(row), now);
        // Must follow the archive check, which needs the previous state.
        kept.written = row;
        kept.progressPending = false;
    }
    transaction.commit();
}

void DownloadKeeper::flush()
{
    // Goes first, so that rows differing only in progress get the small update and the comparison
    // below finds just the rest.
    writeProgress();
    if (!keeping())
        return;
    std::vector<int> changed;
    for (std::size_t i = 0; i < m_kept.size(); ++i)
        if (!(m_kept[i].written == m_downloads.row(static_cast<int>(i))))
            changed.push_back(static_cast<int>(i));
    writeRows(changed);
}

void DownloadKeeper::writeProgress()
{
    m_progressTimer.stop();
    if (!keeping())
        return;
    std::vector<std::size_t> pending;
    for (std::size_t i = 0; i < m_kept.size(); ++i)
        if (m_kept[i].progressPending)
            pending.push_back(i);
    // Happens when the waiting row was removed or written whole in the meantime.
    if (pending.empty())
        return;
    DownloadStore::Transaction transaction(m_store);
    for (const std::size_t i : pending) {
        Kept &kept = m_kept[i];
        const DownloadRow &row = m_downloads.row(static_cast<int>(i));
        // Takes the model's values of this moment, so many signals end in one write of the newest.
        m_store.updateProgress(kept.key, row.size, row.progress);
        kept.written.size = row.size;
        kept.written.progress = row.progress;
        kept.progressPending = false;
    }
    transaction.commit();
}

void DownloadKeeper::rewriteAll()
{
    m_progressTimer.stop();
    if (!keeping()) {
        m_kept.clear();
        return;
    }
    DownloadStore::Transaction transaction(m_store);
    m_store.removeAllRows();
    m_kept.clear();
    m_kept.reserve(static_cast<std::size_t>(m_downloads.rowCount()));
    for (int position = 0; position < m_downloads.rowCount(); ++position) {
        const DownloadRow &row = m_downloads.row(position);
        // Rows get new keys, and places start again from 1 without gaps.
        m_kept.push_back({m_store.insertRow(row, position + 1), position + 1, row, false});
    }
    transaction.commit();
}

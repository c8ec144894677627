#pragma once

#include <QSortFilterProxyModel>
#include <QStringList>

class TrackResultsModel;

// The results as the list shows them: only the rows whose artist or title
// holds every typed word, in the results' own order. Filtering sends no
// request; the results stay whole beneath it.
class ResultsFilter final : public QSortFilterProxyModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ResultsFilter)

public:
    explicit ResultsFilter(TrackResultsModel &results, QObject *parent = nullptr);

    // Words apart by blanks, each matched without regard to letter case;
    // empty text shows every row.
    void setWords(const QString &text);
    bool isFiltering() const { return !m_words.isEmpty(); }

    // The results' row behind a row of the list, and back; -1 for none.
    int resultRow(int shownRow) const;
    int shownRow(int resultRow) const;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    TrackResultsModel &m_results;
    QStringList m_words;
};

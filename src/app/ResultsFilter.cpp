/*
 * Hides rows that lack a typed word: setWords keeps the words and invalidates the filter, so the
 * base class asks filterAcceptsRow again.
 */
#include "app/ResultsFilter.h"

#include "catalogue/TrackResultsModel.h"

#include <algorithm>

ResultsFilter::ResultsFilter(TrackResultsModel &results, QObject *parent)
    : QSortFilterProxyModel(parent)
    , m_results(results)
{
    setSourceModel(&results);
}

void ResultsFilter::setWords(const QString &text)
{
    const QStringList words = text.simplified().split(u' ', Qt::SkipEmptyParts);
    // Extra blanks alone, as in "a  b" after "a b", change no word and cause no refiltering.
    if (words == m_words)
        return;
    m_words = words;
    invalidateFilter();
}

int ResultsFilter::resultRow(int shownRow) const
{
    return mapToSource(index(shownRow, 0)).row();
}

int ResultsFilter::shownRow(int resultRow) const
{
    return mapFromSource(m_results.index(resultRow, 0)).row();
}

bool ResultsFilter::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    if (m_words.isEmpty() || sourceParent.isValid())
        return true;
    const Track &track = m_results.row(sourceRow);
    // Words may match in different fields: "ann rain" keeps a track with user "Ann" and title
    // "Rain".
    return std::all_of(m_words.cbegin(), m_words.cend(), [&track](const QString &word) {
        return track.user.contains(word, Qt::CaseInsensitive) || track.title.contains(word, Qt::CaseInsensitive);
    });
}

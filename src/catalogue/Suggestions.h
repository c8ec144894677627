#pragma once

#include <QString>
#include <QStringList>

// The texts of a query suggestions answer, in the service's order. An
// answer without a "collection" suggests nothing; one that is no JSON
// object, or whose entries are not as the service sends them, fails like
// the JSON reads.
QStringList ReadSuggestions(const QString &reply);

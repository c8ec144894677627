#pragma once

#include <QByteArray>

// A track search reply as the catalogue service sends it, in UTF-8: a
// "collection" of `tracks` track objects with their "media"/"transcodings"
// and "user" objects, long descriptions with escapes and non-ASCII text,
// "total_results" and "next_href". The same `tracks` always give the same
// bytes.
QByteArray SearchReply(int tracks);

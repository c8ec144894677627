#pragma once

#include <QString>

class TJSONListItems;

// The address of the first transcoding in a track's list whose last path
// segment is "progressive", or empty text when none is. Fails like the JSON
// lookup when an element is not an object with a "url".
QString ExtractMP3URL(const TJSONListItems &Transcodings);

// The stream address that a reply to the stream address request names, or
// empty text when it names none. Raises EJSONParseError when the reply is
// not a JSON object.
QString StreamURLFromReply(const QString &text);

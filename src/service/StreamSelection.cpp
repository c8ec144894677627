#include "service/StreamSelection.h"

#include "json/TJSON.h"

using namespace Qt::StringLiterals;

QString ExtractMP3URL(const TJSONListItems &Transcodings)
{
    for (int i = 0; i < Transcodings.Count(); ++i) {
        QString url = Transcodings[i].Items()[u"url"].AsString();
        // Locale-independent lower-casing: under a Turkish locale the I of
        // "PROGRESSIVE" would otherwise become a dotless i and never match.
        const QString tail = url.mid(url.lastIndexOf(u'/') + 1).toLower();
        if (tail == u"progressive"_s)
            return url;
    }
    return {};
}

QString StreamURLFromReply(const QString &text)
{
    const std::unique_ptr<TJSON> reply = TJSON::Parse(text);
    if (!reply || !reply->IsObject())
        throw EJSONParseError(u"The stream address reply is not a JSON object."_s);
    if (!reply->Items().ContainsKey(u"url"))
        return {};
    return reply->Items()[u"url"].AsString();
}

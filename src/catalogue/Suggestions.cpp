/*
 * Parses a suggestions reply and gathers the "output" text of its entries in reply order.
 */
#include "catalogue/Suggestions.h"

#include "json/JSONErrors.h"
#include "json/TJSON.h"

#include <memory>

using namespace Qt::StringLiterals;

QStringList ReadSuggestions(const QString &reply)
{
    const std::unique_ptr<TJSON> root = TJSON::Parse(reply);
    if (!root || !root->IsObject())
        throw EJSONParseError(u"The reply is not a JSON object."_s);
    QStringList texts;
    if (root->Items().ContainsKey(u"collection")) {
        // An entry that fails to read throws, losing the texts gathered before it: no partial list
        // is returned.
        for (const TJSON &entry : root->Items()[u"collection"].ListItems())
            texts << entry.Items()[u"output"].AsString();
    }
    return texts;
}

/*
 * Builds the text depth first, each call writing one node and joining what the calls for its
 * children return. Parent links are checked on the way down.
 */
#include "TreeText.h"

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "json/TJSON.h"

using namespace Qt::StringLiterals;

QString TreeText(const TJSON &node)
{
    if (node.IsObject()) {
        std::vector<const TJSONItems::Entry *> entries;
        for (const TJSONItems::Entry &entry : node.Items())
            entries.push_back(&entry);
        // Sorting pointers leaves the entries in place and makes the text independent of the order
        // in which the object hands them out.
        std::sort(entries.begin(), entries.end(), [](auto *a, auto *b) { return a->Key < b->Key; });
        QStringList members;
        for (const TJSONItems::Entry *entry : entries) {
            // EXPECT lets the text be finished after a mismatch; ASSERT would not compile in a
            // function that returns a value.
            EXPECT_EQ(entry->Value->Parent(), &node) << entry->Key.toStdString();
            members.append(entry->Key + u':' + TreeText(*entry->Value));
        }
        return u'{' + members.join(u',') + u'}';
    }
    if (node.IsList()) {
        QStringList elements;
        for (const TJSON &element : node) {
            EXPECT_EQ(element.Parent(), &node);
            elements.append(TreeText(element));
        }
        return u'[' + elements.join(u',') + u']';
    }
    if (node.Value().IsNull())
        return u"null"_s;
    if (node.Value().IsEmpty())
        return u"<empty>"_s;
    return u'"' + node.AsString() + u'"';
}

/*
 * Checks that a suggestions reply parses into its output texts in order, and that a malformed one
 * throws.
 */
#include "catalogue/Suggestions.h"

#include <gtest/gtest.h>

#include <exception>

using namespace Qt::StringLiterals;

TEST(SuggestionsTest, ReadsTheOutputsInTheServicesOrder)
{
    EXPECT_EQ(ReadSuggestions(uR"({"collection":[{"output":"daft punk","query":"daft"},{"output":"daft"}]})"_s),
              (QStringList{u"daft punk"_s, u"daft"_s}));
    EXPECT_EQ(ReadSuggestions(uR"({"collection":[]})"_s), QStringList());
    // An object with no collection at all means no suggestions, not an error.
    EXPECT_EQ(ReadSuggestions(uR"({"query_urn":null})"_s), QStringList());
}

TEST(SuggestionsTest, AnAnswerInAnotherShapeFails)
{
    // The last reply is well-formed JSON, but its entry lacks the required output.
    for (const QString &reply : {u""_s, u"[]"_s, u"not json"_s, uR"({"collection":[{"query":"x"}]})"_s}) {
        SCOPED_TRACE(reply.toStdString());
        EXPECT_THROW(ReadSuggestions(reply), std::exception);
    }
}

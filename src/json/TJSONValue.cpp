/*
 * Names Empty and Null after themselves and calls a text value UnicodeString.
 */
#include "json/TJSONValue.h"

using namespace Qt::StringLiterals;

QString TJSONValue::TypeName() const
{
    switch (m_kind) {
    case Kind::Empty: return u"Empty"_s;
    case Kind::Null: return u"Null"_s;
    case Kind::Text: break;
    }
    return u"UnicodeString"_s;
}

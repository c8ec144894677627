/*
 * Spells out type codes for error texts through a single switch.
 */
#include "json/TJSONKey.h"

using namespace Qt::StringLiterals;

QString VarTypeName(quint16 code)
{
    // The whole code has to match, flag bits included: varArray combined with varInteger is 0x2003
    // and gets the empty text. So do varShortInt, varUInt64 and varUString, which have no case
    // here although a TJSONKey can carry them.
    switch (code) {
    case varEmpty: return u"varEmpty"_s;
    case varNull: return u"varNull"_s;
    case varSmallInt: return u"varSmallInt"_s;
    case varInteger: return u"varInteger"_s;
    case varSingle: return u"varSingle"_s;
    case varDouble: return u"varDouble"_s;
    case varCurrency: return u"varCurrency"_s;
    case varDate: return u"varDate"_s;
    case varOleStr: return u"varOleStr"_s;
    case varDispatch: return u"varDispatch"_s;
    case varError: return u"varError"_s;
    case varBoolean: return u"varBoolean"_s;
    case varVariant: return u"varVariant"_s;
    case varUnknown: return u"varUnknown"_s;
    case varByte: return u"varByte"_s;
    case varWord: return u"varWord"_s;
    case varLongWord: return u"varLongWord"_s;
    case varInt64: return u"varInt64"_s;
    case varStrArg: return u"varStrArg"_s;
    case varString: return u"varString"_s;
    case varAny: return u"varAny"_s;
    case varTypeMask: return u"varTypeMask"_s;
    default: return {};
    }
}

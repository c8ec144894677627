#pragma once

#include <QString>

// Type codes of the key variant. The values are those of the OLE Automation
// VARTYPE enumeration plus the platform's own string types, because the
// lookup chooses its path by them and its error names them.
enum TVarType : quint16 {
    varEmpty = 0,
    varNull = 1,
    varSmallInt = 2,
    varInteger = 3,
    varSingle = 4,
    varDouble = 5,
    varCurrency = 6,
    varDate = 7,
    varOleStr = 8,
    varDispatch = 9,
    varError = 10,
    varBoolean = 11,
    varVariant = 12,
    varUnknown = 13,
    varShortInt = 16,
    varByte = 17,
    varWord = 18,
    varLongWord = 19,
    varInt64 = 20,
    varUInt64 = 21,
    varStrArg = 72,
    varString = 256,
    varAny = 257,
    varUString = 258,
    varTypeMask = 0x0FFF,
    varArray = 0x2000,
    varByRef = 0x4000,
};

// The name of a type code in the lookup's error text; the empty text for a
// code without one.
QString VarTypeName(quint16 code);

// The key of TJSON::JSONByNameOrIndex: a small tagged value whose type code
// decides between the index path, the name path and the type error. The
// implicit constructors let callers write node[3] or node[u"id"_s].
class TJSONKey final
{
public:
    TJSONKey(int value)
        : m_type(varInteger)
        , m_integer(value)
    {
    }
    TJSONKey(qint64 value)
        : m_type(varInt64)
        , m_integer(value)
    {
    }
    TJSONKey(short value)
        : m_type(varSmallInt)
        , m_integer(value)
    {
    }
    TJSONKey(signed char value)
        : m_type(varShortInt)
        , m_integer(value)
    {
    }
    TJSONKey(unsigned char value)
        : m_type(varByte)
        , m_integer(value)
    {
    }
    TJSONKey(unsigned short value)
        : m_type(varWord)
        , m_integer(value)
    {
    }
    TJSONKey(unsigned int value)
        : m_type(varLongWord)
        , m_integer(value)
    {
    }
    TJSONKey(double value)
        : m_type(varDouble)
        , m_real(value)
    {
    }
    TJSONKey(float value)
        : m_type(varSingle)
        , m_real(value)
    {
    }
    TJSONKey(bool value)
        : m_type(varBoolean)
        , m_integer(value ? -1 : 0)
    {
    }
    TJSONKey(const QString &text)
        : m_type(varUString)
        , m_text(text)
    {
    }

    // A key of any type code, flag bits included, with the payloads that
    // code reads; for codes such as varEmpty, varNull or varCurrency.
    static TJSONKey OfType(quint16 code, qint64 integer = 0, const QString &text = {})
    {
        TJSONKey key(integer);
        key.m_type = code;
        key.m_text = text;
        return key;
    }
    // The platform's 8-bit string type (varString); looked up like a name.
    static TJSONKey AnsiString(const QString &text) { return OfType(varString, 0, text); }

    quint16 VType() const { return m_type; }
    qint64 Integer() const { return m_integer; }
    double Real() const { return m_real; }
    const QString &Text() const { return m_text; }

private:
    quint16 m_type;
    qint64 m_integer = 0;
    double m_real = 0.0;
    QString m_text;
};

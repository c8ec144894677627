#pragma once

#include <QString>

// The value a node holds: Empty (never assigned), Null, or a text. Numbers,
// true and false stay the text they were written as; the typed reads of
// TJSON convert on demand.
class TJSONValue final
{
public:
    enum class Kind : quint8 { Empty, Null, Text };

    TJSONValue() = default;
    explicit TJSONValue(QString text)
        : m_text(std::move(text))
        , m_kind(Kind::Text)
    {
    }

    static TJSONValue Null()
    {
        TJSONValue value;
        value.m_kind = Kind::Null;
        return value;
    }

    Kind VType() const { return m_kind; }
    bool IsEmpty() const { return m_kind == Kind::Empty; }
    bool IsNull() const { return m_kind == Kind::Null; }
    bool IsText() const { return m_kind == Kind::Text; }

    // The text for Text, the empty text for Empty and Null.
    const QString &Text() const { return m_text; }

    // The platform's name of the variant type, used in conversion errors.
    QString TypeName() const;

    friend bool operator==(const TJSONValue &a, const TJSONValue &b)
    {
        return a.m_kind == b.m_kind && a.m_text == b.m_text;
    }

private:
    QString m_text;
    Kind m_kind = Kind::Empty;
};

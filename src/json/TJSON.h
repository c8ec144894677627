#pragma once

#include <memory>
#include <new>
#include <vector>

#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include "json/JSONErrors.h"
#include "json/TJSONItems.h"
#include "json/TJSONKey.h"
#include "json/TJSONListItems.h"
#include "json/TJSONValue.h"

// One node of a parsed JSON document: an object (Items), a list (ListItems)
// or a scalar whose value is its source text or Null. Whoever holds the root
// owns the whole tree; freeing the root frees every node, without recursion,
// so a tree of any depth can be released.
//
// Items() on a node that is not an object gives an empty map, and
// ListItems() on a node that is not a list an empty list: reading them fails
// the way a missing member or index fails, and adding to them is refused.
//
// A parsed tree keeps the text it was read from, shared with the caller's
// QString or QByteArray where it can be and copied where it cannot, and a
// scalar stays a slice of that text until Value() or AsString() first reads
// it. That first read writes the decoded value into the node, so a tree, even
// a const one, is read from one thread at a time.

class TJSON final
{
public:
    explicit TJSON(TJSON *AParent = nullptr)
        : FParent(AParent)
        , m_slice(nullptr)
    {
    }
    ~TJSON();
    // Nodes of a parsed document live in their root's arena; only nodes made
    // with plain new go back to the heap.
    static void operator delete(TJSON *node, std::destroying_delete_t);
    TJSON(const TJSON &) = delete;
    TJSON &operator=(const TJSON &) = delete;

    // The root of the tree the text describes, or null when the text holds no
    // "{" or "[" outside a quoted string. Fails with EJSONParseError (or
    // EListError "Duplicates not allowed"); no node survives a failure. A
    // text of 4 Gi units or more is refused whole.
    static std::unique_ptr<TJSON> Parse(const QString &AJSON);
    static std::unique_ptr<TJSON> Parse(QStringView AJSON);
    // The same for a UTF-8 text such as a reply body, read without first
    // decoding it whole; the result and the failures are those of Parse on
    // QString::fromUtf8(AJSON), error positions counted in UTF-16 units.
    static std::unique_ptr<TJSON> ParseUtf8(QByteArrayView AJSON);
    // A body held in a QByteArray is shared with the tree instead of copied.
    static std::unique_ptr<TJSON> ParseUtf8(const QByteArray &AJSON);

    TJSON *Parent() const { return FParent; }
    bool IsList() const;
    bool IsObject() const;
    const TJSONValue &Value() const;
    void SetValue(TJSONValue value);

    TJSONItems &Items();
    const TJSONItems &Items() const;
    TJSONListItems &ListItems();
    const TJSONListItems &ListItems() const;

    // Turn the node into an empty object or list, with the value text that
    // marks it; a node that already is one stays as it is.
    void MakeObject();
    void MakeList();

    QString AsString() const;
    int AsInteger() const;
    qint64 AsInt64() const;
    bool AsBoolean() const;
    // Days since 30 December 1899, the time of day as the fraction.
    double AsDateTime() const;

    // Lookup by a tagged key: an integer type indexes the list, a string or
    // unsigned type names a member. Fails with EJSONUnknownFieldOrIndex.
    TJSON &JSONByNameOrIndex(const TJSONKey &AData) { return GetJSONByNameOrIndex(AData); }
    const TJSON &JSONByNameOrIndex(const TJSONKey &AData) const { return GetJSONByNameOrIndex(AData); }
    TJSON &_(const TJSONKey &AData) { return GetJSONByNameOrIndex(AData); }
    const TJSON &_(const TJSONKey &AData) const { return GetJSONByNameOrIndex(AData); }
    TJSON &operator[](const TJSONKey &AData) { return GetJSONByNameOrIndex(AData); }
    const TJSON &operator[](const TJSONKey &AData) const { return GetJSONByNameOrIndex(AData); }

    // The enumerator: range-for over a list node walks its elements in
    // order; any other node has none.
    TJSONListItems::iterator begin() { return ListItems().begin(); }
    TJSONListItems::iterator end() { return ListItems().end(); }
    TJSONListItems::const_iterator begin() const { return ListItems().begin(); }
    TJSONListItems::const_iterator end() const { return ListItems().end(); }

private:
    template<typename Char>
    friend class JSONParser;
    friend class TJSONDocument;

    // What the node is, and so which member of the union below is in use.
    enum class Kind : quint8 {
        Empty, // made by hand, never given a value
        Null,
        Slice, // m_slice: the value's text in the document, m_size units
        Text, // m_text: a value of its own
        Object, // m_items; the value is the object's marker text
        List, // m_list; the value is the list's marker text
        Mixed, // m_mixed: a value, a map and a list side by side, as nodes built by hand may have
        OpenObject, // while parsing: its members wait with the parser,
        OpenList, //   from position m_size of its stack on
    };
    enum Flag : quint8 {
        InArena = 1, // in a document's arena: destroyed, never freed on its own
        DocumentRoot = 2, // the root of a parsed document, which owns the arena
        WideSlice = 4, // the slice is UTF-16, not UTF-8
        EscapedSlice = 8, // the slice is a whole token, to be decoded; else it is the value's text as it is
    };
    struct Mixed;

    template<typename Container>
    static void destroyContainer(Container *container);
    TJSON &GetJSONByNameOrIndex(const TJSONKey &AData) const;
    bool hasContainers() const { return m_kind == Kind::Object || m_kind == Kind::List || m_kind == Kind::Mixed; }
    void takeNestedChildren(std::vector<TJSON *> &pending);
    void releaseContainers();
    void releaseValue();
    void freeTree();
    void decodeSlice() const;
    Mixed &mixed();

    TJSON *FParent;
    union
    {
        const void *m_slice;
        TJSONValue *m_text;
        TJSONItems *m_items;
        TJSONListItems *m_list;
        Mixed *m_mixed;
        void *m_parsing; // open containers: what the parser keeps for them
        quintptr m_nameBits; //   or, for an object of few members, a bit per name
    };
    quint32 m_size = 0;
    Kind m_kind = Kind::Empty;
    quint8 m_flags = 0;
};

// The value of one trimmed token: quotes dropped, escapes decoded, the bare
// word null made empty. Fails with EJSONParseError on an invalid \u escape.
QString DecodeToken(QStringView token);

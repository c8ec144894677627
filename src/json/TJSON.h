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
class TJSONNodeArena;

class TJSON final
{
public:
    explicit TJSON(TJSON *AParent = nullptr);
    ~TJSON();
    // Nodes of a parsed document live in their root's arena; only nodes made
    // with plain new go back to the heap.
    static void operator delete(TJSON *node, std::destroying_delete_t);
    TJSON(const TJSON &) = delete;
    TJSON &operator=(const TJSON &) = delete;

    // The root of the tree the text describes, or null when the text holds no
    // "{" or "[" outside a quoted string. Fails with EJSONParseError (or
    // EListError "Duplicates not allowed"); no node survives a failure.
    static std::unique_ptr<TJSON> Parse(const QString &AJSON);
    static std::unique_ptr<TJSON> Parse(QStringView AJSON);
    // The same for a UTF-8 text such as a reply body, read without first
    // decoding it whole; the result and the failures are those of Parse on
    // QString::fromUtf8(AJSON), error positions counted in UTF-16 units.
    static std::unique_ptr<TJSON> ParseUtf8(QByteArrayView AJSON);

    TJSON *Parent() const { return FParent; }
    bool IsList() const { return FIsList; }
    bool IsObject() const { return FItems != nullptr; }
    const TJSONValue &Value() const { return FValue; }
    void SetValue(TJSONValue value) { FValue = std::move(value); }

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

    TJSON &GetJSONByNameOrIndex(const TJSONKey &AData) const;
    void takeNestedChildren(std::vector<std::unique_ptr<TJSON>> &pending);

    TJSON *FParent;
    bool FIsList = false;
    bool FInArena = false;
    TJSONValue FValue;
    // Set on the root of a parsed document only; declared before the
    // containers so that it is released after every node in it.
    std::unique_ptr<TJSONNodeArena> FArena;
    std::unique_ptr<TJSONItems> FItems;
    std::unique_ptr<TJSONListItems> FListItems;
};

// The value of one trimmed token: quotes dropped, escapes decoded, the bare
// word null made empty. Fails with EJSONParseError on an invalid \u escape.
QString DecodeToken(QStringView token);

#pragma once

#include <new>

#include <QByteArray>
#include <QString>

#include "json/TJSON.h"
#include "json/TJSONNodeArena.h"

// What a parsed tree owns besides its nodes: the arena they live in and the
// text its scalars are slices of. The root is the first node of the arena,
// right after a pointer back to the document, so that freeing the root can
// find what to free with it.
class TJSONDocument final
{
public:
    explicit TJSONDocument(std::size_t expected)
        : arena(expected)
    {
    }
    ~TJSONDocument()
    {
        if (root)
            root->~TJSON();
    }
    TJSONDocument(const TJSONDocument &) = delete;
    TJSONDocument &operator=(const TJSONDocument &) = delete;

    TJSON *makeRoot()
    {
        void *place = arena.take(sizeof(TJSONDocument *) + sizeof(TJSON));
        new (place) TJSONDocument *(this);
        root = new (static_cast<char *>(place) + sizeof(TJSONDocument *)) TJSON(nullptr);
        root->m_flags = TJSON::InArena;
        return root;
    }

    void keep(QByteArray bytes) { m_bytes = std::move(bytes); }
    void keep(QString text) { m_text = std::move(text); }

    static TJSONDocument *of(const TJSON *root)
    {
        return *reinterpret_cast<TJSONDocument *const *>(reinterpret_cast<const char *>(root)
                                                         - sizeof(TJSONDocument *));
    }

    TJSONNodeArena arena;
    TJSON *root = nullptr;

private:
    // The text the slices point into; one of the two holds it.
    QByteArray m_bytes;
    QString m_text;
};

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <QString>
#include <QStringList>

#include "json/TJSON.h"

// Any input either gives a tree that holds together or fails with one of the
// parser's own errors; a crash, a leak, a sanitizer report or any other
// exception is a finding. The first byte chooses how the rest is read: as
// UTF-8 bytes (seen through a view, or held in a QByteArray the tree shares),
// as UTF-8 decoded into a QString first, or as raw UTF-16 units (lone
// surrogates and all). Keys and values read from the tree must stay readable
// after the tree and its text are gone.
namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

// Walks the tree without recursion, checking what every reader relies on.
void walk(const TJSON &root, QStringList &kept)
{
    check(root.Parent() == nullptr);
    check(root.IsList() || root.IsObject());
    std::vector<const TJSON *> pending{&root};
    while (!pending.empty()) {
        const TJSON *node = pending.back();
        pending.pop_back();
        check(!node->Value().IsEmpty());
        check(!(node->IsList() && node->IsObject()));
        const QString text = node->AsString();
        check(node->AsString() == text);
        if (kept.size() < 64)
            kept.append(text);
        for (const TJSONItems::Entry &entry : node->Items()) {
            check(entry.Value->Parent() == node);
            check(&node->Items()[entry.Key] == entry.Value.get());
            check(entry.Hash == TJSONItems::HashName(entry.Key));
            if (kept.size() < 64)
                kept.append(entry.Key);
            pending.push_back(entry.Value.get());
        }
        const TJSONListItems &list = node->ListItems();
        for (int i = 0; i < list.Count(); ++i) {
            check(list[i].Parent() == node);
            pending.push_back(&list[i]);
        }
        if (!node->IsList() && !node->IsObject()) {
            check(node->Value().IsNull() || !node->AsString().isEmpty());
            try {
                (void)node->AsInt64();
            } catch (const EVariantTypeCastError &) {
            }
            try {
                (void)node->AsDateTime();
            } catch (const EConvertError &) {
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t mode = data[0] % 4;
    ++data;
    --size;
    QStringList kept;
    try {
        std::unique_ptr<TJSON> root;
        switch (mode) {
        case 0: root = TJSON::ParseUtf8(QByteArrayView(data, qsizetype(size))); break;
        case 1: root = TJSON::Parse(QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size))); break;
        case 3: root = TJSON::ParseUtf8(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size))); break;
        default: {
            // Copied, because the fuzzer's bytes need not be aligned for
            // 16-bit units.
            QString units(qsizetype(size / 2), Qt::Uninitialized);
            std::memcpy(units.data(), data, size_t(units.size()) * sizeof(char16_t));
            root = TJSON::Parse(units);
            break;
        }
        }
        if (root)
            walk(*root, kept);
    } catch (const EJSONParseError &) {
    } catch (const EListError &) {
    }
    for (const QString &text : std::as_const(kept))
        check(text.toUtf8().size() >= text.size());
    return 0;
}

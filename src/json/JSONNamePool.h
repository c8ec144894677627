#pragma once

#include <cstddef>

#include <QString>

// Member names for the keys of parsed maps. A reply repeats a few dozen names
// thousands of times, and every reply of the service the same ones, so each
// distinct name is kept once for the life of the process in memory that is
// never freed: a key is then a QString over that memory (fromRawData), and
// copying or dropping one touches no reference count. The pool is bounded;
// past it, or for a long name, the name comes back as it was given, a
// QString of its own.
QString JSONPooledName(const QString &name, std::size_t hash);

#pragma once

#include <QString>

class TJSON;

// A tree written out compactly so a table can state a whole expected shape:
// objects as {name:value,...} with names sorted, lists as [...], Null as
// null, text in double quotes as it is held (no escaping). Checks on the way
// that every node's Parent() is the node that holds it.
QString TreeText(const TJSON &root);

#pragma once

#include <stdexcept>

#include <QString>

// Every failure of the JSON unit derives from std::runtime_error and carries
// its text in UTF-8, so a caller can catch std::exception and show
// QString::fromUtf8(e.what()) without knowing which of these it was.
class JSONError : public std::runtime_error
{
public:
    explicit JSONError(const QString &message)
        : std::runtime_error(message.toStdString())
    {
    }
};

// The parser met text it cannot read ("Invalid unicode \u..." and the
// structural errors).
class EJSONParseError final : public JSONError
{
public:
    using JSONError::JSONError;
};

// The indexed lookup found no such member or index, or got a key of a type
// it cannot use.
class EJSONUnknownFieldOrIndex final : public JSONError
{
public:
    using JSONError::JSONError;
};

// Containers: "Item not found" and "Duplicates not allowed".
class EListError final : public JSONError
{
public:
    using JSONError::JSONError;
};

// Containers: a position outside 0 .. Count - 1, "Argument out of range".
class EArgumentOutOfRangeException final : public JSONError
{
public:
    using JSONError::JSONError;
};

// A scalar that does not convert to the type asked for
// ("Could not convert variant of type (Null) into type (Integer)").
class EVariantTypeCastError final : public JSONError
{
public:
    using JSONError::JSONError;
};

// Date and time texts that do not read ("'%s' is not a valid date", ...).
class EConvertError final : public JSONError
{
public:
    using JSONError::JSONError;
};

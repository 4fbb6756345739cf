// What the reader and the writer of the settings file's text share, beside the interface of
// ini_text.h.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QStringList>

namespace hoshi {

// A section name compared as Qt compares "General": ASCII letters in either case.
bool iniNameIs(QByteArrayView name, const char* lower);

// The value of a hex digit, or -1.
int iniHexValue(char16_t c);

// A list of texts as Qt writes one: the items escaped, ", " between them; an empty list is
// "@Invalid()".
QByteArray encodedIniList(const QStringList& items);

}  // namespace hoshi

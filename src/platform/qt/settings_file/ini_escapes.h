// What the reader and the writer of the settings file's text share, beside the interface of
// ini_text.h.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <vector>

namespace hoshi {

// A section name compared as Qt compares "General": ASCII letters in either case.
bool iniNameIs(QByteArrayView name, const char* lower);

// The value of a hex digit, or -1.
int iniHexValue(char16_t c);

// One physical line or run of lines of a file's bytes, as the reader takes it. Every byte of the
// file is in exactly one line, in the order of the file, so a writer can change the lines of some
// keys and leave every other byte as it stood.
struct IniLine {
    enum Kind {
        kOther,    // a comment, a blank line, a BOM or a line that no reader takes
        kSection,  // "[name]"
        kKey,      // "name=value", over several lines where a quote or a backslash carries on
    };
    // How a line that runs to the end of the file stands there, so that a writer adding lines
    // after it can end it first without changing what it reads as.
    enum Open {
        kRanOut = 1,       // it has no line end of its own
        kQuoted = 2,       // in a quoted part
        kEscapeAtEnd = 4,  // after a backslash that escapes nothing yet
    };
    Kind kind = kOther;
    qsizetype begin = 0;       // first byte
    qsizetype textEnd = 0;     // where its line end begins
    qsizetype end = 0;         // one past its line end
    qsizetype equals = -1;     // a key's '='
    qsizetype logicalEnd = 0;  // where a key's value ends: at the line end or at a ';' comment
    QString name;              // a section's prefix ("F1/", "" for [General]), a key's full name
    bool plain = true;         // the name (and its section's) is UTF-8 as it stands
    int section = -1;          // the index of the section line above it, -1 before any
    int open = 0;              // Open flags for a line that runs to the end of the file
};

// The lines of a file's bytes.
std::vector<IniLine> iniLines(QByteArrayView data);

}  // namespace hoshi

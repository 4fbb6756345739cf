// The settings file's text: the INI dialect that Qt writes on Linux, read as plain text only
// (a typed value such as "@Variant(...)" is never decoded). The program's own keys are written
// as Qt writes them, so files of earlier versions read and look the same; every other byte of a
// file, in whatever encoding, is written back as it stood.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>
#include <map>

namespace hoshi {

struct IniValue {
    QString text;        // what a read gives: the value as plain text
    QByteArray encoded;  // what follows "key=" when the program writes the text; empty when read
};

// Every key of a file under its full name, "section/key" ("key" alone in [General]), ordered
// as Qt orders them: by their UTF-16 text.
using IniEntries = std::map<QString, IniValue>;

// The keys of a file's bytes, as Qt reads them: sections in the order of their names, [General]
// first, and within a section later lines over earlier ones, so that of two lines with the same
// key the one read last wins. Damaged lines are skipped and the rest is read.
IniEntries parseIni(QByteArrayView data);

// What a save makes of a file's bytes.
struct IniSave {
    QByteArray text;        // the new bytes
    bool gone = false;      // lines of the old bytes had to go to keep the text within the limit
    bool readsBack = true;  // every key written reads back from the text as its line alone would
};

// The file's bytes `data` with the keys of `written` set to their texts, every other byte as it
// stood: each key written takes the line that the reader takes it from, written as Qt writes it,
// and lines of its own elsewhere go; a new key goes where Qt would put it in a file of Qt's own
// form, and a new section likewise. Where the text would be longer than `limit`, other lines go
// to keep it within: comments and keys that `mayGo` allows, the longest first, and no more of
// them than it takes, with the header of a section whose keys all went. The text is longer than
// `limit` only when what is left makes it so.
IniSave spliceIni(QByteArrayView data, const IniEntries& written, qsizetype limit,
                  const std::function<bool(const QString& key)>& mayGo);

// A text that the program stores, as it is read back and written.
IniValue iniValueOf(const QString& text);

}  // namespace hoshi

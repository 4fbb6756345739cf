// The settings file's text: the INI dialect that Qt writes on Linux, read as plain text only
// (a typed value such as "@Variant(...)" is never decoded) and written back byte for byte as Qt
// writes it, so files of earlier versions and of users read and look the same.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>
#include <map>

namespace hoshi {

struct IniValue {
    QString text;        // what a read gives: the value as plain text
    QByteArray encoded;  // what follows "key=" when the file is written
};

// Every key of a file under its full name, "section/key" ("key" alone in [General]), ordered
// as Qt orders them: by their UTF-16 text.
using IniEntries = std::map<QString, IniValue>;

// The keys of a file's bytes, as Qt reads them: sections in the order of their names, [General]
// first, and within a section later lines over earlier ones, so that of two lines with the same
// key the one read last wins. Damaged lines are skipped and the rest is read.
IniEntries parseIni(QByteArrayView data);

// The file's bytes: sections in the order of their names, keys in the order of theirs.
QByteArray formatIni(const IniEntries& entries);

// The file's bytes, at most `limit` of them where that can be had by taking keys out of
// `entries`: only keys that `mayDrop` allows go, the longest lines first, and no more of them
// than it takes. The text is longer than `limit` only when the keys left make it so.
QByteArray formatIniWithin(IniEntries& entries, qsizetype limit,
                           const std::function<bool(const QString& key)>& mayDrop);

// A text that the program stores, as it is read back and written.
IniValue iniValueOf(const QString& text);

}  // namespace hoshi

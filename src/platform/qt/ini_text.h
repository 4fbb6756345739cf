// The settings file's text: the INI dialect that Qt writes on Linux, read as plain text only
// (a typed value such as "@Variant(...)" is never decoded) and written back byte for byte as Qt
// writes it, so files of earlier versions and of users read and look the same.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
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

// A text that the program stores, as it is read back and written.
IniValue iniValueOf(const QString& text);

}  // namespace hoshi

// Reading the INI text of the settings file. The grammar is the one Qt's INI format
// has on Linux: "[section]" lines, "key=value" lines, ';' comments, %XX and %UXXXX escapes in
// names, quoted values with C-like escapes, and unquoted commas making a list.
#include "platform/qt/ini_text.h"

#include <QStringDecoder>
#include <QStringList>
#include <algorithm>
#include <utility>
#include <vector>

#include "platform/qt/ini_escapes.h"

namespace hoshi {

bool iniNameIs(QByteArrayView a, const char* b) {
    return a.compare(QByteArrayView(b), Qt::CaseInsensitive) == 0;
}

int iniHexValue(char16_t c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isLineEnd(char c) {
    return c == '\n' || c == '\r';
}

int octValue(char c) {
    return c >= '0' && c <= '7' ? c - '0' : -1;
}

// One logical line from `pos` on: the blanks and line ends before it and whole comment lines
// are skipped, a quoted part runs over line ends, an unquoted ';' ends the line. `equals` is the
// offset of the first unquoted '=' in the data, or -1. False when nothing is left.
bool nextLine(QByteArrayView d, qsizetype& pos, qsizetype& start, qsizetype& length,
              qsizetype& equals) {
    const qsizetype n = d.size();
    equals = -1;
    start = pos;
    while (start < n && isBlank(d[start])) ++start;
    bool quoted = false;
    qsizetype i = start;
    while (i < n) {
        const char c = d[i++];
        if (c == '=') {
            if (!quoted && equals == -1) equals = i - 1;
        } else if (isLineEnd(c)) {
            if (i == start + 1) {
                ++start;
            } else if (!quoted) {
                --i;
                break;
            }
        } else if (c == '\\') {
            // The escaped character is the value's business; a CR LF or LF CR after the
            // backslash is one line end.
            if (i < n) {
                const char next = d[i++];
                if (i < n && isLineEnd(next) && isLineEnd(d[i]) && d[i] != next) ++i;
            }
        } else if (c == '"') {
            quoted = !quoted;
        } else if (c == ';') {
            if (i == start + 1) {
                while (i < n && !isLineEnd(d[i])) ++i;
                while (i < n && isBlank(d[i])) ++i;
                start = i;
            } else if (!quoted) {
                --i;
                break;
            }
        }
    }
    pos = i;
    length = i - start;
    return length > 0;
}

// A section or key name: '\' stands for '/', %XX and %UXXXX for the character of that code.
QString unescapeName(QByteArrayView raw) {
    const QString s = QString::fromUtf8(raw);
    QString out;
    out.reserve(s.size());
    qsizetype i = 0;
    while (i < s.size()) {
        const QChar c = s[i];
        if (c == u'\\') {
            out += u'/';
            ++i;
            continue;
        }
        if (c != u'%' || i + 1 == s.size()) {
            out += c;
            ++i;
            continue;
        }
        const bool wide = s[i + 1] == u'U';
        const qsizetype first = i + (wide ? 2 : 1);
        const int digits = wide ? 4 : 2;
        char16_t code = 0;
        bool ok = first + digits <= s.size();
        for (int k = 0; ok && k < digits; ++k) {
            const int h = iniHexValue(s[first + k].unicode());
            ok = h >= 0;
            code = static_cast<char16_t>(code * 16 + h);
        }
        if (!ok) {
            out += u'%';
            ++i;
            continue;
        }
        out += QChar(code);
        i = first + digits;
    }
    return out;
}

void chopTrailingBlanks(QString& s, qsizetype limit) {
    qsizetype n = s.size();
    while (n > limit && (s[n - 1] == u' ' || s[n - 1] == u'\t')) --n;
    s.truncate(n);
}

// A value's text: blanks around it go, quotes keep them, backslash escapes stand for their
// characters, and an unquoted comma splits the value into a list. True for a list.
bool unescapeValue(QByteArrayView raw, QString& text, QStringList& list) {
    const qsizetype n = raw.size();
    qsizetype i = 0;
    bool isList = false, inQuotes = false, quotedPart = false;
    auto skipBlanks = [&] {
        while (i < n && (raw[i] == ' ' || raw[i] == '\t')) ++i;
    };
    // Characters up to `keep` are never chopped as trailing blanks: they came from escapes or
    // quotes.
    qsizetype keep = 0;
    auto add = [&](char16_t c) {
        text += QChar(c);
        keep = text.size();
    };
    // One decoder for the whole value: a character cut by an escape or a quote is carried over,
    // and an unfinished one at the end is dropped.
    QStringDecoder utf8(QStringDecoder::Utf8);
    skipBlanks();
    while (i < n) {
        const char c = raw[i];
        if (c == '\\') {
            if (++i >= n) goto done;
            const char e = raw[i++];
            static constexpr char kFrom[] = "abfnrtv\"?'\\";
            static constexpr char kTo[] = "\a\b\f\n\r\t\v\"?'\\";
            bool simple = false;
            for (int k = 0; kFrom[k] != '\0'; ++k) {
                if (e == kFrom[k]) {
                    add(static_cast<unsigned char>(kTo[k]));
                    simple = true;
                    break;
                }
            }
            if (simple) continue;
            if (e == 'x') {
                if (i >= n) goto done;
                if (iniHexValue(static_cast<unsigned char>(raw[i])) >= 0) {
                    char16_t code = 0;
                    while (i < n && iniHexValue(static_cast<unsigned char>(raw[i])) >= 0)
                        code = static_cast<char16_t>(
                            (code << 4) + iniHexValue(static_cast<unsigned char>(raw[i++])));
                    add(code);
                    if (i >= n) goto done;
                    continue;
                }
            } else if (octValue(e) >= 0) {
                char16_t code = static_cast<char16_t>(octValue(e));
                while (i < n && octValue(raw[i]) >= 0)
                    code = static_cast<char16_t>((code << 3) + octValue(raw[i++]));
                add(code);
                if (i >= n) goto done;
                continue;
            } else if (isLineEnd(e)) {
                // A line continued after a backslash.
                if (i < n && isLineEnd(raw[i]) && raw[i] != e) ++i;
            }
            // Any other escaped character is dropped.
            keep = text.size();
        } else if (c == '"') {
            ++i;
            quotedPart = true;
            inQuotes = !inQuotes;
            if (!inQuotes) {
                skipBlanks();
                keep = text.size();
            }
        } else if (c == ',' && !inQuotes) {
            if (!quotedPart) chopTrailingBlanks(text, keep);
            if (!isList) {
                isList = true;
                list.clear();
            }
            list.append(text);
            text.clear();
            quotedPart = false;
            ++i;
            skipBlanks();
            keep = 0;
        } else {
            qsizetype j = i + 1;
            while (j < n && raw[j] != '\\' && raw[j] != '"' && raw[j] != ',') ++j;
            text += utf8(raw.sliced(i, j - i));
            i = j;
        }
    }
    if (!quotedPart) chopTrailingBlanks(text, keep);
done:
    if (isList) list.append(text);
    return isList;
}

// Values that Qt would turn into another type than a text when it reads them.
bool isTypedForm(const QString& s) {
    if (s == QLatin1StringView("@Invalid()")) return true;
    if (!s.endsWith(u')')) return false;
    for (const char* prefix :
         {"@ByteArray(", "@String(", "@Variant(", "@DateTime(", "@Rect(", "@Size(", "@Point("}) {
        if (s.startsWith(QLatin1StringView(prefix))) return true;
    }
    return false;
}

bool isTypedElement(const QString& s) {
    return s.startsWith(u'@') && !s.startsWith(QLatin1StringView("@@"));
}

QString withoutDoubledAt(const QString& s) {
    return s.startsWith(QLatin1StringView("@@")) ? s.mid(1) : s;
}

IniValue valueOf(QByteArrayView raw) {
    QString text;
    QStringList list;
    IniValue v;
    if (unescapeValue(raw, text, list)) {
        bool typed = false;
        QStringList plain;
        for (const QString& item : list) {
            typed = typed || isTypedElement(item);
            plain << withoutDoubledAt(item);
        }
        v.text = plain.join(QLatin1StringView(", "));
        v.encoded = typed ? raw.trimmed().toByteArray() : encodedIniList(plain);
    } else if (text.startsWith(u'@') && !text.startsWith(QLatin1StringView("@@")) &&
               isTypedForm(text)) {
        // Read as the plain text it is; written back as it stood.
        v.text = text;
        v.encoded = raw.trimmed().toByteArray();
    } else {
        v = iniValueOf(withoutDoubledAt(text));
    }
    return v;
}

}  // namespace

IniEntries parseIni(QByteArrayView data) {
    if (data.startsWith("\xef\xbb\xbf")) data = data.sliced(3);
    // Qt reads a file in two passes: it first gathers the lines of each section, those of a
    // section that comes twice joined into one, and then reads the sections in the order of
    // their names, [General] first. A key that two sections both name ("F1/Top" in [General],
    // "Top" in [F1]) thus takes the value of the section read last, wherever its lines stand.
    std::map<QString, QByteArray> sections;
    QString prefix;
    qsizetype pos = 0, start = 0, length = 0, equals = -1, sectionStart = 0;
    auto endSection = [&](qsizetype end) {
        QByteArray& lines = sections[prefix];
        if (!lines.isEmpty()) lines += '\n';
        lines += data.sliced(sectionStart, end - sectionStart);
    };
    while (nextLine(data, pos, start, length, equals)) {
        const QByteArrayView line = data.sliced(start, length);
        if (!line.startsWith('[')) continue;
        endSection(start);
        qsizetype close = line.indexOf(']');
        if (close < 0) close = line.size();
        const QByteArrayView name = line.sliced(1, close - 1).trimmed();
        if (iniNameIs(name, "general")) {
            prefix.clear();
        } else if (iniNameIs(name, "%general")) {
            prefix = QString::fromLatin1(name.sliced(1)) + u'/';
        } else {
            prefix = unescapeName(name) + u'/';
        }
        sectionStart = pos;
    }
    endSection(data.size());

    IniEntries entries;
    for (const auto& [sectionPrefix, lines] : sections) {
        pos = 0;
        while (nextLine(lines, pos, start, length, equals)) {
            if (equals < 0) continue;
            const QByteArrayView line = QByteArrayView(lines).sliced(start, length);
            const qsizetype at = equals - start;
            entries[sectionPrefix + unescapeName(line.first(at).trimmed())] =
                valueOf(line.sliced(at + 1));
        }
    }
    return entries;
}

}  // namespace hoshi

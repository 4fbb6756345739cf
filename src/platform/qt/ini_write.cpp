// Writing the INI text of the settings file, escaped as Qt escapes it, and held within the size
// that the reader takes.
#include "platform/qt/ini_text.h"

#include <algorithm>
#include <vector>

#include "platform/qt/ini_escapes.h"

namespace hoshi {

namespace {

// How a text is marked so that it does not read back as a typed value.
QString markedText(const QString& s) {
    if (s.contains(QChar(u'\0'))) return QLatin1StringView("@String(") + s + u')';
    if (s.startsWith(u'@')) return u'@' + s;
    return s;
}

void appendHex(QByteArray& out, char16_t c) {
    out += "\\x";
    out += QByteArray::number(c, 16);
}

void appendEscapedText(QByteArray& out, const QString& s) {
    const qsizetype start = out.size();
    // Texts in the form of raw data keep every character above 0x7E as an escape.
    const bool utf8 = !(s.startsWith(QLatin1StringView("@ByteArray(")) ||
                        s.startsWith(QLatin1StringView("@Variant(")) ||
                        s.startsWith(QLatin1StringView("@DateTime(")));
    bool needsQuotes = false;
    // After a numeric escape a hex digit would be read as part of it, so it is escaped too.
    bool afterNumber = false;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        if (c == ';' || c == ',' || c == '=') needsQuotes = true;
        if (afterNumber && iniHexValue(c) >= 0) {
            appendHex(out, c);
            continue;
        }
        afterNumber = false;
        switch (c) {
            case '\0':
                out += "\\0";
                afterNumber = true;
                break;
            case '\a':
                out += "\\a";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\v':
                out += "\\v";
                break;
            case '"':
            case '\\':
                out += '\\';
                out += static_cast<char>(c);
                break;
            default:
                if (c <= 0x1F || (c >= 0x7F && !utf8)) {
                    appendHex(out, c);
                    afterNumber = true;
                } else if (!utf8 || c < 0x80) {
                    out += static_cast<char>(c);
                } else if (QChar::isHighSurrogate(c) && i + 1 < s.size() &&
                           s[i + 1].isLowSurrogate()) {
                    out += s.sliced(i, 2).toUtf8();
                    ++i;
                } else {
                    out += QString(QChar(c)).toUtf8();
                }
        }
    }
    if (needsQuotes || (out.size() > start && (out[start] == ' ' || out[out.size() - 1] == ' '))) {
        out.insert(start, '"');
        out += '"';
    }
}

}  // namespace

QByteArray encodedIniList(const QStringList& items) {
    if (items.isEmpty()) return "@Invalid()";
    QByteArray out;
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (i > 0) out += ", ";
        appendEscapedText(out, markedText(items[i]));
    }
    return out;
}

namespace {

QByteArray escapedName(const QString& name) {
    QByteArray out;
    for (const QChar qc : name) {
        const char16_t c = qc.unicode();
        if (c == '/') {
            out += '\\';
        } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                   c == '_' || c == '-' || c == '.') {
            out += static_cast<char>(c);
        } else if (c <= 0xFF) {
            out += '%';
            out += QByteArray::number(c, 16).toUpper().rightJustified(2, '0');
        } else {
            out += "%U";
            out += QByteArray::number(c, 16).toUpper().rightJustified(4, '0');
        }
    }
    return out;
}

}  // namespace

IniValue iniValueOf(const QString& text) {
    IniValue v;
    v.text = text;
    appendEscapedText(v.encoded, markedText(text));
    return v;
}

namespace {

QByteArray sectionHeader(const QString& name) {
    const QByteArray escaped = escapedName(name);
    if (escaped.isEmpty()) return "[General]";
    if (iniNameIs(escaped, "general")) return "[%General]";
    return '[' + escaped + ']';
}

// A full key as the file has it: its section ("" for [General]) and its name there.
std::pair<QString, QString> splitKey(const QString& full) {
    const qsizetype slash = full.indexOf(u'/');
    if (slash < 0) return {QString(), full};
    return {full.left(slash), full.mid(slash + 1)};
}

}  // namespace

QByteArray formatIni(const IniEntries& entries) {
    std::map<QString, std::map<QString, const IniValue*>> sections;
    for (const auto& [full, value] : entries) {
        const auto [section, key] = splitKey(full);
        sections[section][key] = &value;
    }
    QByteArray out;
    bool first = true;
    for (const auto& [name, keys] : sections) {
        if (!first) out += '\n';
        first = false;
        out += sectionHeader(name) + '\n';
        for (const auto& [key, value] : keys) out += escapedName(key) + '=' + value->encoded + '\n';
    }
    return out;
}

QByteArray formatIniWithin(IniEntries& entries, qsizetype limit,
                           const std::function<bool(const QString& key)>& mayDrop) {
    QByteArray text = formatIni(entries);
    if (text.size() <= limit) return text;
    // Each key's line and each section's header with the blank line before it, so that the
    // size can be followed exactly as keys go.
    std::map<QString, int> keysIn;
    struct Line {
        qsizetype size;
        QString key;
    };
    std::vector<Line> droppable;
    for (const auto& [full, value] : entries) {
        const auto [section, key] = splitKey(full);
        ++keysIn[section];
        if (mayDrop(full))
            droppable.push_back({escapedName(key).size() + 1 + value.encoded.size() + 1, full});
    }
    std::stable_sort(droppable.begin(), droppable.end(),
                     [](const Line& a, const Line& b) { return a.size > b.size; });
    qsizetype size = text.size();
    std::size_t sections = keysIn.size();
    for (const Line& line : droppable) {
        if (size <= limit) break;
        size -= line.size;
        const QString section = splitKey(line.key).first;
        if (--keysIn[section] == 0) {
            --sections;
            // The header goes with its last key, and one blank line between sections with it.
            size -= sectionHeader(section).size() + 1 + (sections > 0 ? 1 : 0);
        }
        entries.erase(line.key);
    }
    return formatIni(entries);
}

}  // namespace hoshi

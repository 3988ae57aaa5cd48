#include "report/DocxText.h"

#include "report/Error.h"

#include <QRegularExpression>
#include <algorithm>
#include <cstring>
#include <pugixml.hpp>
#include <vector>

namespace report {

namespace {

// The text nodes (w:t) of one paragraph, excluding those of paragraphs nested in it (text boxes).
void collectTexts(pugi::xml_node node, std::vector<pugi::xml_node>& out)
{
    for (pugi::xml_node child : node.children()) {
        const char* n = child.name();
        if (std::strcmp(n, "w:p") == 0) continue;
        if (std::strcmp(n, "w:t") == 0) out.push_back(child);
        else collectTexts(child, out);
    }
}

// Marks a line break of a value inside a piece's text until the piece is stored; XML 1.0 cannot
// hold this character, so it never comes from the template and is stripped from every value.
constexpr QChar kBreak(0x0001);

bool allowedInXml(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// A value as the document takes it: characters XML 1.0 forbids (control characters such as the
// vertical tab) are dropped, a stray surrogate becomes U+FFFD, and each line break (CR LF, LF or
// CR) becomes a break mark.
QString documentValue(const QString& value)
{
    QString out;
    out.reserve(value.size());
    const QList<uint> codes = value.toUcs4();
    for (qsizetype i = 0; i < codes.size(); ++i) {
        const char32_t c = codes[i];
        if (c == 0xD || c == 0xA) {
            if (c == 0xD && i + 1 < codes.size() && codes[i + 1] == 0xA) ++i;
            out += kBreak;
        } else if (allowedInXml(c)) {
            out += QString::fromUcs4(&c, 1);
        }
    }
    return out;
}

struct Piece {
    pugi::xml_node node;
    QString text;
    int start; // offset in the paragraph's text
};

// Replaces `length` characters at `pos` of the paragraph text with `value`, editing the runs.
void replaceAt(std::vector<Piece>& pieces, int pos, int length, const QString& value)
{
    const int end = pos + length;
    bool first = true;
    for (Piece& p : pieces) {
        const int pEnd = p.start + int(p.text.size());
        if (pEnd <= pos || p.start >= end) continue;
        const int a = std::max(pos, p.start) - p.start;
        const int b = std::min(end, pEnd) - p.start;
        if (first) {
            p.text = p.text.left(a) + value + p.text.mid(b);
            first = false;
        } else {
            p.text = p.text.mid(b);
        }
    }
}

void setText(pugi::xml_node t, const QString& text)
{
    t.text().set(text.toUtf8().constData());
    pugi::xml_attribute space = t.attribute("xml:space");
    if (!space) space = t.append_attribute("xml:space");
    space.set_value("preserve"); // keep the spaces the values bring
}

// Writes a piece back; a value's line breaks become <w:br/> between texts of the same run, so the
// lines keep the run's formatting.
void store(Piece& p)
{
    const QStringList lines = p.text.split(kBreak);
    setText(p.node, lines.first());
    pugi::xml_node after = p.node;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        after = p.node.parent().insert_child_after("w:br", after);
        after = p.node.parent().insert_child_after("w:t", after);
        setText(after, lines[i]);
    }
}

void fillParagraph(pugi::xml_node para, const std::vector<QString>& keys, const QMap<QString, QString>& values,
                   QSet<QString>& missing)
{
    std::vector<pugi::xml_node> nodes;
    collectTexts(para, nodes);
    if (nodes.empty()) return;
    std::vector<Piece> pieces;
    QString text;
    for (pugi::xml_node n : nodes) {
        pieces.push_back({n, QString::fromUtf8(n.text().get()), int(text.size())});
        text += pieces.back().text;
    }
    const QString original = text;
    // Left to right, the longest placeholder that starts at each position.
    for (int i = 0; i < text.size();) {
        const QString* hit = nullptr;
        for (const QString& k : keys)
            if (QStringView(text).mid(i).startsWith(k)) { hit = &k; break; }
        if (!hit) { ++i; continue; }
        const QString value = documentValue(values[*hit]);
        replaceAt(pieces, i, int(hit->size()), value);
        text.replace(i, hit->size(), value);
        int offset = 0;
        for (Piece& p : pieces) { p.start = offset; offset += int(p.text.size()); }
        i += int(value.size());
    }
    if (text != original)
        for (Piece& p : pieces) store(p);

    static const QRegularExpression placeholder(
        QStringLiteral(R"(\{[A-Za-z_][A-Za-z0-9_]*\}|(?<![\w.@])@[A-Za-z][A-Za-z0-9_]*)"));
    for (auto it = placeholder.globalMatch(text); it.hasNext();) missing.insert(it.next().captured());
}

struct Writer : pugi::xml_writer {
    QByteArray out;
    void write(const void* data, size_t size) override { out.append(static_cast<const char*>(data), qsizetype(size)); }
};

} // namespace

QByteArray fillPart(const QByteArray& xml, const QMap<QString, QString>& values, QSet<QString>& missing)
{
    pugi::xml_document doc;
    if (!doc.load_buffer(xml.constData(), size_t(xml.size()), pugi::parse_default | pugi::parse_ws_pcdata))
        throw Error(QStringLiteral("O modelo de documento está danificado."));
    std::vector<QString> keys;
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        if (!it.key().isEmpty()) keys.push_back(it.key());
    std::stable_sort(keys.begin(), keys.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    for (pugi::xpath_node p : doc.select_nodes("//w:p")) fillParagraph(p.node(), keys, values, missing);
    Writer w;
    doc.save(w, "", pugi::format_raw, pugi::encoding_utf8);
    return w.out;
}

} // namespace report

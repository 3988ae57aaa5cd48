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

void store(Piece& p)
{
    p.node.text().set(p.text.toUtf8().constData());
    pugi::xml_attribute space = p.node.attribute("xml:space");
    if (!space) space = p.node.append_attribute("xml:space");
    space.set_value("preserve"); // keep the spaces the values bring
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
        const QString& value = values[*hit];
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

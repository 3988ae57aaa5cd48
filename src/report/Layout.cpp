/*
 * Flows rows through the bands of a ReportDef onto pages, producing a Document of positioned
 * operations. Paginator keeps a vertical cursor y_ in mm, the top of the page footer in
 * footerTop_, the Totals accumulators and, for each page, the indexes of texts holding page
 * tokens. For each row, run compares group keys with the previous row, prints the footers of ended
 * groups and the headers of new ones, then the detail band. place moves a band to a new page when
 * it does not fit and splits it only between text lines. After the last row come the summary and
 * the final page footer, and then {page}/{pages} are resolved.
 */
#include "report/Layout.h"

#include "report/Error.h"
#include "report/Frame.h"

#include <cmath>

namespace report {

QSizeF PageSetup::pageMm() const
{
    QSizeF s = size.size(QPageSize::Millimeter);
    // Landscape swaps the paper's width and height.
    if (orientation == QPageLayout::Landscape) s.transpose();
    return s;
}

namespace {

// A line moves by its two end points; every other op moves by its rectangle.
void shift(Op& op, double dx, double dy)
{
    std::visit([&](auto& o) {
        using T = std::decay_t<decltype(o)>;
        if constexpr (std::is_same_v<T, LineOp>) {
            o.from += QPointF(dx, dy);
            o.to += QPointF(dx, dy);
        } else {
            o.rect.translate(dx, dy);
        }
    }, op);
}

// The op's highest y, used to decide which side of a cut it falls on.
double top(const Op& op)
{
    return std::visit([](const auto& o) -> double {
        using T = std::decay_t<decltype(o)>;
        if constexpr (std::is_same_v<T, LineOp>) return std::min(o.from.y(), o.to.y());
        else return o.rect.top();
    }, op);
}

// Where to cut a frame taller than `room`: the highest cut at or above `room` that runs between
// text lines, never through one.
double cutPosition(const Frame& f, double room)
{
    double cut = room;
    // The loop repeats because raising the cut to one text's top can land it inside another text.
    // It stops when no text straddles the cut; e.g. room 20 with a text line spanning 18–22 gives
    // a cut at 18.
    for (bool moved = true; moved;) {
        moved = false;
        for (const Op& op : f.ops)
            if (const TextOp* t = std::get_if<TextOp>(&op))
                if (t->rect.top() < cut - 1e-6 && t->rect.bottom() > cut + 1e-6) {
                    cut = t->rect.top();
                    moved = true;
                }
    }
    return cut;
}

class Paginator {
public:
    Paginator(const ReportDef& def) : def_(def), totals_(int(def.groups.size()))
    {
        doc_.title = def.title;
        doc_.page = def.page;
        const QSizeF mm = def.page.pageMm();
        // The body ends where the page footer begins; e.g. A4 portrait 297 mm with a 12 mm bottom
        // margin and a 6 mm footer gives 279.
        footerTop_ = mm.height() - def.page.bottom - def.pageFooter.height;
        if (footerTop_ - def.page.top < 5)
            throw Error(QStringLiteral("A página do relatório não tem espaço para o conteúdo."));
    }

    Document run(RowSource& rows)
    {
        Row row, previous;
        bool first = true;
        // Group keys of the previous row, one per level.
        std::vector<QString> keys(def_.groups.size());
        while (rows.next(row)) {
            std::vector<QString> now(def_.groups.size());
            for (size_t g = 0; g < def_.groups.size(); ++g) now[g] = groupKey(def_.groups[g], row);
            // breakLevel is the outermost level whose key changed. It equals the group count when
            // nothing changed, so no group footer or header prints; the first row opens every
            // level.
            size_t breakLevel = def_.groups.size();
            if (first) breakLevel = 0;
            else
                for (size_t g = 0; g < def_.groups.size(); ++g)
                    if (now[g] != keys[g]) { breakLevel = g; break; }
            // The first page opens only when the first row arrives, so its header bands are
            // evaluated against that row.
            if (first) openPage(row, true);
            if (!first) footers(breakLevel, previous);
            headers(breakLevel, row, first);
            keys = now;
            // The row enters the totals before its detail band is built, so sums and counts in the
            // detail include it.
            totals_.add(row);
            place(def_.detail, row, 0, true);
            previous = row;
            first = false;
        }
        // With no rows one page still opens, using an empty row as context; otherwise every open
        // group is closed with the last row as context.
        if (first) openPage(row, true);
        else footers(0, previous);
        place(def_.summary, previous);
        closePage(previous);
        resolvePageNumbers();
        return std::move(doc_);
    }

private:
    static QString groupKey(const Group& g, const Row& row)
    {
        return g.key ? g.key(row) : row.value(g.column).toString();
    }

    void footers(size_t fromLevel, const Row& context)
    {
        // Footers print innermost first, down to the level that changed; resetGroup is then called
        // with that level.
        for (size_t g = def_.groups.size(); g-- > fromLevel;) place(def_.groups[g].footer, context);
        totals_.resetGroup(int(fromLevel));
    }

    void headers(size_t fromLevel, const Row& row, bool first)
    {
        for (size_t g = fromLevel; g < def_.groups.size(); ++g) {
            const Group& grp = def_.groups[g];
            // The page break a group asks for happens only when the body already holds something,
            // so this break never leaves a page with an empty body.
            if (grp.newPage && !first && bodyUsed_) {
                closePage(row);
                openPage(row, false);
            }
            // Keep a group header with the first row under it.
            double need = 0;
            // need sums the heights of this header and every inner header. keepWith is need minus
            // this header plus one detail, so this header moves on unless the inner headers and
            // the first row fit after it; e.g. headers of 8 and 6 mm and a 5 mm detail give
            // keepWith 11 for the outer header.
            for (size_t h = g; h < def_.groups.size(); ++h) need += def_.groups[h].header.height;
            place(grp.header, row, need - grp.header.height + def_.detail.height);
        }
    }

    void openPage(const Row& context, bool first)
    {
        doc_.pages.emplace_back();
        tokens_.emplace_back();
        totals_.resetPage();
        y_ = def_.page.top;
        put(buildFrame(def_.pageHeader, context, totals_));
        if (first) put(buildFrame(def_.reportTitle, context, totals_));
        put(buildFrame(def_.columnTitles, context, totals_));
        bodyUsed_ = false;
    }

    void closePage(const Row& context)
    {
        // The page footer always goes at footerTop_, wherever the cursor stands.
        y_ = footerTop_;
        put(buildFrame(def_.pageFooter, context, totals_));
    }

    // Places a band at the cursor, after a page break when it (plus `keepWith` mm that must follow
    // it) does not fit; splits it between lines only when it is taller than an empty page.
    // A detail row counts in the page totals of the page it lands on.
    void place(const Band& band, const Row& row, double keepWith = 0, bool detail = false)
    {
        // An absent detail band still counts its row in the page totals.
        if (band.empty()) {
            if (detail) totals_.addPage(row);
            return;
        }
        Frame f = buildFrame(band, row, totals_);
        // The band moves to a new page only when the page already holds body content; on an empty
        // body it is split below instead.
        if (y_ + f.height + keepWith > footerTop_ + 1e-6 && bodyUsed_) {
            closePage(row);
            openPage(row, false);
        }
        // The row enters the page totals only after a possible page break, so it counts on the
        // page where it lands; the frame is then rebuilt so page sums inside it include the row.
        if (detail) {
            totals_.addPage(row);
            f = buildFrame(band, row, totals_);
        }
        while (y_ + f.height > footerTop_ + 1e-6) {
            double cut = cutPosition(f, footerTop_ - y_);
            // A cut at 0 means the first text line itself does not fit. With body content the band
            // starts over on a fresh page; on an empty body it is printed past the footer line.
            if (cut <= 1e-6) {
                if (bodyUsed_) { closePage(row); openPage(row, false); continue; }
                break; // a single line taller than the page: print it anyway
            }
            Frame rest;
            Frame here;
            for (size_t i = 0; i < f.ops.size(); ++i) {
                // Ops starting above the cut stay on this page, so a line or box crossing the cut
                // stays whole; the rest move to the next page, shifted up by the cut.
                Frame& to = top(f.ops[i]) < cut - 1e-6 ? here : rest;
                to.ops.push_back(f.ops[i]);
                to.pageTokens.push_back(f.pageTokens[i]);
            }
            here.height = cut;
            for (Op& op : rest.ops) shift(op, 0, -cut);
            rest.height = f.height - cut;
            put(here);
            closePage(row);
            openPage(row, false);
            f = std::move(rest);
        }
        put(f);
        bodyUsed_ = true;
    }

    // Translates the frame by the left margin and the cursor, records where token-holding texts
    // land in the page's op list, then advances the cursor by the frame height.
    void put(const Frame& f)
    {
        Page& page = doc_.pages.back();
        for (size_t i = 0; i < f.ops.size(); ++i) {
            Op op = f.ops[i];
            shift(op, def_.page.left, y_);
            page.ops.push_back(std::move(op));
            if (f.pageTokens[i]) tokens_.back().push_back(page.ops.size() - 1);
        }
        y_ += f.height;
    }

    // Runs after every page exists, so {pages} gets the final count; {page} is numbered from 1.
    void resolvePageNumbers()
    {
        const QString total = QString::number(doc_.pages.size());
        for (size_t p = 0; p < doc_.pages.size(); ++p)
            for (size_t i : tokens_[p])
                if (TextOp* t = std::get_if<TextOp>(&doc_.pages[p].ops[i]))
                    t->text.replace(QLatin1String("{page}"), QString::number(p + 1))
                        .replace(QLatin1String("{pages}"), total);
    }

    const ReportDef& def_;
    Totals totals_;
    Document doc_;
    std::vector<std::vector<size_t>> tokens_;
    double footerTop_ = 0;
    double y_ = 0;
    bool bodyUsed_ = false;
};

} // namespace

Document layout(const ReportDef& def, RowSource& rows)
{
    return Paginator(def).run(rows);
}

} // namespace report

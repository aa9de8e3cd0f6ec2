/*
 * Lays out runs of text within a proposed size and keeps the result as lines and glyph runs in
 * points. TextLayout::make looks in a shared cache and otherwise calls build, which joins the runs
 * into one text with segments, then wraps it, shrinks it if allowed, and finally cuts it with "…".
 * Breaking happens at a fixed large pixel size; a GlyphCollector then brings the glyphs down to
 * points. Finished data is shared as const between the cache and the layouts handed out, so
 * drawing and outlining only read it.
 */
#include "Text/TextLayout.h"

#include "Text/FontSubstitution.h"

#include <QFontMetricsF>
#include <QHashFunctions>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <mutex>
#include <unordered_map>

namespace views {

// The finished layout, in points relative to its top left corner. The defaults describe empty
// text: no size, no lines, no glyphs.
struct TextLayout::Data {
    QSizeF size{0, 0};
    double firstBaseline = 0;
    double lastBaseline = 0;
    double scale = 1;
    bool truncated = false;
    std::vector<Line> lines;
    std::vector<Glyphs> glyphs;
};

namespace {

// Qt's font engines work in whole pixels, so text is shaped and broken at this many pixels per point
// and brought back to points afterwards; fractional sizes then stay exact to a thirty-second of a point.
constexpr double kRef = 32;
// Room for rounding when a width is compared with the width it was laid out in (reference pixels).
constexpr double kSlack = 0.05;
// Takes the place of an infinite width, since a line needs a finite one. In points it is 8,000,000
// / 32 = 250,000.
constexpr double kUnbounded = 8.0e6;
const QChar kEllipsis(0x2026);

// Accepts ASCII digits only, because the result is used as an index from '0' into ten widths;
// QChar::isDigit would let digits of other scripts through.
bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// A stretch of the text in one font and colour; a digit of a font with monospaced digits stands alone
// so that it can be given the common figure width.
struct Segment {
    int start = 0;
    int length = 0;
    QFont font;
    std::optional<QColor> color;
    double letterSpacing = 0;  // reference pixels after each glyph
    double digitShift = 0;     // reference pixels that centre a digit in its figure cell
};

// The runs joined into one text. The segments are in text order, do not overlap and leave no gap;
// their offsets count UTF-16 units in this text.
struct Prepared {
    QString text;
    QFont baseFont;
    std::vector<Segment> segments;
};

// Stays all zero when the font cannot be measured. The slack of a digit is then zero too, and
// digits keep their natural widths.
struct DigitAdvances {
    double widths[10] = {};
    double figure = 0;
};

DigitAdvances digitAdvances(const QFont& font)
{
    DigitAdvances out;
    const QRawFont raw = QRawFont::fromFont(font);
    if (!raw.isValid()) return out;
    const QList<quint32> glyphs = raw.glyphIndexesForString(QStringLiteral("0123456789"));
    if (glyphs.size() != 10) return out;
    // Design metrics match the option set in Breaker::lay, so the widths measured here agree with
    // those the lines are broken with.
    const QList<QPointF> advances = raw.advancesForGlyphIndexes(glyphs, QRawFont::UseDesignMetrics);
    for (int i = 0; i < 10; ++i) {
        out.widths[i] = advances[i].x();
        out.figure = std::max(out.figure, out.widths[i]);
    }
    return out;
}

QString normalised(const QString& text, bool uppercased)
{
    // Upper-casing can change the length ("ß" becomes "SS"), so it has to happen before prepare
    // takes offsets from the text.
    QString t = uppercased ? text.toUpper() : text;
    // Without this step "\r\n" would turn into two separators and leave an empty line between
    // paragraphs.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for (QChar& c : t) {
        if (c == u'\n' || c == u'\r') c = QChar::LineSeparator;
    }
    return t;
}

Prepared prepare(const std::vector<TextRun>& runs, const TextParams& params)
{
    Prepared p;
    p.baseFont = params.font.toQFont(kRef);
    const double tracking = params.tracking * kRef;
    for (const TextRun& run : runs) {
        const QString text = normalised(run.text, params.uppercased);
        if (text.isEmpty()) continue;
        const Font& font = run.font ? *run.font : params.font;
        const QFont qfont = font.toQFont(kRef);
        const int base = int(p.text.size());
        p.text += text;
        auto plain = [&](int start, int length) {
            if (length > 0) p.segments.push_back({base + start, length, qfont, run.color, tracking, 0});
        };
        if (!font.hasMonospacedDigits()) {
            plain(0, int(text.size()));
            continue;
        }
        // Qt cannot switch on tabular figures, so each digit gets the widest digit's advance instead.
        const DigitAdvances digits = digitAdvances(qfont);
        // Start of the pending stretch without digits. For "a12b" the segments are "a", "1", "2"
        // and "b"; the empty stretch between the two digits is skipped by plain.
        int from = 0;
        for (int i = 0; i < text.size(); ++i) {
            if (!isDigit(text[i])) continue;
            plain(from, i - from);
            // With a widest digit of 20 pixels, a "1" of 14 has a slack of 6: its spacing grows by
            // 6 to fill the cell and its glyph moves right by 3 to sit in the middle.
            const double slack = digits.figure - digits.widths[text[i].unicode() - u'0'];
            p.segments.push_back({base + i, 1, qfont, run.color, tracking + slack, slack / 2});
            from = i + 1;
        }
        plain(from, int(text.size()) - from);
    }
    return p;
}

// Turns segments into Qt format ranges, shifted by the offset and clipped to the limit. Segments
// left empty are dropped, as is the zero-length one truncatedTail may use to carry a font.
QList<QTextLayout::FormatRange> formatsFor(const std::vector<Segment>& segments, int offset = 0, int limit = INT_MAX)
{
    QList<QTextLayout::FormatRange> formats;
    for (const Segment& s : segments) {
        const int start = std::max(s.start - offset, 0);
        const int end = std::min(s.start + s.length - offset, limit);
        if (end <= start) continue;
        QTextCharFormat f;
        f.setFont(s.font, QTextCharFormat::FontPropertiesAll);
        // Set after the font, because taking over all of its properties would overwrite the
        // spacing.
        f.setFontLetterSpacingType(QFont::AbsoluteSpacing);
        f.setFontLetterSpacing(s.letterSpacing);
        formats.append({start, end - start, f});
    }
    return formats;
}

struct LineGeometry {
    int start = 0;
    int length = 0;
    double width = 0;  // reference pixels, trailing spaces left out
    double ascent = 0;
    double descent = 0;
    double leading = 0;
    double height() const { return ascent + descent + std::max(0.0, leading); }
};

// One shaped paragraph that can be broken again at other widths.
class Breaker {
public:
    Breaker(const QString& text, const QFont& base, const QList<QTextLayout::FormatRange>& formats)
        : layout_(text, base)
    {
        layout_.setFormats(formats);
        // Keeps the layout information after endLayout, as the same text is broken again for each
        // trial scale and its glyphs are read afterwards.
        layout_.setCacheEnabled(true);
    }

    // Breaks into lines of the width; stops after maxLines lines.
    std::vector<LineGeometry> lay(double width, QTextOption::WrapMode mode, int maxLines = INT_MAX)
    {
        // Each call replaces the lines of the one before. Lines read through layout() belong to
        // the latest call.
        QTextOption option;
        option.setUseDesignMetrics(true);
        option.setWrapMode(mode);
        layout_.setTextOption(option);
        std::vector<LineGeometry> lines;
        layout_.beginLayout();
        while (int(lines.size()) < maxLines) {
            QTextLine line = layout_.createLine();
            if (!line.isValid()) break;
            line.setLineWidth(std::min(width, kUnbounded));
            // All lines sit at the origin, so glyph positions are relative to their own line;
            // build stacks the lines itself.
            line.setPosition(QPointF(0, 0));
            lines.push_back({line.textStart(), line.textLength(), line.naturalTextWidth(), line.ascent(),
                             line.descent(), line.leading()});
        }
        layout_.endLayout();
        return lines;
    }

    QTextLayout& layout() { return layout_; }

private:
    QTextLayout layout_;
};

// Holds references only, so the prepared text and the parameters must outlive it.
struct Request {
    const Prepared& prepared;
    const TextParams& params;
    double width;   // points, may be infinite
    double height;  // points, may be infinite
};

double referenceWidth(const Request& r, double scale)
{
    if (!std::isfinite(r.width)) return kUnbounded;
    return std::max(0.0, r.width) * kRef / scale;
}

// How many lines may show at a scale: the line limit, and no more than the height holds (at least one).
int allowedLines(const Request& r, const std::vector<LineGeometry>& lines, double scale)
{
    // A limit of zero or less still shows one line.
    int allowed = r.params.lineLimit ? std::max(1, *r.params.lineLimit) : INT_MAX;
    if (std::isfinite(r.height)) {
        double used = 0;
        int fitting = 0;
        for (const LineGeometry& line : lines) {
            used += line.height() * scale / kRef;
            // The hundredth of a point absorbs rounding. With lines of 16 points in a height of 40
            // the sums are 16, 32 and 48, so two lines fit.
            if (used > r.height + 0.01) break;
            ++fitting;
        }
        // Height limits the count only when some line did not fit. Otherwise the line limit alone
        // decides, which matters when the caller laid out only part of the text.
        if (fitting < int(lines.size())) allowed = std::min(allowed, std::max(1, fitting));
    }
    return allowed;
}

// Whole words on no more lines than allowed.
bool fits(Breaker& breaker, const Request& r, double scale)
{
    const double width = referenceWidth(r, scale);
    // One line beyond the limit is enough to prove that the text is too long, so the rest is not
    // broken on each trial.
    const int cap = r.params.lineLimit ? std::max(1, *r.params.lineLimit) + 1 : INT_MAX;
    const auto lines = breaker.lay(width, QTextOption::WordWrap, cap);
    if (int(lines.size()) > allowedLines(r, lines, scale)) return false;
    // Word wrapping leaves an overlong word whole, and its line then exceeds the width. This check
    // counts that as not fitting.
    return std::all_of(lines.begin(), lines.end(), [&](const LineGeometry& l) { return l.width <= width + kSlack; });
}

// Turns reference-pixel glyph runs into point-sized ones; scaled fonts are shared within one layout.
class GlyphCollector {
public:
    // The factor is scale / kRef, from reference pixels to points. The output vector is only
    // referenced and must outlive the collector.
    GlyphCollector(double factor, std::vector<TextLayout::Glyphs>& out) : factor_(factor), out_(out) {}

    void collect(const QTextLine& line, const std::vector<Segment>& segments, QPointF origin)
    {
        const int lineStart = line.textStart();
        const int lineEnd = lineStart + line.textLength();
        // Goes segment by segment, since colour and digit shift belong to the segment and a glyph
        // run does not carry them.
        for (const Segment& s : segments) {
            const int from = std::max(s.start, lineStart);
            const int to = std::min(s.start + s.length, lineEnd);
            if (to <= from) continue;
            for (const QGlyphRun& run : line.glyphRuns(from, to - from)) {
                if (run.glyphIndexes().isEmpty()) continue;
                QGlyphRun scaled(run);
                scaled.setRawFont(scaledFont(run.rawFont()));
                QList<QPointF> positions = run.positions();
                for (QPointF& p : positions) {
                    // The digit shift is in reference pixels and so is added before scaling, while
                    // the origin is already in points and is added after.
                    p = QPointF((p.x() + s.digitShift) * factor_, p.y() * factor_) + origin;
                }
                scaled.setPositions(positions);
                // The copied bounds are in reference pixels. With an empty rectangle Qt works them
                // out from the new font and positions.
                scaled.setBoundingRect(QRectF());
                out_.push_back({scaled, s.color});
            }
        }
    }

private:
    QRawFont scaledFont(const QRawFont& font)
    {
        for (const auto& [reference, scaled] : fonts_) {
            if (reference == font) return scaled;
        }
        QRawFont scaled(font);
        scaled.setPixelSize(font.pixelSize() * factor_);
        fonts_.emplace_back(font, scaled);
        return scaled;
    }

    double factor_;
    std::vector<TextLayout::Glyphs>& out_;
    std::vector<std::pair<QRawFont, QRawFont>> fonts_;
};

// The text from `start` to the end of its paragraph, cut so that it and "…" fit the width.
struct TailLine {
    QString text;
    std::vector<Segment> segments;
};

TailLine truncatedTail(const Prepared& p, int start, double width)
{
    // The tail ends at the next separator, so text of a following paragraph is not pulled up onto
    // the cut line.
    int end = int(p.text.indexOf(QChar::LineSeparator, start));
    if (end < 0) end = int(p.text.size());
    const QString tail = p.text.mid(start, end - start);
    std::vector<Segment> segments;
    for (const Segment& s : p.segments) {
        const int from = std::max(s.start, start);
        const int to = std::min(s.start + s.length, end);
        if (to <= from) continue;
        Segment clipped = s;
        clipped.start = from - start;
        clipped.length = to - from;
        segments.push_back(clipped);
    }
    if (segments.empty()) {
        // A paragraph with nothing left but the cut: "…" in the font that precedes it.
        for (const Segment& s : p.segments) {
            // Leaves the last segment that starts before the cut, or the very first one if there
            // is none. It relies on the text having at least one segment, which build ensures by
            // returning early on empty text.
            if (s.start < start || segments.empty()) segments.assign(1, s);
        }
        segments.front().start = 0;
        segments.front().length = 0;
        segments.front().digitShift = 0;
    }

    // Laid out as one unbroken line, so that cursorToX gives the width of the text up to each
    // possible cut.
    Breaker breaker(tail, p.baseFont, formatsFor(segments));
    breaker.lay(kUnbounded, QTextOption::NoWrap, 1);
    QTextLayout& layout = breaker.layout();
    const QTextLine line = layout.lineAt(0);

    // Finds the segment holding the character before position k. At k = 0 there is none, and the
    // first segment serves.
    auto segmentBefore = [&](int k) -> const Segment& {
        for (auto it = segments.rbegin(); it != segments.rend(); ++it) {
            if (it->start < k) return *it;
        }
        return segments.front();
    };
    auto ellipsisWidth = [&](int k) {
        const Segment& s = segmentBefore(k);
        return QFontMetricsF(s.font).horizontalAdvance(kEllipsis) + s.letterSpacing;
    };

    int keep = 0;
    // Tries the longest cut first, so the first that fits keeps the most text. If none fits, keep
    // stays 0 and only the mark is shown. The whole tail can fit when it is later paragraphs that
    // are hidden.
    for (int k = int(tail.size()); k > 0; --k) {
        // Skips positions inside a surrogate pair or a combined character, which a cut must not
        // split.
        if (!layout.isValidCursorPosition(k)) continue;
        // Spaces before the cut go too: "one two" cut after "one " becomes "one…".
        int trimmed = k;
        while (trimmed > 0 && tail[trimmed - 1].isSpace()) --trimmed;
        if (line.isValid() && line.cursorToX(trimmed) + ellipsisWidth(trimmed) <= width + kSlack) {
            keep = trimmed;
            break;
        }
    }

    TailLine out;
    out.text = tail.left(keep) + kEllipsis;
    for (const Segment& s : segments) {
        if (s.start >= keep) continue;
        Segment kept = s;
        kept.length = std::min(s.length, keep - s.start);
        out.segments.push_back(kept);
    }
    // The mark takes the font and colour of the last character kept, with no figure centring.
    Segment mark = segmentBefore(keep);
    mark.start = keep;
    mark.length = 1;
    mark.digitShift = 0;
    out.segments.push_back(mark);
    return out;
}

// Does the layout without the cache. Each stage works at a trial scale through referenceWidth, and
// only the last loop converts to points.
std::shared_ptr<const TextLayout::Data> build(const std::vector<TextRun>& runs, const TextParams& params, QSizeF proposal)
{
    auto data = std::make_shared<TextLayout::Data>();
    const Prepared prepared = prepare(runs, params);
    if (prepared.text.isEmpty()) return data;

    const Request request{prepared, params, proposal.width(), proposal.height()};
    Breaker breaker(prepared.text, prepared.baseFont, formatsFor(prepared.segments));

    // Wrap first; shrink only when wrapping within the limit is not enough; cut only below the factor.
    const double factor = std::clamp(std::isfinite(params.minimumScaleFactor) ? params.minimumScaleFactor : 1.0, 0.01, 1.0);
    double scale = 1;
    bool whole = fits(breaker, request, 1);
    if (!whole && factor < 1 && fits(breaker, request, factor)) {
        // From here on the text fits at lo and does not at hi; each step below keeps that true.
        double lo = factor, hi = 1;
        // One line of one paragraph shrinks in proportion to its width: start the search right there.
        const auto single = breaker.lay(kUnbounded, QTextOption::NoWrap, 2);
        if (single.size() == 1 && single.front().width > 0 && std::isfinite(request.width)) {
            const double guess = request.width * kRef / single.front().width;
            if (guess > lo && guess < hi && fits(breaker, request, guess)) lo = guess;
            if (guess * 1.001 > lo && guess * 1.001 < hi && !fits(breaker, request, guess * 1.001)) hi = guess * 1.001;
        }
        for (int i = 0; i < 16 && hi - lo > 1e-4; ++i) {
            const double mid = (lo + hi) / 2;
            (fits(breaker, request, mid) ? lo : hi) = mid;
        }
        // Takes lo rather than a midpoint, because only lo is known to fit.
        scale = lo;
        whole = true;
    } else if (!whole) {
        scale = factor;
    }

    // The trials left the breaker with lines for other widths, so it has to lay out once more at
    // the chosen scale. The loop that collects glyphs reads these lines.
    const double width = referenceWidth(request, scale);
    std::vector<LineGeometry> lines =
        breaker.lay(width, whole ? QTextOption::WordWrap : QTextOption::WrapAtWordBoundaryOrAnywhere);
    const int allowed = allowedLines(request, lines, scale);

    // Lines as (layout, index in it) so the cut last line can come from a layout of its own.
    std::optional<Breaker> tailBreaker;
    std::vector<Segment> tailSegments;
    std::vector<std::pair<QTextLayout*, int>> shown;
    const int kept = std::min<int>(allowed, int(lines.size()));
    for (int i = 0; i < kept; ++i) shown.emplace_back(&breaker.layout(), i);
    if (int(lines.size()) > allowed) {
        // The last line allowed is built anew from where it starts to the end of its paragraph,
        // since wrapping had already moved words that may still fit beside the mark.
        TailLine tail = truncatedTail(prepared, lines[allowed - 1].start, width);
        tailSegments = std::move(tail.segments);
        tailBreaker.emplace(tail.text, prepared.baseFont, formatsFor(tailSegments));
        const auto tailLines = tailBreaker->lay(kUnbounded, QTextOption::NoWrap, 1);
        lines[allowed - 1] = tailLines.front();
        shown.back() = {&tailBreaker->layout(), 0};
        // Drops the hidden lines, so that they do not count towards the text width below.
        lines.resize(allowed);
        data->truncated = true;
    }

    const double toPoints = scale / kRef;
    double textWidth = 0;
    // Lines are aligned within the widest one shown, not within the proposed width, so a single
    // line has x = 0 under any alignment.
    for (const LineGeometry& l : lines) textWidth = std::max(textWidth, l.width);
    const double align = params.multilineAlignment == TextAlignment::center     ? 0.5
                         : params.multilineAlignment == TextAlignment::trailing ? 1.0
                                                                                 : 0.0;
    GlyphCollector collector(toPoints, data->glyphs);
    double y = 0;
    for (size_t i = 0; i < shown.size(); ++i) {
        const LineGeometry& g = lines[i];
        // With a widest line of 3200 and this one 1600 reference pixels, centring at scale 1 gives
        // 1600 * 0.5 / 32 = 25 points.
        const double x = (textWidth - g.width) * align * toPoints;
        const QTextLine line = shown[i].first->lineAt(shown[i].second);
        const bool isTail = tailBreaker && shown[i].first == &tailBreaker->layout();
        // The cut line has a text of its own, so its offsets match only the segments that came
        // with it.
        collector.collect(line, isTail ? tailSegments : prepared.segments, QPointF(x, y));
        data->lines.push_back({QRectF(x, y, g.width * toPoints, g.height() * toPoints), y + g.ascent * toPoints});
        y += g.height() * toPoints;
    }
    data->size = QSizeF(textWidth * toPoints, y);
    data->firstBaseline = data->lines.front().baseline;
    data->lastBaseline = data->lines.back().baseline;
    data->scale = scale;
    return data;
}

// Layouts are asked for again and again while views are laid out; the same question gets the same answer.
struct CacheKey {
    std::vector<TextRun> runs;
    TextParams params;
    double width;
    double height;
    // The font generation at the time of the request. Once fonts change, older entries no longer
    // equal a new key and are not found.
    std::uint64_t generation;
    bool operator==(const CacheKey&) const = default;
};

struct CacheKeyHash {
    // Covers only part of the key: alignment, upper-casing and the generation are left out. Keys
    // differing only there share a hash and are told apart by ==.
    std::size_t operator()(const CacheKey& k) const noexcept
    {
        QtPrivate::QHashCombine combine;
        std::size_t seed = 0;
        for (const TextRun& r : k.runs) {
            seed = combine(seed, r.text);
            if (r.font) seed = combine(seed, *r.font);
            if (r.color) seed = combine(seed, r.color->rgba64().toArgb32());
        }
        seed = combine(seed, k.params.font);
        seed = combine(seed, k.params.tracking);
        seed = combine(seed, k.params.lineLimit.value_or(-1));
        seed = combine(seed, k.params.minimumScaleFactor);
        seed = combine(seed, k.width);
        seed = combine(seed, k.height);
        return seed;
    }
};

constexpr size_t kCacheLimit = 4096;
std::mutex g_cacheMutex;
std::unordered_map<CacheKey, std::shared_ptr<const TextLayout::Data>, CacheKeyHash> g_cache;

// NaN does not equal itself, so a key holding it would never be found again. It is treated as no
// limit.
double keyComponent(double v) { return std::isnan(v) ? std::numeric_limits<double>::infinity() : v; }

}  // namespace

TextLayout::TextLayout() : d_(std::make_shared<Data>()) {}

TextLayout::TextLayout(std::shared_ptr<const Data> data) : d_(std::move(data)) {}

TextLayout TextLayout::make(const std::vector<TextRun>& runs, const TextParams& params, QSizeF proposal)
{
    // The generation is read before the layout is built. If fonts change meanwhile, the result is
    // filed under the old number and later requests build a new one.
    CacheKey key{runs, params, keyComponent(proposal.width()), keyComponent(proposal.height()), fontGeneration()};
    {
        std::lock_guard lock(g_cacheMutex);
        if (auto it = g_cache.find(key); it != g_cache.end()) return TextLayout(it->second);
    }
    // Built without the lock, so long layouts do not hold up other threads. Two threads may build
    // the same key; the first entry stays, and each returns its own result.
    auto data = build(runs, params, QSizeF(key.width, key.height));
    std::lock_guard lock(g_cacheMutex);
    // A full cache is emptied at once instead of tracking use. Layouts already handed out share
    // ownership of their data and stay valid.
    if (g_cache.size() >= kCacheLimit) g_cache.clear();
    g_cache.emplace(std::move(key), data);
    return TextLayout(std::move(data));
}

TextLayout TextLayout::make(const QString& text, const TextParams& params, QSizeF proposal)
{
    return make(std::vector<TextRun>{TextRun{text, std::nullopt, std::nullopt}}, params, proposal);
}

QSizeF TextLayout::size() const { return d_->size; }
double TextLayout::firstBaseline() const { return d_->firstBaseline; }
double TextLayout::lastBaseline() const { return d_->lastBaseline; }
double TextLayout::scaleUsed() const { return d_->scale; }
bool TextLayout::truncated() const { return d_->truncated; }
const std::vector<TextLayout::Line>& TextLayout::lines() const { return d_->lines; }
const std::vector<TextLayout::Glyphs>& TextLayout::glyphs() const { return d_->glyphs; }

void TextLayout::draw(QPainter& painter, QPointF topLeft, const QBrush& defaultFill) const
{
    if (d_->glyphs.empty()) return;
    painter.save();
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    for (const Glyphs& g : d_->glyphs) {
        // Qt draws glyph runs with the pen, so the fill goes in as the pen's brush, which also
        // allows gradients. Glyphs without a colour of their own take the default fill.
        painter.setPen(QPen(g.color ? QBrush(*g.color) : defaultFill, 0));
        painter.drawGlyphRun(topLeft, g.run);
    }
    painter.restore();
}

QPainterPath TextLayout::outline(QPointF topLeft) const
{
    QPainterPath path;
    // Under the odd-even default, places where outlines overlap would turn into holes.
    path.setFillRule(Qt::WindingFill);
    for (const Glyphs& g : d_->glyphs) {
        const QRawFont font = g.run.rawFont();
        const QList<quint32> indexes = g.run.glyphIndexes();
        const QList<QPointF> positions = g.run.positions();
        for (qsizetype i = 0; i < indexes.size() && i < positions.size(); ++i) {
            path.addPath(font.pathForGlyph(indexes[i]).translated(topLeft + positions[i]));
        }
    }
    return path;
}

void clearTextLayoutCache()
{
    std::lock_guard lock(g_cacheMutex);
    g_cache.clear();
}

}  // namespace views

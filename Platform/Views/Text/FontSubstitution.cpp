#include "Text/FontSubstitution.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>
#include <QRegularExpression>

#include <atomic>
#include <mutex>

namespace views {
namespace {

// Every chain ends in fonts the base install always has, so a missing package changes the look, never
// whether text appears.
const QStringList kDefaultChain{QStringLiteral("Inter"), QStringLiteral("Noto Sans"), QStringLiteral("DejaVu Sans")};
const QStringList kSerifChain{QStringLiteral("Noto Serif"), QStringLiteral("DejaVu Serif")};
// Has no general text family of its own to fall back on; chainFor and withFallback add the default
// chain behind it.
const QStringList kRoundedChain{QStringLiteral("Quicksand")};
const QStringList kMonoChain{QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Noto Sans Mono"),
                             QStringLiteral("Liberation Mono")};

// One row of the table. The weight is set only where the family's own name states one, as
// "arialroundedmtbold" does; otherwise it stays empty and the name's style part decides.
struct Substitute {
    const char* key;  // the macOS family, lower case, without spaces or hyphens
    QStringList families;
    std::optional<FontWeight> weight = std::nullopt;
};

// The stand-ins, closest in spirit first. The system designs' chains follow each list.
const std::vector<Substitute>& substitutes()
{
    static const std::vector<Substitute> table{
        // The system font under its own names.
        {"sfpro", kDefaultChain},
        {"sfprotext", kDefaultChain},
        {"sfprodisplay", kDefaultChain},
        {"sfns", kDefaultChain},
        {"sfprorounded", kRoundedChain},
        {"sfcompactrounded", kRoundedChain},
        {"sfmono", kMonoChain},
        {"newyork", kSerifChain},
        // Theme track fonts, legends and song fonts.
        {"avenirnext", {QStringLiteral("Lato")}},
        {"avenir", {QStringLiteral("Lato")}},
        {"avenirnextcondensed", {QStringLiteral("Roboto Condensed")}},
        {"dinalternate", {QStringLiteral("Roboto")}},
        {"dincondensed", {QStringLiteral("OSP-DIN"), QStringLiteral("Roboto Condensed")}},
        {"helveticaneue", {QStringLiteral("Nimbus Sans"), QStringLiteral("Liberation Sans")}},
        {"helvetica", {QStringLiteral("Nimbus Sans"), QStringLiteral("Liberation Sans")}},
        {"arial", {QStringLiteral("Liberation Sans"), QStringLiteral("Nimbus Sans")}},
        {"arialroundedmtbold", kRoundedChain, FontWeight::bold},
        {"futura", {QStringLiteral("League Spartan")}},
        {"gillsans", {QStringLiteral("Gillius ADF")}},
        {"optima", {QStringLiteral("Linux Biolinum O")}},
        {"trebuchetms", {QStringLiteral("Noto Sans")}},
        {"verdana", {QStringLiteral("DejaVu Sans")}},
        {"georgia", kSerifChain},
        {"didot", {QStringLiteral("GFS Didot")}},
        {"baskerville", {QStringLiteral("Baskervald ADF Std")}},
        {"menlo", kMonoChain},
        {"americantypewriter", {QStringLiteral("GNUTypewriter"), QStringLiteral("Liberation Mono")}},
        {"hiraginosans", {QStringLiteral("Noto Sans CJK JP")}},
        {"pingfangsc", {QStringLiteral("Noto Sans CJK SC")}},
        {"pingfangtc", {QStringLiteral("Noto Sans CJK TC")}},
        {"pingfanghk", {QStringLiteral("Noto Sans CJK HK")}},
        {"applesdgothicneo", {QStringLiteral("Noto Sans CJK KR")}},
        // Etched and handwritten faces.
        {"reeniebeanie", {QStringLiteral("Breip")}},
        {"bradleyhand", {QStringLiteral("Kaushan Script")}},
        {"bradleyhanditctt", {QStringLiteral("Kaushan Script")}},
        {"snellroundhand", {QStringLiteral("Dancing Script")}},
    };
    return table;
}

// Reduces a name to lower-case letters and digits so that spellings meet in one key: "Avenir Next"
// and "AvenirNext" both give "avenirnext". Table keys have to be written in this form to be found.
QString keyOf(QStringView name)
{
    QString key;
    key.reserve(name.size());
    for (QChar c : name) {
        if (c.isLetterOrNumber()) key.append(c.toLower());
    }
    return key;
}

struct StylePart {
    std::optional<FontWeight> weight;
    bool italic = false;
};

// The style part of a PostScript name ("Bold", "DemiBold", "BoldItalic", "W6"); nothing when it is
// not a style at all.
std::optional<StylePart> parseStyle(QStringView style)
{
    QString s = keyOf(style);
    StylePart part;
    // The slant comes off first so that the rest can be looked up as a weight: "BoldItalic"
    // becomes "bolditalic", then "bold" with italic set.
    for (const char* slant : {"italic", "oblique"}) {
        if (s.endsWith(QLatin1String(slant))) {
            part.italic = true;
            s.chop(int(qstrlen(slant)));
        }
    }
    static const QRegularExpression hiraginoWeight(QStringLiteral("^w([0-9])$"));
    // A single digit is all the pattern lets through, so the index stays within the ten entries;
    // "W6" gives semibold.
    if (const auto m = hiraginoWeight.match(s); m.hasMatch()) {
        static constexpr FontWeight byNumber[] = {FontWeight::ultraLight, FontWeight::ultraLight, FontWeight::thin,
                                                  FontWeight::light,      FontWeight::regular,    FontWeight::medium,
                                                  FontWeight::semibold,   FontWeight::bold,       FontWeight::heavy,
                                                  FontWeight::black};
        part.weight = byNumber[m.captured(1).toInt()];
        return part;
    }
    static const QHash<QString, FontWeight> weights{
        {QStringLiteral("ultralight"), FontWeight::ultraLight}, {QStringLiteral("extralight"), FontWeight::ultraLight},
        {QStringLiteral("hairline"), FontWeight::ultraLight},   {QStringLiteral("thin"), FontWeight::thin},
        {QStringLiteral("light"), FontWeight::light},           {QStringLiteral("book"), FontWeight::regular},
        {QStringLiteral("roman"), FontWeight::regular},         {QStringLiteral("regular"), FontWeight::regular},
        {QStringLiteral("normal"), FontWeight::regular},        {QStringLiteral("medium"), FontWeight::medium},
        {QStringLiteral("demibold"), FontWeight::semibold},     {QStringLiteral("semibold"), FontWeight::semibold},
        {QStringLiteral("demi"), FontWeight::semibold},         {QStringLiteral("bold"), FontWeight::bold},
        {QStringLiteral("extrabold"), FontWeight::heavy},       {QStringLiteral("heavy"), FontWeight::heavy},
        {QStringLiteral("black"), FontWeight::black},           {QStringLiteral("ultrabold"), FontWeight::black},
    };
    // "Italic" alone is a style without a weight. With no slant either, as after a trailing
    // hyphen, there is no style and the caller keeps the name whole.
    if (s.isEmpty()) return part.italic ? std::optional(part) : std::nullopt;
    if (auto it = weights.find(s); it != weights.end()) {
        part.weight = *it;
        return part;
    }
    return std::nullopt;
}

// Keeps the order of the candidates, which is the order of preference, and drops duplicates and
// families that are not installed.
QStringList installedOf(const QStringList& candidates)
{
    QStringList out;
    for (const QString& family : candidates) {
        if (!out.contains(family) && QFontDatabase::hasFamily(family)) out.append(family);
    }
    return out;
}

// Emoji come in colour from their own font, tried after every family that has the letters (its
// digits and marks would otherwise stand in for theirs).
const QString kEmojiFamily = QStringLiteral("Noto Color Emoji");

// Adds the installed part of the chain behind the families already chosen, so the earlier choice
// keeps its priority. The list gets at least one entry even if nothing in the chain is installed.
QStringList withFallback(QStringList families, const QStringList& chain)
{
    for (const QString& f : installedOf(chain)) {
        if (!families.contains(f)) families.append(f);
    }
    if (families.isEmpty()) families.append(QStringLiteral("DejaVu Sans"));  // fontconfig still finds something
    if (!families.contains(kEmojiFamily) && QFontDatabase::hasFamily(kEmojiFamily)) families.append(kEmojiFamily);
    return families;
}

const Substitute* findSubstitute(const QString& key)
{
    for (const Substitute& s : substitutes()) {
        if (key == QLatin1String(s.key)) return &s;
    }
    return nullptr;
}

// Guards both maps below. It is not recursive, and clearFontResolutionCache takes it too, so that
// function must not be called while it is held.
std::mutex substitutionMutex;
QHash<QString, FontFace> g_faces;
QHash<int, QStringList> g_systemFamilies;
std::once_flag g_watch;

// Fonts registered later by the program (the handwriting face) must be seen by later look-ups.
void watchFontDatabase()
{
    // Runs on the first look-up, which has to come after the QGuiApplication is created for the
    // connection to be made. With the application as context, the connection ends when it is
    // destroyed.
    std::call_once(g_watch, [] {
        if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
            QObject::connect(app, &QGuiApplication::fontDatabaseChanged, app, [] { clearFontResolutionCache(); });
        }
    });
}

QStringList chainFor(FontDesign design)
{
    switch (design) {
    case FontDesign::serif: return kSerifChain;
    case FontDesign::rounded: return kRoundedChain + kDefaultChain;
    case FontDesign::monospaced: return kMonoChain;
    case FontDesign::default_: break;
    }
    return kDefaultChain;
}

// Works out a face without the cache. "DINAlternate-Bold", when not installed under that name,
// splits into the family "DINAlternate" and the weight bold; the key "dinalternate" then leads to
// Roboto, followed by the default chain. A name found installed as it stands returns early and
// implies no weight or slant.
FontFace computeFace(const QString& name)
{
    FontFace face;
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) {
        face.families = withFallback({}, kDefaultChain);
        return face;
    }
    // The real family, when someone installed it, is the best stand-in of all.
    if (QFontDatabase::hasFamily(trimmed)) {
        face.families = withFallback({trimmed}, kDefaultChain);
        return face;
    }
    QString family = trimmed;
    // Splits at the last hyphen, so earlier ones stay in the family, and a leading hyphen is no
    // split at all. If the part behind it is not a style, the name stays whole.
    if (const qsizetype dash = trimmed.lastIndexOf(u'-'); dash > 0) {
        if (auto style = parseStyle(QStringView(trimmed).mid(dash + 1))) {
            family = trimmed.left(dash);
            face.impliedWeight = style->weight;
            face.impliedItalic = style->italic;
        }
    }
    QStringList candidates;
    if (QFontDatabase::hasFamily(family)) candidates.append(family);
    if (const Substitute* sub = findSubstitute(keyOf(family))) {
        candidates += sub->families;
        // A weight written in the name wins over the one in the table.
        if (!face.impliedWeight) face.impliedWeight = sub->weight;
    }
    face.families = withFallback(installedOf(candidates), kDefaultChain);
    return face;
}

std::atomic<std::uint64_t> g_generation{1};

}  // namespace

std::uint64_t fontGeneration() { return g_generation.load(std::memory_order_acquire); }

QStringList systemFamilies(FontDesign design)
{
    watchFontDatabase();
    std::lock_guard lock(substitutionMutex);
    auto it = g_systemFamilies.find(int(design));
    if (it == g_systemFamilies.end()) {
        // The default chain is added for the serif and monospaced designs, which lack it. Where it
        // is already present, installedOf drops the repeats.
        it = g_systemFamilies.insert(int(design), withFallback({}, chainFor(design) + kDefaultChain));
    }
    return *it;
}

// Computes under the lock, so threads asking for the same name do the work once. The caller gets a
// copy, which a later clearing of the map does not touch. The key is the name as given: with and
// without surrounding spaces it takes two entries with equal answers.
FontFace resolveFontName(const QString& name)
{
    watchFontDatabase();
    std::lock_guard lock(substitutionMutex);
    auto it = g_faces.find(name);
    if (it == g_faces.end()) it = g_faces.insert(name, computeFace(name));
    return *it;
}

void clearFontResolutionCache()
{
    std::lock_guard lock(substitutionMutex);
    g_faces.clear();
    g_systemFamilies.clear();
    // Goes up while the lock is still held, after the maps are empty. Whoever reads the new number
    // and then resolves a name cannot get an answer from before the clearing.
    g_generation.fetch_add(1, std::memory_order_acq_rel);
}

}  // namespace views

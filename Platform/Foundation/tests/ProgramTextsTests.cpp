// Every text the programs can show a person, gathered from the sources that make them (each string
// literal of the windows, sheets, alerts, menus, notifications, widgets, the helper, the saver and
// the turntable page, with the literals that C++ joins taken as one, and the pages, desktop entry and
// saver description whole), must name nothing of the desktop the texts were first written for, as
// it is written: a text is said in this desktop's words where it is made, not turned into them on
// its way to the screen.

#include "OtherDesktopWords.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <set>

namespace {

struct Literal {
    QString text;
    int line = 0;
};

int hexValue(QStringView digits)
{
    bool ok = false;
    const int v = digits.toString().toInt(&ok, 16);
    return ok ? v : 0xfffd;
}

// The characters an escaped literal stands for.
QString unescaped(QStringView raw)
{
    QString out;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw[i] != u'\\' || i + 1 >= raw.size()) {
            out += raw[i];
            continue;
        }
        const QChar c = raw[++i];
        const auto code = [&](int length) {
            const int v = hexValue(raw.mid(i + 1, length));
            i += length;
            out += QString::fromUcs4(reinterpret_cast<const char32_t*>(&v), 1);
        };
        switch (c.unicode()) {
        case 'n': out += u'\n'; break;
        case 't': out += u'\t'; break;
        case 'u': code(4); break;
        case 'U': code(8); break;
        case 'x': code(2); break;
        default: out += c; break;
        }
    }
    return out;
}

// The string literals of C++ or JavaScript source, comments left out; literals with only white space
// between them are one text, as the compiler makes them.
std::vector<Literal> literals(const QString& source, bool javaScript)
{
    std::vector<Literal> out;
    qsizetype lastEnd = -1;
    qsizetype counted = 0;
    int line = 1;
    const auto add = [&](qsizetype start, qsizetype end, QString text) {
        line += int(QStringView(source).mid(counted, start - counted).count(u'\n'));
        counted = start;
        const bool joins = !javaScript && lastEnd >= 0 && source.mid(lastEnd, start - lastEnd).trimmed().isEmpty() && !out.empty();
        if (joins) out.back().text += text;
        else out.push_back({std::move(text), line});
        lastEnd = end;
    };
    const qsizetype n = source.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = source[i];
        if (c == u'/' && i + 1 < n && source[i + 1] == u'/') {
            i = source.indexOf(u'\n', i);
            if (i < 0) break;
            continue;
        }
        if (c == u'/' && i + 1 < n && source[i + 1] == u'*') {
            i = source.indexOf(QStringLiteral("*/"), i + 2);
            if (i < 0) break;
            ++i;
            continue;
        }
        if (c == u'\'' && !javaScript) {
            // A digit separator inside a number (1'000, 0xff'ff), else a character literal (' ', u' ').
            qsizetype token = i;
            while (token > 0 && (source[token - 1].isLetterOrNumber() || source[token - 1] == u'\'')) --token;
            if (token < i && source[token].isDigit()) continue;
            while (++i < n && source[i] != u'\'')
                if (source[i] == u'\\') ++i;
            continue;
        }
        if (c == u'"' && !javaScript && i > 0 && source[i - 1] == u'R') {
            const qsizetype open = source.indexOf(u'(', i);
            const QString close = u')' + source.mid(i + 1, open - i - 1) + u'"';
            const qsizetype end = source.indexOf(close, open);
            if (open < 0 || end < 0) break;
            add(i, end + close.size(), source.mid(open + 1, end - open - 1));
            i = end + close.size() - 1;
            continue;
        }
        if (c == u'"' || (javaScript && (c == u'\'' || c == u'`'))) {
            const qsizetype start = i;
            while (++i < n && source[i] != c)
                if (source[i] == u'\\') ++i;
            add(start, i + 1, unescaped(QStringView(source).mid(start + 1, i - start - 1)));
        }
    }
    return out;
}

// A page's texts (or a desktop entry's, or the saver's description): all of it but its comments,
// since its words stand between its tags.
std::vector<Literal> pageTexts(QString source)
{
    for (qsizetype at = source.indexOf(QStringLiteral("<!--")); at >= 0; at = source.indexOf(QStringLiteral("<!--"), at)) {
        const qsizetype end = source.indexOf(QStringLiteral("-->"), at);
        source.remove(at, end < 0 ? source.size() - at : end + 3 - at);
    }
    return {{source, 1}};
}

struct Gathered {
    int files = 0;
    int texts = 0;
    QStringList offending;
    std::set<int> allowancesUsed;
};

// Words a file may still hold, each with the reason; an allowance nothing needs any more fails the
// check, so that it goes as soon as its file is put right.
const struct Allowance {
    const char* file;
    const char* word;
    const char* why;
} allowances[] = {
    {"OrvoCore/Player/Browser.cpp", "Safari",
     "the browsers' table names the other desktop's browser, which is never found running or installed here"},
};

// A name a peer or a stored file knows a thing by ("com.apple.Safari"), which no person reads and
// which must stay as the peer spells it: one word of letters, digits, dashes and underscores, with dots.
bool isIdentifier(const QString& text)
{
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z0-9_-]+(\\.[A-Za-z0-9_-]+)+$"));
    return identifier.match(text).hasMatch();
}

Gathered gather()
{
    Gathered g;
    const QString root = QStringLiteral(ORVO_SOURCE_ROOT);
    for (const char* folder : {"Rudodor", "OrvoWidgetExtension", "OrvoUI", "OrvoCore", "Platform", "NowPlayingHelper", "RudodorScreenSaver"}) {
        QDirIterator it(root + u'/' + QLatin1StringView(folder), {"*.cpp", "*.h", "*.js", "*.html", "*.css", "*.xml", "*.desktop.in"},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString relative = path.mid(root.size() + 1);
            // Tests name the old words on purpose, and the table holds them to turn them into ours.
            if (relative.contains(QStringLiteral("/tests/")) || relative.contains(QStringLiteral("/moduletests/")) ||
                relative.contains(QStringLiteral("/TestSupport/")) || relative.contains(QStringLiteral("/benchmarks/")) ||
                relative == QStringLiteral("Platform/Foundation/DesktopWords.cpp"))
                continue;
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly)) continue;
            const QString source = QString::fromUtf8(file.readAll());
            ++g.files;
            const QString suffix = QFileInfo(path).suffix();
            const bool whole = suffix == QStringLiteral("html") || suffix == QStringLiteral("xml") || suffix == QStringLiteral("in");
            const std::vector<Literal> found =
                whole ? pageTexts(source) : literals(source, suffix != QStringLiteral("cpp") && suffix != QStringLiteral("h"));
            for (const Literal& l : found) {
                ++g.texts;
                if (isIdentifier(l.text)) continue;
                QStringList words = testsupport::otherDesktopWords(l.text);
                words.removeIf([&](const QString& word) {
                    for (std::size_t i = 0; i < std::size(allowances); ++i) {
                        if (relative == QLatin1StringView(allowances[i].file) && word == QLatin1StringView(allowances[i].word)) {
                            g.allowancesUsed.insert(int(i));
                            return true;
                        }
                    }
                    return false;
                });
                if (!words.isEmpty())
                    g.offending << QStringLiteral("%1:%2: %3 (%4)").arg(relative).arg(l.line).arg(l.text.left(160), words.join(QStringLiteral(", ")));
            }
        }
    }
    return g;
}

}  // namespace

TEST(ProgramTexts, LiteralsAreReadAsTheCompilerAndThePageReadThem)
{
    const struct {
        const char* name;
        const char* source;
        bool javaScript;
        QStringList texts;
    } cases[] = {
        {"joined", "f(QStringLiteral(\"your \"\n  \"Mac\"));", false, {"your Mac"}},
        {"escapes", "a = \"\\u2318Q \\\"quoted\\\" \\x41\";", false, {"\u2318Q \"quoted\" A"}},
        {"comments", "// \"Dock\"\n/* \"Finder\" */ b = \"kept\";", false, {"kept"}},
        {"separators and characters", "n = 30'000 + 0xff'ff; c = '\"'; w = u'\"'; d = \"after\";", false, {"after"}},
        {"raw", "s = R\"x(a \"b\" c)x\";", false, {"a \"b\" c"}},
        {"script quotes", "t = 'one'; u = `two`; v = \"three\"; // 'four'", true, {"one", "two", "three"}},
        {"script literals stay apart", "x = \"a\" + \"b\";", true, {"a", "b"}},
    };
    for (const auto& c : cases) {
        QStringList texts;
        for (const Literal& l : literals(QString::fromUtf8(c.source), c.javaScript)) texts << l.text;
        EXPECT_EQ(texts, c.texts) << c.name;
    }
    EXPECT_EQ(pageTexts(QStringLiteral("<p>Play</p><!-- Safari --><b>Now</b>")).front().text, QStringLiteral("<p>Play</p><b>Now</b>"));
    // The words themselves, found where a person would read them and nowhere else.
    EXPECT_EQ(testsupport::otherDesktopWords(QStringLiteral("Click the record in the menu bar, or press \u2318,")),
              (QStringList{"menu bar", "\u2318"}));
    EXPECT_TRUE(testsupport::otherDesktopWords(QStringLiteral("MacBook, Dockyard, the stored value appleMusic")).isEmpty());
    const struct {
        const char* text;
        QStringList words;
    } kin[] = {
        {"The photo stays on this Mac.", {"Mac"}},
        {"Double-click it (or use the Menu Bar icon).", {"Menu Bar"}},
        {"Turn on Spotify under Rudodor in Privacy & Security › Automation.", {"Privacy & Security"}},
        {"In System Settings › General, turn it on.", {"System Settings"}},
        {"Keep it in the Dock or show it in Finder.", {"Dock", "Finder"}},
        {"Redo ⇧Z, or ⌃-click", {"⌃", "⇧"}},
        {"Open Launchpad, Mission Control or Activity Monitor", {"Launchpad", "Mission Control", "Activity Monitor"}},
        {"Use the tray icon on this computer, in Settings › Privacy.", {}},
    };
    for (const auto& c : kin) EXPECT_EQ(testsupport::otherDesktopWords(QString::fromUtf8(c.text)), c.words) << c.text;
    // What a peer or a stored file reads is not a text, and stays as the peer spells it.
    EXPECT_TRUE(isIdentifier(QStringLiteral("com.apple.Safari")));
    EXPECT_FALSE(isIdentifier(QStringLiteral("Safari")));
    EXPECT_FALSE(isIdentifier(QStringLiteral("Open it in Safari.")));
}

TEST(ProgramTexts, NoTextNamesTheOtherDesktop)
{
    const Gathered g = gather();
    // A root that moved would pass with nothing read.
    EXPECT_GT(g.files, 300);
    EXPECT_GT(g.texts, 5000);
    EXPECT_TRUE(g.offending.isEmpty()) << g.offending.join(u'\n').toStdString();
    for (std::size_t i = 0; i < std::size(allowances); ++i)
        EXPECT_TRUE(g.allowancesUsed.contains(int(i))) << allowances[i].file << " no longer needs " << allowances[i].word << ": drop its allowance";
}

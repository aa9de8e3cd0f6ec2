/*
 * Checks the parts of page scripting and of the web profile that can be judged without loading a
 * page: quoting a script as a literal, wrapping it for evaluation, reading the tagged answer,
 * deciding on file requests and composing engine flags. Tables pair an input with its expected
 * result and print the input on failure. The file test works on a real folder tree, because links
 * and ".." can only be resolved on disk.
 */
#include "PageScripts.h"
#include "WebProfile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <QUrl>

TEST(PageScripts, StringLiteralKeepsAnyTextOneString)
{
    struct Case {
        QString text;
        QString literal;
    };
    // U+2028 must come out as an escape, because older JavaScript treats it as a line end, which
    // would break the literal in two.
    const Case cases[] = {
        {"Rudodor.show(3, 'live')", "\"Rudodor.show(3, 'live')\""},
        {"a\"b\\c", "\"a\\\"b\\\\c\""},
        {"line\nbreak", "\"line\\nbreak\""},
        {QString("x") + QChar(0x2028) + "y", "\"x\\u2028y\""},
        {"</script>", "\"</script>\""},
    };
    for (const auto& c : cases) EXPECT_EQ(PageScripts::stringLiteral(c.text), c.literal) << c.text.toStdString();
}

TEST(PageScripts, WrappedCallCarriesTheCodeAsALiteral)
{
    // Pasted in as it stands, this text would close a single-quoted string and run its own call.
    // As a literal it stays the one argument of the indirect eval, which runs code in the global
    // scope.
    const QString code = "'); alert(1); ('";
    const QString script = PageScripts::wrapped(code);
    EXPECT_TRUE(script.contains("(0,eval)(" + PageScripts::stringLiteral(code) + ")"));
    EXPECT_FALSE(script.contains("eval(" + code));
}

TEST(PageScripts, AnswersAreReadByTheirTag)
{
    // The first item is the tag: 0 comes with a value, 1 with an error text, 2 stands alone for
    // undefined. A null is tag 0 with an invalid QVariant, so the kind, not the value's validity,
    // tells it from undefined.
    const ScriptAnswer value = PageScripts::answer(QVariantList{0, true});
    EXPECT_TRUE(value.isTrue());
    const ScriptAnswer text = PageScripts::answer(QVariantList{0, "x"});
    EXPECT_EQ(text.text(), std::optional<QString>("x"));
    EXPECT_FALSE(text.isTrue());
    const ScriptAnswer null = PageScripts::answer(QVariantList{0, QVariant()});
    EXPECT_EQ(null.kind, ScriptAnswer::Kind::value);
    EXPECT_FALSE(null.value.isValid());
    EXPECT_EQ(PageScripts::answer(QVariantList{2}).kind, ScriptAnswer::Kind::undefined);
    const ScriptAnswer thrown = PageScripts::answer(QVariantList{1, "TypeError: x is not a function"});
    EXPECT_TRUE(thrown.isError());
    EXPECT_EQ(thrown.error, "TypeError: x is not a function");
    // Anything the wrapper cannot have made: the page did not answer.
    for (const QVariant& other : {QVariant(), QVariant(true), QVariant(QVariantList{}), QVariant(QVariantList{7})})
        EXPECT_TRUE(PageScripts::answer(other).isError());
}

TEST(WebProfile, FileRequestsStayInsideTheFolder)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("Web/sub");
    QFile(dir.filePath("Web/index.html")).open(QIODevice::WriteOnly);
    QFile(dir.filePath("secret.txt")).open(QIODevice::WriteOnly);
    // The link's own path lies inside the folder and its target outside, so comparing unresolved
    // paths would let it through.
    QFile::link(dir.filePath("secret.txt"), dir.filePath("Web/link.txt"));
    const QString folder = QDir(dir.filePath("Web")).canonicalPath();
    struct Case {
        QUrl url;
        bool allowed;
    };
    // The missing picture is allowed, so the decision can't rest on the file existing. The address
    // with another host is refused although its path lies inside the folder.
    const Case cases[] = {
        {QUrl::fromLocalFile(dir.filePath("Web/index.html")), true},
        {QUrl::fromLocalFile(dir.filePath("Web/sub/missing.png")), true},
        {QUrl::fromLocalFile(dir.filePath("secret.txt")), false},
        {QUrl::fromLocalFile(dir.filePath("Web/../secret.txt")), false},
        {QUrl::fromLocalFile(dir.filePath("Web/link.txt")), false},  // a link that leads out
        {QUrl::fromLocalFile(dir.filePath("Webby/x.html")), false},  // a sibling whose name begins alike
        {QUrl::fromLocalFile("/etc/passwd"), false},
        {QUrl("file://otherhost" + folder + "/index.html"), false},
        {QUrl("https://example.com/cover.jpg"), true},
        {QUrl("data:image/png;base64,AAAA"), true},
    };
    for (const auto& c : cases) EXPECT_EQ(WebProfile::allows(c.url, folder), c.allowed) << c.url.toString().toStdString();
    // An empty folder must not act as a prefix that fits every path.
    EXPECT_FALSE(WebProfile::allows(QUrl::fromLocalFile(dir.filePath("Web/index.html")), QString()));
}

TEST(WebProfile, TheSandboxGoesOffOnlyForRoot)
{
    struct Case {
        QByteArray existing;
        bool root;
        bool gpu;
        QByteArray flags;
    };
    // In the last row the flag for root is already there: it keeps its place, isn't repeated, and
    // only the GPU flag is appended.
    const Case cases[] = {
        {"", false, true, ""},
        {"", true, true, "--no-sandbox"},
        {"", false, false, "--disable-gpu"},
        {"", true, false, "--no-sandbox --disable-gpu"},
        {"--lang=en", false, true, "--lang=en"},
        {"--no-sandbox --lang=en", true, false, "--no-sandbox --lang=en --disable-gpu"},
    };
    for (const auto& c : cases) EXPECT_EQ(WebProfile::engineFlags(c.existing, c.root, c.gpu), c.flags) << c.existing.toStdString();
}

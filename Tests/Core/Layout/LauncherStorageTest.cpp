#include "Tests/Core/Layout/Items.h"

#include <gmock/gmock.h>

using namespace kestro;
using namespace kestro::test;
using testing::ElementsAre;

namespace {

QByteArray element(const char* kind, const char* more = "")
{
    return QByteArray(R"([{"id":"00000001-0000-0000-0000-000000000001","kind":)") + kind + more + "}]";
}

TEST(LauncherStorage, roundTrip)
{
    LauncherStore store(
        { app(1), link(2, u"https://a.com/x?y=%20"_qs, u"ü \""_qs), widget(3, WidgetKind::ai), divider(4) });
    store.setShortcut(KeyCombo{ 1, 256 }, id(3));
    store.setShortcut(KeyCombo{ 2, 256 }, id(99));
    const auto decoded = LauncherStore::decode(store.encoded());
    EXPECT_EQ(decoded.store, store);
    EXPECT_EQ(decoded.corrupt, std::nullopt);
    ASSERT_TRUE(decoded.store.item(id(3)));
    EXPECT_EQ(decoded.store.item(id(3))->shortcut, (KeyCombo{ 1, 256 }));
    EXPECT_EQ(LauncherStore::decode(std::nullopt).store.items().size(), 0);
    EXPECT_EQ(LauncherStore::decode(QByteArray("[]")).corrupt, std::nullopt);
}

TEST(LauncherStorage, whatIsNoLayoutIsCorrupt)
{
    const QByteArray table[] = { "", "{", "null", "{}", "[1]", "[null]", "\xFF\xFE", QByteArray(100000, '['),
        element("{}"), element("[]"), element(R"({"app":{"path":"/a"},"divider":{}})"), element(R"({"app":{}})"),
        element(R"({"app":{"path":1}})"), element(R"({"divider":null})"), element(R"({"widget":{"kind":"toaster"}})"),
        element(R"({"link":{"url":"https://a.com"}})"), element(R"({"divider":{}})", R"(,"shortcut":5)"),
        element(R"({"divider":{}})", R"(,"shortcut":{"keyCode":1})"),
        R"([{"id":"{00000001-0000-0000-0000-000000000001}","kind":{"divider":{}}}])", R"([{"kind":{"divider":{}}}])" };
    for (const QByteArray& bytes : table) {
        const auto decoded = LauncherStore::decode(bytes);
        EXPECT_EQ(decoded.corrupt, bytes) << bytes.left(200).toStdString();
        EXPECT_TRUE(decoded.store.items().isEmpty());
    }
    // Tolerated: what a later version may add, and an explicit "no shortcut".
    for (const char* more : { "", R"(,"shortcut":null)", R"(,"later":{"deep":[1]})" })
        EXPECT_EQ(LauncherStore::decode(element(R"({"divider":{}})", more)).store.dividerCount(), 1) << more;
}

TEST(LauncherStorage, aLinkThatDoesNotParseIsSkippedAndKept)
{
    const auto link = [](int n, const QByteArray& rest) {
        return R"({ "odd" : "\\u00e9{", "id":")" + uuidText(id(n)).toUtf8() + R"(", "kind":{"link":{"url":")" + rest
            + R"(","title":"a \"] , \\"}}, "later":[{}, 123456789012345678901234567890] })";
    };
    const auto elementOf = [](const LaunchItem& item) {
        const QByteArray array = LauncherStore({ item }).encoded();
        return array.sliced(1, array.size() - 2);
    };
    const QByteArray first = link(1, "http://["), middle = link(3, ""), behindIt = link(4, "https://a b:c");
    const QByteArray two = elementOf(app(2)), five = elementOf(widget(5, WidgetKind::ai));
    const QByteArray stored = "\n[ " + first + ",\n" + two + ", " + middle + ',' + behindIt + ", " + five + " ]\n";
    auto [store, corrupt] = LauncherStore::decode(stored);
    EXPECT_EQ(corrupt, std::nullopt);
    EXPECT_THAT(numbers(store.items()), ElementsAre(2, 5));
    EXPECT_EQ(store.unreadableCount(), 3);
    const auto expect = [&](const QByteArrayList& elements) {
        EXPECT_EQ(store.encoded(), '[' + elements.join(',') + ']');
        EXPECT_EQ(LauncherStore::decode(store.encoded()).store.encoded(), store.encoded());
    };
    expect({ first, two, middle, behindIt, five });
    store.move(id(2), 1, ids({ 2, 5 }));
    expect({ first, five, two, middle, behindIt });
    store.remove(id(2));
    expect({ first, five, middle, behindIt });

    QByteArrayList many(1000, middle);
    many.append(two);
    many.append(two); // one id twice
    many.append(middle);
    const LauncherStore bounded = LauncherStore::decode('[' + many.join(',') + ']').store;
    EXPECT_EQ(bounded.unreadableCount(), LauncherStore::maxItems);
    EXPECT_EQ(LauncherStore::decode(bounded.encoded()).store, bounded);
}

TEST(LauncherStorage, whatBreaksTheLimitsIsDropped)
{
    // Written by hand, since the store itself would refuse to hold it.
    QByteArrayList elements;
    const auto append = [&](const LaunchItem& item) {
        const QByteArray one = LauncherStore({ item }).encoded();
        elements.append(one.mid(1, one.size() - 2));
    };
    for (int n = 1; n <= 9; ++n)
        append(divider(n));
    append(widget(20, WidgetKind::ai));
    append(widget(21, WidgetKind::ai));
    for (int n = 30; n < 50; ++n)
        append(app(n));
    const auto decoded = LauncherStore::decode('[' + elements.join(',') + ']');
    EXPECT_EQ(decoded.corrupt, std::nullopt);
    EXPECT_THAT(numbers(decoded.store.items()),
        ElementsAre(1, 2, 3, 4, 5, 6, 7, 8, 20, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44));
}

TEST(LauncherStorage, migration)
{
    const auto migrated = [](const QList<LaunchItem>& items, const std::set<WidgetKind>& enabled) {
        const auto result = LauncherStore::migrated(items, enabled, countingIds());
        return result ? std::optional(numbers(*result)) : std::nullopt;
    };
    const std::set all{ WidgetKind::clipboard, WidgetKind::ai, WidgetKind::music, WidgetKind::notes };
    EXPECT_EQ(migrated({}, {}), (std::vector{ 1000 }));
    EXPECT_EQ(migrated({ app(1), divider(2) }, all), (std::vector{ 1, 2, 1000, 1001, 1002, 1003 }));
    EXPECT_EQ(migrated(apps(1, 14), all).value().size(), 16u);
    EXPECT_EQ(migrated(apps(1, 16), all).value().size(), 16u);
    EXPECT_EQ(migrated({ app(1), widget(2, WidgetKind::displays) }, all), std::nullopt);

    const auto items = LauncherStore::migrated({}, all, countingIds());
    EXPECT_EQ(items->at(1).widget(), WidgetKind::ai); // in the order of migration, not of the set
    EXPECT_EQ(items->at(3).widget(), WidgetKind::clipboard);
}

TEST(LauncherStorage, validatedURL)
{
    const std::pair<const char*, const char*> accepted[] = {
        { "example.com", "https://example.com" },
        { "  example.com\n", "https://example.com" },
        { "\u00a0example.com\u2029", "https://example.com" },
        { "example.com/a?b=http://c.d", "https://example.com/a?b=http://c.d" },
        { "http://example.com", "http://example.com" },
        { "HTTPS://Example.com/A", "https://example.com/A" },
        { "127.0.0.1:8080/x", "https://127.0.0.1:8080/x" },
        { "[::1]:8080", "https://[::1]:8080" },
        { "http://[2001:db8::1]/", "http://[2001:db8::1]/" },
        { "https://user:word@example.com", "https://user:word@example.com" },
        { "bücher.example/ü", "https://xn--bcher-kva.example/%C3%BC" },
        { "localhost", "https://localhost" },
    };
    for (const auto& [text, expected] : accepted) {
        const QUrl url = LauncherStore::validatedURL(QString::fromUtf8(text)).value_or(QUrl());
        EXPECT_EQ(url.toString(QUrl::FullyEncoded).toStdString(), expected) << text;
    }
    // A name and a port read as a scheme and a path, by the grammar.
    const char* refused[] = { "localhost:3000", "example.com:8080", "mailto:someone@example.com", "ftp://example.com",
        "file:///etc/passwd", "javascript:alert(1)", "exam ple.com", "example.com/a b", "example.com\u3000/a",
        "https://", "https:example.com", "https:///path", "https://:80", "http://[", "//example.com", "/etc/passwd",
        "://example.com", "https://example.com:99999", "", " \t\n" };
    for (const char* text : refused)
        EXPECT_EQ(LauncherStore::validatedURL(QString::fromUtf8(text)), std::nullopt) << text;
}

} // namespace

#include "KestroCore/Clipboard/SecretGuard.h"

#include <gmock/gmock.h>

using namespace kestro;
using SecretGuard::Secret;

namespace {

TEST(SecretGuard, whatLooksSecret)
{
    const std::pair<const char*, Secret> table[] = {
        { "4111 1111 1111 1111", Secret::card },
        { " 5555-5555-5555-4444\n", Secret::card },
        { "378282246310005", Secret::card },
        { "4111 1111 1111 1112", Secret::none },
        { "4111111111111111 and more", Secret::none },
        { "1234567890123", Secret::none },
        { "+49 170 1234567", Secret::none },
        { "-----BEGIN OPENSSH PRIVATE KEY-----\nb3BlbnNzaC1rZXktdjEA\n", Secret::key },
        { "-----BEGIN PUBLIC KEY-----\nMFkw\n", Secret::none },
        { "DB_HOST=localhost\nexport DB_PASSWORD=hunter22\n", Secret::key },
        { "\"api_key\": \"abcdef123\"", Secret::key },
        { "password: see the wiki", Secret::none },
        { "password=$PASSWORD", Secret::none },
        { "let token = makeToken()", Secret::none },
        { "ghp_16C7e42F292c6912E7710c838347Ae178B4a", Secret::token },
        { "AKIAIOSFODNN7EXAMPLE", Secret::token },
        { "sk-proj-abcdefghijklmnopqrstuvwx", Secret::token },
        { "Bearer eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxMjM0NTY3ODkwIn0.dozjgNryP4J3jVmNHl0w5N_XgL0n3I9PlFUP0THsR8U",
            Secret::token },
        { "xK9#mP2$vL5n", Secret::token },
        { "d41d8cd98f00b204e9800998ecf8427e", Secret::token },
        { "wJalrXUtnFEMI/K7MDENG/bPxRfiCYEXAMPLEKEY1x2Y3z", Secret::token },
        { "q7m2x9c4v1b8n3k6j5h0g2f4", Secret::token },
        { "", Secret::none },
        { "Meet me at 10:30 in Room B12, please.", Secret::none },
        { "https://example.com/a1B2c3D4e5F6g7H8", Secret::none },
        { "/home/ada/Projects/Kestro2/build", Secret::none },
        { "07a4bc4f1d2e3c4b5a69788796a5b4c3d2e1f001", Secret::none },
        { "E621E1F8-C36C-495A-93FC-0C247A3E6E5F", Secret::none },
        { "QAbstractItemModel2Test", Secret::none },
        { "std::vector<QString>::const_iterator", Secret::none },
        { "someVeryLongFunctionNameInCamelCase", Secret::none },
        { "ada.lovelace1815@example.com", Secret::none },
        { "Invoice-2024-03-17-final-v2.pdf", Secret::none },
        { "Debian12-Qt6.4", Secret::none },
        { "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", Secret::none },
        { "Donaudampfschifffahrtsgesellschaft", Secret::none },
    };
    for (const auto& [text, expected] : table)
        EXPECT_EQ(SecretGuard::secret(QString::fromUtf8(text)), expected) << text;
    EXPECT_FALSE(SecretGuard::looksSecret(QString(5000000, u'a')));
}

TEST(SecretGuard, theMaskTellsNothingButTheEndOfACard)
{
    const QString dots(12, QChar(0x2022));
    EXPECT_EQ(SecretGuard::masked(u"4111 1111 1111 1111 "), dots + u" 1111"_qs);
    EXPECT_EQ(SecretGuard::masked(u"xK9#mP2$vL5n"), dots);
}

} // namespace

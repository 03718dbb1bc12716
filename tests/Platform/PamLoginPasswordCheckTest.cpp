// The PAM check over a service folder of the test's: its "varnick" service reads a password file
// of SHA-512 crypt lines, so the real PAM library and module decide.
#include "PamLoginPasswordCheck.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The path is the one of 64-bit x86 Debian systems; where the module is not at this place the
// tests are skipped.
constexpr const char *pwdfileModule = "/usr/lib/x86_64-linux-gnu/security/pam_pwdfile.so";

class PamCheck : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!QFile::exists(pwdfileModule))
            GTEST_SKIP() << "pam_pwdfile (libpam-pwdfile) is not installed";
        // "right horse battery", crypted with SHA-512.
        write("passwd", "operator:$6$Kw7rPq2sLm$ct6rIzmNI2cCFqQpPC8UeqqD72tTbCSnXfhmt0snHolh5mozwdIjd6GP3w."
                        "RJsbURh8nLrzcmYnEikVJJMvmA.\n");
        // The folder must exist before the service file is written, since QFile does not create
        // folders.
        ASSERT_TRUE(QDir().mkpath(folder.filePath("pam.d")));
        // The account step permits everybody, so the password file alone decides. The nodelay
        // option spares the wrong passwords the usual pause after a failure.
        write("pam.d/varnick", "auth required " + QByteArray(pwdfileModule) + " pwdfile=" + QFile::encodeName(folder.filePath("passwd"))
                                   + " nodelay\naccount required pam_permit.so\n");
    }
    // A failed open ends only this helper, but as a fatal failure it still keeps the test body
    // from running.
    void write(const QString &name, const QByteArray &text)
    {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    QTemporaryDir folder;
};

} // namespace

TEST_F(PamCheck, AnswersByTheServiceOfTheFolder)
{
    const PamLoginPasswordCheck check(folder.filePath("pam.d"));
    // The row with a NUL character matters because PAM takes C strings: cut at the NUL, that
    // password would equal the right one, yet it must be refused.
    const struct {
        const char *user;
        QString password;
        bool right;
    } cases[] = {
        {"operator", "right horse battery", true},
        {"operator", "right horse batter", false},
        {"operator", "", false},
        {"operator", QString("right horse battery") + QChar(0) + "x", false},
        {"nobody-here", "right horse battery", false},
        {"", "right horse battery", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(check.isPasswordOfUser(c.user, c.password), c.right) << c.user << " / " << c.password.toStdString();
}

TEST_F(PamCheck, AServiceWithoutAFileIsNeverRight)
{
    // The second argument names the service, and the folder holds no file for it, so even the
    // right password is refused.
    const PamLoginPasswordCheck check(folder.filePath("pam.d"), "no-such-service");
    EXPECT_FALSE(check.isPasswordOfUser("operator", "right horse battery"));
}

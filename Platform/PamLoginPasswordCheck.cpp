/*
 * Runs one PAM authentication transaction and reduces its outcome to true or false. The name and
 * password are put in UTF-8 into a Credentials on the stack, and PAM gets a pointer to it together
 * with converse, which it calls back with its prompts during pam_authenticate. The transaction
 * must therefore end before that object goes out of scope. Both ways out hand the password bytes
 * to wipeSecret.
 */
#include "PamLoginPasswordCheck.h"

#include "WipeSecret.h"

#include <QByteArray>

#include <cstdlib>
#include <cstring>

#include <security/pam_appl.h>

namespace {

struct Credentials {
    QByteArray user;
    QByteArray password;
};

// Answers PAM's questions: the password to a hidden prompt, the user's name to a shown one.
int converse(int count, const struct pam_message **messages, struct pam_response **responses, void *data)
{
    if (count <= 0 || count > PAM_MAX_NUM_MSG)
        return PAM_CONV_ERR;
    const auto *credentials = static_cast<const Credentials *>(data);
    // PAM releases the array and its strings with free, so both come from the C allocator. The
    // zeroed entries leave resp null for messages that take no answer, such as information and
    // error texts.
    auto *answers = static_cast<pam_response *>(std::calloc(size_t(count), sizeof(pam_response)));
    if (!answers)
        return PAM_BUF_ERR;
    for (int i = 0; i < count; ++i) {
        const int style = messages[i]->msg_style;
        const char *answer = style == PAM_PROMPT_ECHO_OFF ? credentials->password.constData()
            : style == PAM_PROMPT_ECHO_ON                 ? credentials->user.constData()
                                                          : nullptr;
        // When a copy fails, PAM gets no array to release, so the earlier answers are cleared and
        // freed here: a failure at i = 2 releases entries 0 and 1.
        if (answer && !(answers[i].resp = ::strdup(answer))) {
            for (int j = 0; j < i; ++j) {
                if (answers[j].resp) {
                    ::explicit_bzero(answers[j].resp, std::strlen(answers[j].resp));
                    std::free(answers[j].resp);
                }
            }
            std::free(answers);
            return PAM_BUF_ERR;
        }
    }
    *responses = answers;
    return PAM_SUCCESS;
}

} // namespace

PamLoginPasswordCheck::PamLoginPasswordCheck(QString serviceFolder, QString service)
    : serviceFolder_(std::move(serviceFolder)), service_(std::move(service))
{
}

bool PamLoginPasswordCheck::isPasswordOfUser(const QString &userName, const QString &password) const
{
    Credentials credentials{userName.toUtf8(), password.toUtf8()};
    // A name or password holding a zero would be cut at it: never the one that was typed.
    if (userName.isEmpty() || credentials.user.contains('\0') || credentials.password.contains('\0')) {
        wipeSecret(credentials.password);
        return false;
    }
    const pam_conv conversation{&converse, &credentials};
    pam_handle_t *handle = nullptr;
    const QByteArray service = service_.toUtf8();
    const QByteArray folder = serviceFolder_.toLocal8Bit();
    int status = pam_start_confdir(service.constData(), credentials.user.constData(), &conversation,
                                   folder.isEmpty() ? nullptr : folder.constData(), &handle);
    // PAM_DISALLOW_NULL_AUTHTOK makes an account without a password fail instead of pass.
    if (status == PAM_SUCCESS)
        status = pam_authenticate(handle, PAM_SILENT | PAM_DISALLOW_NULL_AUTHTOK);
    // A failed authentication still has a transaction to end. The result of pam_end is dropped, so
    // status keeps the outcome of the authentication.
    if (handle)
        pam_end(handle, status);
    wipeSecret(credentials.password);
    return status == PAM_SUCCESS;
}

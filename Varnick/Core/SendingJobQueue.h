#pragma once

class QString;

// What the application delegate asks of the job queue (`ProgressWinController`).
class SendingJobQueue {
public:
    virtual ~SendingJobQueue() = default;
    virtual bool isSending() const = 0;
    // Pauses the running job, asks Abort or Continue with the localized text of the key, cancels
    // the job on Abort, resumes it; answers the alert's code (1 Abort, 0 Continue, -2 failed).
    virtual int showAlertAndCancelIfNeed(const QString &messageKey) = 0;
};

#include "secrets/secretstore.h"

#include <qt6keychain/keychain.h>
#include <QEventLoop>
#include <QString>

namespace {

constexpr const char *kService = "Quillmate";

// Runs a job to its end; the job's own error, or none.
void RunJob(QKeychain::Job &job, const std::string &key) {
    job.setAutoDelete(false);
    // Never a file of plain text instead of the store.
    job.setInsecureFallback(false);
    job.setKey(QString::fromStdString(key));
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec();
}

std::string StoreError(const QKeychain::Job &job) {
    const std::string text = job.errorString().toStdString();
    return text.empty() || text == "Unknown error" ? "no secret store is running" : text;
}

}  // namespace

SecretRead ReadSecret(const std::string &key) {
    QKeychain::ReadPasswordJob job(kService);
    RunJob(job, key);
    SecretRead read;
    switch (job.error()) {
        case QKeychain::NoError:
            read.state = SecretRead::State::Found;
            read.value = job.textData().toStdString();
            break;
        case QKeychain::EntryNotFound:
            read.state = SecretRead::State::Missing;
            break;
        default:
            read.error = StoreError(job);
            break;
    }
    return read;
}

std::string WriteSecret(const std::string &key, const std::string &value) {
    if (value.empty()) {
        QKeychain::DeletePasswordJob job(kService);
        RunJob(job, key);
        return job.error() == QKeychain::NoError || job.error() == QKeychain::EntryNotFound
                   ? std::string()
                   : StoreError(job);
    }
    QKeychain::WritePasswordJob job(kService);
    job.setTextData(QString::fromStdString(value));
    RunJob(job, key);
    return job.error() == QKeychain::NoError ? std::string() : StoreError(job);
}

#include "bench/benchcommon.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <string>

#include "app/udm.h"
#include "store/schema.h"

namespace bench {

void UseOffscreenByDefault() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

BenchDatabase::BenchDatabase() {
    const std::string path = (folder_.Path() / "data.mdb").string();
    CreateDatabaseFile(path);
    services_ = std::make_unique<SharedServices>();
    dm->conn.Open(path);
}

void PumpEventsWhileRequestsWait() {
    // Handles events for about 5 ms at most, then returns to the request.
    dm->http.SetEventPump([] { QCoreApplication::processEvents(QEventLoop::AllEvents, 5); });
}

long long Insert(const std::string &sql, const SqlParams &params) {
    dm->qryM.Exec(sql, params);
    return dm->qryM.LastInsertId();
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace bench

// The records functions on the data module's connection, for the windows, the command line
// and the engine: statements of one query run on qryM, those that nest, count changes or run
// in a transaction of their own get the connection.
#include "app/udm.h"
#include "records/answerrecords.h"
#include "records/catalog.h"
#include "records/hostrecords.h"
#include "records/products.h"
#include "records/productvalues.h"
#include "records/rememberedstore.h"
#include "records/runlog.h"
#include "records/runreport.h"
#include "records/sitedb.h"
#include "records/siteread.h"
#include "records/siterecord.h"
#include "records/sitestore.h"
#include "records/templets.h"

// Answers and their classes.

void WriteOutcomeRecords(long long pid, long long wid, OutcomeClass cls, const std::string &field,
                         const std::string &item, const SiteAnswer &answer) {
    WriteOutcomeRecords(dm->qryM, pid, wid, cls, field, item, answer);
}
std::unordered_map<long long, StoredClass> LoadClasses(long long pid) {
    return LoadClasses(dm->qryM, pid);
}
std::optional<StoredAnswer> LoadAnswer(long long pid, long long wid) {
    return LoadAnswer(dm->qryM, pid, wid);
}
void PruneAnswers(long long maxBytes) {
    PruneAnswers(dm->qryM, maxBytes);
}

// What the command line reads.

std::vector<TempletInfo> ReadTemplets() {
    return ReadTemplets(dm->qryM);
}
std::vector<ProductInfo> ReadProducts() {
    return ReadProducts(dm->qryM);
}
std::vector<SiteState> ReadSiteStates(long long tid, long long pid) {
    return ReadSiteStates(dm->qryM, tid, pid);
}

// Hosts.

std::vector<HostRecord> LoadHostRecords() {
    return LoadHostRecords(dm->qryM);
}
void ApplyStoredHostWaits(TransferLoop &loop) {
    ApplyStoredHostWaits(dm->qryM, loop);
}
void AddHostSent(const std::string &host, int sent) {
    AddHostSent(dm->qryM, host, sent);
}
void TakeBackHostSent(const std::string &host) {
    TakeBackHostSent(dm->qryM, host);
}
void StoreHostWait(const std::string &host, std::chrono::system_clock::time_point until) {
    StoreHostWait(dm->qryM, host, until);
}

// Products.

std::vector<ProductRow> ReadProductRows() {
    return ReadProductRows(dm->qryM);
}
std::vector<NamedKey> ReadAllTemplets() {
    return ReadAllTemplets(dm->qryM);
}
std::vector<NamedKey> ReadProductsOf(long long tid) {
    return ReadProductsOf(dm->qryM, tid);
}
long long InsertProduct(long long tid, const std::string &pnam) {
    return InsertProduct(dm->qryM, tid, pnam);
}
void RenameProduct(long long pid, const std::string &pnam) {
    RenameProduct(dm->qryM, pid, pnam);
}
std::vector<std::string> TempletsNamingUser(long long pid) {
    return TempletsNamingUser(dm->qryM, pid);
}
void DeleteProduct(long long pid) {
    DeleteProduct(dm->conn, pid);
}

// Product values.

std::vector<ProductEntry> ReadProductEntries() {
    return ReadProductEntries(dm->qryM);
}
std::vector<ValueRow> LoadValueRows(long long pid, long long tid) {
    return LoadValueRows(dm->qryM, pid, tid);
}
void SaveValues(long long pid, std::vector<ValueRow> &rows) {
    SaveValues(dm->conn, pid, rows);
}

// Remembered bindings.

RememberedBindings LoadRememberedBindings() {
    return LoadRememberedBindings(dm->qryM);
}
void RememberBinding(const RememberedBinding &keys, const std::string &attribute) {
    RememberBinding(dm->conn, keys, attribute);
}
long long ClearRememberedBindings() {
    return ClearRememberedBindings(dm->qryM);
}
long long RememberedBindingCount() {
    return RememberedBindingCount(dm->qryM);
}

// The run log.

void WriteSubmitMarker(long long pid, long long wid) {
    WriteSubmitMarker(dm->qryM, pid, wid);
}
void WriteSubmitOutcome(long long pid, long long wid, int flg, const std::string &address,
                        const std::string &reason) {
    WriteSubmitOutcome(dm->qryM, pid, wid, flg, address, reason);
}
void RemoveSubmitMarker(long long pid, long long wid) {
    RemoveSubmitMarker(dm->qryM, pid, wid);
}
void WriteRegisterMarker(long long uid, long long wid) {
    WriteRegisterMarker(dm->qryM, uid, wid);
}
void RemoveRegisterMarker(long long uid, long long wid) {
    RemoveRegisterMarker(dm->qryM, uid, wid);
}
void WriteRegisterOutcome(long long uid, long long wid, bool registered, long long newTag,
                          bool inDoubt) {
    WriteRegisterOutcome(dm->qryM, uid, wid, registered, newTag, inDoubt);
}
void ClearRegisterMarkers(long long wid) {
    ClearRegisterMarkers(dm->qryM, wid);
}

// The run report.

std::string RunReportCsv(long long pid) {
    return RunReportCsv(dm->qryM, pid);
}
std::vector<std::vector<std::string>> RunReportRows(long long pid) {
    return RunReportRows(dm->qryM, pid);
}

// The main window's websites and submission log.

void DeleteWebsite(long long wid) {
    DeleteWebsite(dm->conn, wid);
}
void StoreSiteTag(long long wid, long long tag) {
    StoreSiteTag(dm->qryM, wid, tag);
}
void WriteSubmitLog(long long pid, long long wid, int flg, const std::string &address,
                    const std::string &reason) {
    WriteSubmitLog(dm->conn, pid, wid, flg, address, reason);
}
std::unordered_map<long long, std::string> LoadReasons(long long pid) {
    return LoadReasons(dm->qryM, pid);
}
void DeleteSubmitLog(long long pid, long long wid) {
    DeleteSubmitLog(dm->conn, pid, wid);
}

// Whole websites.

std::optional<SiteRecord> LoadSiteRecord(long long wid) {
    return ReadSite(dm->qryM, wid);
}
std::vector<SiteRecord> LoadTempletSites(long long tid) {
    return ReadTempletSites(dm->qryM, tid);
}
long long UserTempletOf(long long tid) {
    return UserTempletOf(dm->qryM, tid);
}
long long StoreSiteRecord(long long tid, const SiteRecord &site, const AttributeKeysByName *byName,
                          std::vector<MissingBinding> *missing) {
    return StoreSiteRecord(dm->qryM, tid, site, byName, missing);
}
std::optional<SiteCopy> DuplicateWebsite(long long wid, const std::string &nam) {
    return DuplicateWebsite(dm->conn, wid, nam);
}
std::optional<std::string> WebsiteName(long long wid) {
    return WebsiteName(dm->qryM, wid);
}
TempletNames LoadTempletNames(long long tid) {
    return LoadTempletNames(dm->qryM, tid);
}
ImportResult ImportSites(long long tid, const std::vector<SiteRecord> &sites) {
    return ImportSites(dm->conn, tid, sites);
}

// The website dialog.

std::optional<StoredSite> LoadWebsite(long long wid) {
    return LoadWebsite(dm->qryM, wid);
}
std::optional<TempletUser> LoadTempletUser(long long tid) {
    return LoadTempletUser(dm->qryM, tid);
}
long long InsertWebsite(long long tid, const std::string &nam) {
    return InsertWebsite(dm->qryM, tid, nam);
}
void RenameWebsite(long long wid, const std::string &nam) {
    RenameWebsite(dm->qryM, wid, nam);
}
std::vector<TWUrl> LoadUrls(long long wid) {
    return ReadUrls(dm->qryM, wid);
}
std::optional<TWUrl> LoadStoredUrl(long long uid) {
    return ReadUrl(dm->qryM, uid);
}
std::vector<TWElement> LoadElements(long long uid) {
    return ReadElements(dm->qryM, uid);
}
std::string AttributeName(long long iid) {
    return AttributeName(dm->qryM, iid);
}
std::vector<TempletAttribute> TempletAttributes(long long tid) {
    return ReadTempletAttributes(dm->qryM, tid);
}
void DeleteUrl(long long uid) {
    DeleteUrl(dm->conn, uid);
}
void DeleteElements(const std::vector<long long> &eids) {
    DeleteElements(dm->conn, eids);
}
long long StoreClosingTag(long long wid, long long tag) {
    return StoreClosingTag(dm->qryM, wid, tag);
}
void StoreUrlOrder(const std::vector<long long> &uidsInOrder) {
    StoreUrlOrder(dm->conn, uidsInOrder);
}
void StoreWebForm(long long wid, TWUrl &url, const std::vector<TWElement *> &elements) {
    StoreWebForm(dm->conn, wid, url, elements);
}

// Templets and their attributes.

std::vector<TempletEntry> ReadTempletEntries() {
    return ReadTempletEntries(dm->qryM);
}
std::vector<NamedKey> ReadAttributes(long long tid) {
    return ReadAttributes(dm->qryM, tid);
}
std::vector<NamedKey> ReadUserTemplets() {
    return ReadUserTemplets(dm->qryM);
}
std::optional<TempletRow> ReadTemplet(long long tid) {
    return ReadTemplet(dm->qryM, tid);
}
long long InsertTemplet(const std::string &tnam, long long utid, long long uid, long long tag) {
    return InsertTemplet(dm->qryM, tnam, utid, uid, tag);
}
void UpdateTemplet(long long tid, long long uid, const std::string &tnam) {
    UpdateTemplet(dm->qryM, tid, uid, tnam);
}
long long CountTempletWebsites(long long tid) {
    return CountTempletWebsites(dm->qryM, tid);
}
void DeleteTemplet(long long tid) {
    DeleteTemplet(dm->conn, tid);
}
long long InsertAttribute(long long tid, const std::string &inam) {
    return InsertAttribute(dm->qryM, tid, inam);
}
void RenameAttribute(long long iid, const std::string &inam) {
    RenameAttribute(dm->qryM, iid, inam);
}
long long CountBoundElements(long long iid) {
    return CountBoundElements(dm->qryM, iid);
}
void DeleteAttribute(long long iid) {
    DeleteAttribute(dm->conn, iid);
}

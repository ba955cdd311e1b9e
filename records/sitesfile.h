#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <string>
#include <vector>

#include "records/siterecord.h"

// Websites as a file of their own, to share them or keep them: a JSON document of a named,
// versioned format. Attribute bindings are written by attribute name, never by key, so the
// file binds in any database. Texts that are not UTF-8 (a page's own bytes) are written as
// {"base64": "..."}.
//
//   {"format": "quillmate-websites", "version": 1, "templet": "...", "userTemplet": "...",
//    "websites": [{"name": "...", "address": "...", "marks": ["byHand", "unavailable"],
//      "engine": "plain|browser" (written for a Browser website only),
//      "urls": [{"type": "submit|register|login", "method": "none|get|post|link",
//        "page": "...", "action": "...", "enctype": "...", "charset": "...",
//        "successText": "...", "failureText": "...",
//        "elements": [{"name": "...", "value": "...", "kind": "Text",
//          "flags": ["preDefined", "onImage", "live", "toggle", "on", "submitter", "pressed",
//                    "guessed", "selector", "step"],
//          "attribute": "...", "options": [{"text": "...", "value": "..."}],
//          "meta": {"id": "...", "label": "...", "placeholder": "...", "ariaLabel": "...",
//                   "title": "..."}}]}]}]}

inline constexpr const char *kSitesFileFormat = "quillmate-websites";
inline constexpr int kSitesFileVersion = 1;

// The largest file that is read.
inline constexpr std::size_t kSitesFileMaxBytes = std::size_t{64} << 20;

QByteArray SitesToJson(const std::vector<SiteRecord> &sites, const std::string &templet,
                       const std::string &userTemplet);

struct SitesFile {
    std::string templet;
    std::vector<SiteRecord> sites;
};

// Reads and checks a whole file; on any fault returns false with what and where it is in
// error (for example "websites[2].urls[0].method: \"put\" is not a method."), and out is
// left as it was.
bool ParseSitesJson(const QByteArray &json, SitesFile *out, QString *error);

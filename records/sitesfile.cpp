#include "records/sitesfile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <array>
#include <optional>

#include "app/elementflags.h"
#include "store/siteengine.h"

namespace {

constexpr std::array<const char *, 4> kTypes = {"", "submit", "register", "login"};
constexpr std::array<const char *, 4> kMethods = {"none", "get", "post", "link"};
constexpr std::array<const char *, 13> kKinds = {
    "Custom", "Text",  "Select", "Textarea", "Hidden", "Password", "Checkbox",
    "Button", "Image", "Radio",  "Reset",    "Submit", "File"};

struct FlagName {
    int bit;
    const char *name;
};
constexpr std::array<FlagName, 10> kFlags = {{{kFlagPreDefined, "preDefined"},
                                              {kFlagOnImage, "onImage"},
                                              {kFlagLive, "live"},
                                              {kFlagToggle, "toggle"},
                                              {kFlagOn, "on"},
                                              {kFlagSubmitter, "submitter"},
                                              {kFlagPressed, "pressed"},
                                              {kFlagGuessed, "guessed"},
                                              {kFlagSelector, "selector"},
                                              {kFlagStep, "step"}}};
constexpr std::array<FlagName, 2> kMarks = {{{3, "byHand"}, {4, "unavailable"}}};

// A byte string as JSON: a string when it is UTF-8, else its bytes in base64.
QJsonValue Bytes(const std::string &s) {
    const QByteArray bytes(s.data(), static_cast<qsizetype>(s.size()));
    const QString text = QString::fromUtf8(bytes);
    if (text.toUtf8() == bytes)
        return text;
    return QJsonObject{{"base64", QString::fromLatin1(bytes.toBase64())}};
}

QJsonArray BitNames(long long value, const FlagName *first, const FlagName *last) {
    QJsonArray names;
    for (const FlagName *f = first; f != last; ++f)
        if (value & FlagMask(f->bit))
            names.append(QString::fromLatin1(f->name));
    return names;
}

QJsonObject ElementJson(const TWElement &e) {
    // A file meant to be shared holds no typed password and no path of this computer.
    const bool secret = IsTypedPassword(e) || IsTypedUpload(e);
    QJsonObject o{{"name", Bytes(e.nam)}, {"value", Bytes(secret ? std::string() : e.val)}};
    const long long kind = e.flg & 31;
    o["kind"] = kind < static_cast<long long>(kKinds.size())
                    ? kKinds[static_cast<std::size_t>(kind)]
                    : "Custom";
    const QJsonArray flags = BitNames(e.flg, kFlags.begin(), kFlags.end());
    if (!flags.isEmpty())
        o["flags"] = flags;
    if (e.attribute)
        o["attribute"] = Bytes(*e.attribute);
    if (!e.options.empty()) {
        QJsonArray options;
        for (const TWOption &opt : e.options)
            options.append(QJsonObject{{"text", Bytes(opt.onam)}, {"value", Bytes(opt.oval)}});
        o["options"] = options;
    }
    if (!e.meaning.Empty())
        o["meta"] = QJsonObject{{"id", Bytes(e.meaning.id)},
                                {"label", Bytes(e.meaning.label)},
                                {"placeholder", Bytes(e.meaning.placeholder)},
                                {"ariaLabel", Bytes(e.meaning.arialabel)},
                                {"title", Bytes(e.meaning.title)}};
    return o;
}

QJsonObject UrlJson(const TWUrl &u) {
    QJsonObject o;
    o["type"] = u.tag >= 1 && u.tag <= 3 ? kTypes[static_cast<std::size_t>(u.tag)] : "submit";
    o["method"] = u.met >= 0 && u.met <= 3 ? kMethods[static_cast<std::size_t>(u.met)] : "none";
    o["page"] = Bytes(u.url);
    o["action"] = Bytes(u.act);
    if (!u.enctype.empty() || !u.charset.empty()) {
        o["enctype"] = Bytes(u.enctype);
        o["charset"] = Bytes(u.charset);
    }
    if (!u.oktext.empty() || !u.failtext.empty()) {
        o["successText"] = Bytes(u.oktext);
        o["failureText"] = Bytes(u.failtext);
    }
    QJsonArray elements;
    for (const TWElement &e : u.elements)
        elements.append(ElementJson(e));
    o["elements"] = elements;
    return o;
}

// Reading: every value is checked where it is found; the first fault ends the reading with
// its place in the file.
class Reader {
  public:
    QString error;

    static QString At(const QString &path, const char *key) {
        return path.isEmpty() ? QString::fromLatin1(key) : path + "." + key;
    }

    bool Fail(const QString &path, const QString &what) {
        if (error.isEmpty())
            error = path + ": " + what;
        return false;
    }

    // A required or optional text; an optional one that is missing is "".
    bool Text(const QJsonObject &o, const QString &path, const char *key, std::string *out,
              bool required) {
        const QString at = At(path, key);
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined()) {
            if (required)
                return Fail(at, "missing.");
            out->clear();
            return true;
        }
        if (v.isString()) {
            *out = v.toString().toStdString();
            return true;
        }
        if (v.isObject() && v.toObject().size() == 1 && v.toObject().value("base64").isString()) {
            const auto decoded =
                QByteArray::fromBase64Encoding(v.toObject().value("base64").toString().toLatin1(),
                                               QByteArray::AbortOnBase64DecodingErrors);
            if (!decoded)
                return Fail(at, "the base64 text is not valid.");
            *out = std::string(decoded.decoded.constData(),
                               static_cast<std::size_t>(decoded.decoded.size()));
            return true;
        }
        return Fail(at, "a text was expected.");
    }

    // A required array, or an optional one ("" when missing).
    bool Array(const QJsonObject &o, const QString &path, const char *key, QJsonArray *out,
               bool required) {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined() && !required) {
            *out = {};
            return true;
        }
        if (!v.isArray())
            return Fail(At(path, key), v.isUndefined() ? "missing." : "a list was expected.");
        *out = v.toArray();
        return true;
    }

    bool Object(const QJsonValue &v, const QString &path, QJsonObject *out) {
        if (!v.isObject())
            return Fail(path, "an object was expected.");
        *out = v.toObject();
        return true;
    }

    // One of the names of a list, by its index.
    template <std::size_t N>
    bool Choice(const QJsonObject &o, const QString &path, const char *key,
                const std::array<const char *, N> &names, int *out) {
        std::string name;
        if (!Text(o, path, key, &name, true))
            return false;
        for (std::size_t i = 0; i < N; ++i) {
            if (*names[i] != '\0' && name == names[i]) {
                *out = static_cast<int>(i);
                return true;
            }
        }
        return Fail(At(path, key),
                    "\"" + QString::fromStdString(name) + "\" is not one of " + Names(names) + ".");
    }

    template <std::size_t N>
    bool Bits(const QJsonObject &o, const QString &path, const char *key,
              const std::array<FlagName, N> &names, long long *out) {
        QJsonArray list;
        if (!Array(o, path, key, &list, false))
            return false;
        for (qsizetype i = 0; i < list.size(); ++i) {
            const QString at = At(path, key) + "[" + QString::number(i) + "]";
            const QString name = list[i].toString();
            bool known = false;
            for (const FlagName &f : names) {
                if (list[i].isString() && name == QLatin1String(f.name)) {
                    *out |= FlagMask(f.bit);
                    known = true;
                }
            }
            if (!known)
                return Fail(at, "\"" + name + "\" is not a known name.");
        }
        return true;
    }

    bool Element(const QJsonValue &v, const QString &path, TWElement *e) {
        QJsonObject o;
        int kind = 0;
        if (!Object(v, path, &o) || !Text(o, path, "name", &e->nam, true) ||
            !Text(o, path, "value", &e->val, false) || !Choice(o, path, "kind", kKinds, &kind) ||
            !Bits(o, path, "flags", kFlags, &e->flg))
            return false;
        e->flg |= kind;
        if (o.contains("attribute")) {
            std::string attribute;
            if (!Text(o, path, "attribute", &attribute, true))
                return false;
            if (!(e->flg & FlagMask(kFlagPreDefined)))
                return Fail(path + ".attribute",
                            "only an element with the flag \"preDefined\" names an attribute.");
            e->attribute = attribute;
        }
        QJsonArray options;
        if (!Array(o, path, "options", &options, false))
            return false;
        for (qsizetype i = 0; i < options.size(); ++i) {
            const QString at = path + ".options[" + QString::number(i) + "]";
            QJsonObject opt;
            TWOption rec;
            if (!Object(options[i], at, &opt) || !Text(opt, at, "text", &rec.onam, false) ||
                !Text(opt, at, "value", &rec.oval, false))
                return false;
            e->options.push_back(std::move(rec));
        }
        if (o.contains("meta")) {
            const QString at = path + ".meta";
            QJsonObject meta;
            ElementMeaning m;
            if (!Object(o.value("meta"), at, &meta) || !Text(meta, at, "id", &m.id, false) ||
                !Text(meta, at, "label", &m.label, false) ||
                !Text(meta, at, "placeholder", &m.placeholder, false) ||
                !Text(meta, at, "ariaLabel", &m.arialabel, false) ||
                !Text(meta, at, "title", &m.title, false))
                return false;
            e->meaning = std::move(m);
        }
        return true;
    }

    bool Url(const QJsonValue &v, const QString &path, TWUrl *u) {
        QJsonObject o;
        if (!Object(v, path, &o) || !Choice(o, path, "type", kTypes, &u->tag) ||
            !Choice(o, path, "method", kMethods, &u->met) ||
            !Text(o, path, "page", &u->url, false) || !Text(o, path, "action", &u->act, false))
            return false;
        if (o.contains("enctype") || o.contains("charset")) {
            if (!Text(o, path, "enctype", &u->enctype, false) ||
                !Text(o, path, "charset", &u->charset, false))
                return false;
            if (!u->enctype.empty() && u->enctype != "multipart/form-data" &&
                u->enctype != "text/plain")
                return Fail(path + ".enctype", "\"" + QString::fromStdString(u->enctype) +
                                                   "\" is not a form encoding.");
        }
        if (o.contains("successText") || o.contains("failureText")) {
            if (!Text(o, path, "successText", &u->oktext, false) ||
                !Text(o, path, "failureText", &u->failtext, false))
                return false;
        }
        QJsonArray elements;
        if (!Array(o, path, "elements", &elements, true))
            return false;
        for (qsizetype i = 0; i < elements.size(); ++i) {
            TWElement e;
            if (!Element(elements[i], path + ".elements[" + QString::number(i) + "]", &e))
                return false;
            u->elements.push_back(std::move(e));
        }
        return true;
    }

    bool Site(const QJsonValue &v, const QString &path, SiteRecord *site) {
        QJsonObject o;
        if (!Object(v, path, &o) || !Text(o, path, "name", &site->nam, true) ||
            !Text(o, path, "address", &site->url, false) ||
            !Bits(o, path, "marks", kMarks, &site->tag))
            return false;
        if (site->nam.empty())
            return Fail(path + ".name", "a website needs a name.");
        if (o.contains("engine")) {
            std::string engine;
            if (!Text(o, path, "engine", &engine, true))
                return false;
            if (engine != PageEngineFileName(PageEngine::Plain) &&
                engine != PageEngineFileName(PageEngine::Browser))
                return Fail(path + ".engine", "\"" + QString::fromStdString(engine) +
                                                  "\" is not one of \"plain\", \"browser\".");
            site->browser = engine == PageEngineFileName(PageEngine::Browser);
        }
        QJsonArray urls;
        if (!Array(o, path, "urls", &urls, true))
            return false;
        for (qsizetype i = 0; i < urls.size(); ++i) {
            TWUrl u;
            if (!Url(urls[i], path + ".urls[" + QString::number(i) + "]", &u))
                return false;
            site->urls.push_back(std::move(u));
        }
        return true;
    }

  private:
    template <std::size_t N>
    static QString Names(const std::array<const char *, N> &names) {
        QStringList list;
        for (const char *n : names)
            if (*n != '\0')
                list << "\"" + QString::fromLatin1(n) + "\"";
        return list.join(", ");
    }
};

}  // namespace

QByteArray SitesToJson(const std::vector<SiteRecord> &sites, const std::string &templet,
                       const std::string &userTemplet) {
    QJsonArray list;
    for (const SiteRecord &site : sites) {
        QJsonObject o{{"name", Bytes(site.nam)}, {"address", Bytes(site.url)}};
        const QJsonArray marks = BitNames(site.tag, kMarks.begin(), kMarks.end());
        if (!marks.isEmpty())
            o["marks"] = marks;
        // Written only for a Browser website, so that plain ones read as they always did.
        if (site.browser)
            o["engine"] = PageEngineFileName(PageEngine::Browser);
        QJsonArray urls;
        for (const TWUrl &u : site.urls)
            urls.append(UrlJson(u));
        o["urls"] = urls;
        list.append(o);
    }
    const QJsonObject root{{"format", kSitesFileFormat},
                           {"version", kSitesFileVersion},
                           {"templet", Bytes(templet)},
                           {"userTemplet", Bytes(userTemplet)},
                           {"websites", list}};
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

bool ParseSitesJson(const QByteArray &json, SitesFile *out, QString *error) {
    QJsonParseError parse;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parse);
    if (parse.error != QJsonParseError::NoError) {
        *error = "The file is not JSON: " + parse.errorString() + " at byte " +
                 QString::number(parse.offset) + ".";
        return false;
    }
    const QJsonObject root = doc.object();
    if (!doc.isObject() || root.value("format").toString() != QLatin1String(kSitesFileFormat)) {
        *error = "The file is not a websites file of this program.";
        return false;
    }
    const QJsonValue version = root.value("version");
    const double number = version.toDouble(-1);
    if (!version.isDouble() || number != static_cast<int>(number) || number < 1) {
        *error = "version: a format version (a whole number from 1) was expected.";
        return false;
    }
    if (number > kSitesFileVersion) {
        *error = QString(
                     "The file was written in format version %1 by a newer version of the "
                     "program; this version reads format version %2.")
                     .arg(static_cast<int>(number))
                     .arg(kSitesFileVersion);
        return false;
    }
    Reader r;
    SitesFile file;
    QJsonArray sites;
    if (!r.Text(root, "", "templet", &file.templet, false) ||
        !r.Array(root, "", "websites", &sites, true)) {
        *error = r.error;
        return false;
    }
    for (qsizetype i = 0; i < sites.size(); ++i) {
        SiteRecord site;
        if (!r.Site(sites[i], "websites[" + QString::number(i) + "]", &site)) {
            *error = r.error;
            return false;
        }
        file.sites.push_back(std::move(site));
    }
    *out = std::move(file);
    return true;
}

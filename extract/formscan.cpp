#include "extract/formscan.h"

#include "extract/ascii.h"
#include "extract/charset.h"
#include "extract/formelements.h"
#include "extract/urlresolve.h"

int MethodCode(std::string_view method) {
    return EqualNoCase(method, "post") ? 2 : 1;
}

std::string EnctypeName(std::string_view enctype) {
    if (EqualNoCase(enctype, "multipart/form-data"))
        return "multipart/form-data";
    if (EqualNoCase(enctype, "text/plain"))
        return "text/plain";
    return {};
}

PageScan ScanPage(std::string_view bytes, std::string_view pageUrl, std::string_view contentType,
                  ScanStats *stats, const std::unordered_set<std::string_view> *names) {
    PageScan scan;
    std::size_t bom = 0;
    scan.encoding = PageEncoding(bytes, contentType, &bom);
    // A page in well-formed UTF-8 is read where it lies; any other is decoded first.
    std::string decoded;
    std::string_view text = bytes.substr(bom);
    if (scan.encoding != "UTF-8" || !IsValidUtf8(text)) {
        decoded = DecodeToUtf8(text, scan.encoding);
        text = decoded;
    }
    RawScan raw = ScanTree(text, stats);
    scan.url = ResolveUrl({}, pageUrl).value_or(std::string(pageUrl));
    scan.baseUrl = scan.url;
    if (raw.baseHref.present) {
        if (auto base = ResolveUrl(scan.url, raw.baseHref.value, scan.encoding))
            scan.baseUrl = std::move(*base);
    }

    std::vector<std::vector<int>> members(raw.forms.size());
    for (std::size_t i = 0; i < raw.controls.size(); ++i)
        if (raw.controls[i].form >= 0)
            members[static_cast<std::size_t>(raw.controls[i].form)].push_back(static_cast<int>(i));

    scan.forms.reserve(raw.forms.size());
    for (std::size_t f = 0; f < raw.forms.size(); ++f) {
        const ScanForm &sf = raw.forms[f];
        PageForm form;
        form.pos = sf.pos;
        form.id = sf.id.value;
        form.name = sf.name.value;
        form.method = sf.method.value;
        form.action = sf.action.value;
        form.heading = sf.heading;

        // The button a browser presses: the first enabled submit button.
        int pressed = -1;
        for (const int i : members[f]) {
            const ScanControl &c = raw.controls[static_cast<std::size_t>(i)];
            if (IsSubmitButton(c) && !c.disabled && !c.inDatalist) {
                pressed = i;
                break;
            }
        }
        const ScanControl *button =
            pressed >= 0 ? &raw.controls[static_cast<std::size_t>(pressed)] : nullptr;
        const std::string_view action = button && raw.Get(*button, ControlAttr::FormAction)
                                            ? raw.Str(*button, ControlAttr::FormAction)
                                            : sf.action.value;
        form.met = MethodCode(button && raw.Get(*button, ControlAttr::FormMethod)
                                  ? raw.Str(*button, ControlAttr::FormMethod)
                                  : sf.method.value);
        form.enctype = EnctypeName(button && raw.Get(*button, ControlAttr::FormEnctype)
                                       ? raw.Str(*button, ControlAttr::FormEnctype)
                                       : sf.enctype.value);
        if (action.empty())
            form.target = WithoutFragment(scan.url);
        else if (auto target = ResolveUrl(scan.baseUrl, action, scan.encoding))
            form.target = WithoutFragment(*target);
        const std::string charset = FormEncoding(
            scan.encoding, sf.acceptCharset.present ? &sf.acceptCharset.value : nullptr);
        form.charset = charset == "UTF-8" ? std::string() : charset;
        if (names) {
            // Only the fields asked for: a page of many fields makes no element of the others.
            std::vector<int> wanted;
            for (const int i : members[f])
                if (names->count(
                        raw.Str(raw.controls[static_cast<std::size_t>(i)], ControlAttr::Name)))
                    wanted.push_back(i);
            members[f].swap(wanted);
        }
        form.elements = BuildFormElements(raw, members[f], pressed, charset);
        std::vector<int>().swap(members[f]);
        scan.forms.push_back(std::move(form));
    }
    for (const ScanImage &image : raw.images) {
        auto src = ResolveUrl(scan.baseUrl, image.src.value, scan.encoding);
        if (!src || image.form < 0 || static_cast<std::size_t>(image.form) >= scan.forms.size())
            continue;
        scan.forms[static_cast<std::size_t>(image.form)].images.push_back(
            {WithoutFragment(*src), image.alt.value, image.id.value, image.cls.value});
    }
    return scan;
}

std::vector<PageForm> ListForms(std::string_view bytes, std::string_view pageUrl,
                                std::string_view contentType) {
    return ScanPage(bytes, pageUrl, contentType).forms;
}

std::string PageForm::ListText() const {
    std::string line;
    if (!id.empty())
        line = id + ": ";
    else if (!name.empty())
        line = name + ": ";
    line += met == 2 ? "POST " : "GET ";
    line += target.empty() ? action : target;
    std::string fields;
    int shown = 0;
    for (const FormElement &e : elements) {
        if (e.name.empty())
            continue;
        // The mark is added only when a fifth named field turns up: four fields give "a, b, c, d"
        // and five give "a, b, c, d, ...".
        if (shown == 4) {
            fields += ", ...";
            break;
        }
        fields += (shown ? ", " : "") + e.name;
        ++shown;
    }
    line += " - " + (fields.empty() ? std::string("no fields") : fields);
    return line;
}

FormTarget TargetOf(const PageForm &form) {
    // An action that names no address is kept as written, so that it shows and fails by
    // its own words.
    if (form.target.empty())
        return {form.action, form.met};
    // A GET form's own query is replaced by its fields when a browser sends it.
    if (form.met == 1)
        return {form.target.substr(0, form.target.find('?')), form.met};
    return {form.target, form.met};
}

// For a GET form the action must be given without its query, as TargetOf returns it: "/find?x=1"
// is matched by "/find". The pointer leads into forms and holds only while that list is unchanged.
const PageForm *FindForm(const std::vector<PageForm> &forms, std::string_view action, int met) {
    for (const PageForm &form : forms) {
        const FormTarget target = TargetOf(form);
        if (target.action == action && target.met == met)
            return &form;
    }
    return nullptr;
}

#include "browser/liveform.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <algorithm>
#include <cctype>
#include <set>

#include "app/elementflags.h"
#include "app/upublic.h"
#include "extract/formelements.h"
#include "extract/pagescan.h"

namespace {

std::string Str(const QJsonObject &o, const char *key) {
    return o.value(QLatin1String(key)).toString().toStdString();
}

ScanAttr Attr(const QJsonObject &o, const char *key) {
    const QJsonValue v = o.value(QLatin1String(key));
    return {v.toString().toStdString(), v.isString()};
}

ScanControl::Tag TagOf(const std::string &tag) {
    if (tag == "select")
        return ScanControl::Tag::Select;
    if (tag == "textarea")
        return ScanControl::Tag::Textarea;
    if (tag == "button")
        return ScanControl::Tag::Button;
    return ScanControl::Tag::Input;
}

// One control's attributes, kept in the scan's own texts.
void AddAttr(RawScan &raw, ScanControl &c, ControlAttr a, const QJsonValue &v, bool present) {
    if (!present)
        return;
    raw.texts.push_back(v.toString().toStdString());
    raw.attrs.emplace_back(a, std::string_view(raw.texts.back()));
    ++c.attrCount;
}

ScanControl Control(RawScan &raw, const QJsonObject &o, int form,
                    std::set<std::string> &selectors) {
    ScanControl c;
    c.tag = TagOf(Str(o, "tag"));
    c.type = Str(o, "type");
    if (c.tag == ScanControl::Tag::Input && c.type.empty())
        c.type = "text";
    c.disabled = o.value("disabled").toBool();
    c.checked = o.value("checked").toBool();
    c.multiple = o.value("multiple").toBool();
    c.form = form;
    ScanExtras &extras = raw.ExtrasOf(c);
    extras.label = Str(o, "label");
    extras.text = Str(o, "value");
    c.attrFirst = static_cast<std::uint32_t>(raw.attrs.size());
    const bool input = c.tag == ScanControl::Tag::Input;
    AddAttr(raw, c, ControlAttr::Type, o.value("type"), input ? o.value("hasType").toBool() : true);
    AddAttr(raw, c, ControlAttr::Name, o.value("name"), true);
    // The value a control has now is what it sends: the page's scripts may have set it.
    AddAttr(raw, c, ControlAttr::Value, o.value("value"),
            c.tag != ScanControl::Tag::Textarea && c.tag != ScanControl::Tag::Select);
    for (const auto &[attr, key] :
         {std::pair{ControlAttr::Id, "id"}, std::pair{ControlAttr::Placeholder, "placeholder"},
          std::pair{ControlAttr::AriaLabel, "ariaLabel"}, std::pair{ControlAttr::Title, "title"},
          std::pair{ControlAttr::Min, "min"}, std::pair{ControlAttr::Max, "max"},
          std::pair{ControlAttr::Step, "step"}, std::pair{ControlAttr::Size, "size"}}) {
        const QJsonValue v = o.value(QLatin1String(key));
        AddAttr(raw, c, attr, v, v.isString() && !v.toString().isEmpty());
    }
    for (const QJsonValue &ov : o.value("options").toArray()) {
        const QJsonObject opt = ov.toObject();
        ScanOption so;
        so.text = Str(opt, "text");
        so.value = Attr(opt, "value");
        so.label = Attr(opt, "label");
        so.selected = opt.value("selected").toBool();
        so.disabled = opt.value("disabled").toBool();
        extras.options.push_back(std::move(so));
    }
    if (o.value("selector").toBool())
        selectors.insert(Str(o, "name"));
    return c;
}

PageForm Group(const QJsonObject &g) {
    RawScan raw;
    std::set<std::string> selectors;
    std::vector<int> members;
    for (const QJsonValue &cv : g.value("controls").toArray()) {
        members.push_back(static_cast<int>(raw.controls.size()));
        raw.controls.push_back(Control(raw, cv.toObject(), 0, selectors));
    }
    PageForm form;
    form.id = Str(g, "id");
    form.name = Str(g, "name");
    form.method = Str(g, "method");
    form.action = Str(g, "action");
    form.target = form.action;
    form.enctype = EnctypeName(Str(g, "enctype"));
    // A group without <form> is sent by the page's scripts: a browser run presses its
    // button, and the address it came from stands in for where it goes.
    form.met = g.value("isForm").toBool() ? MethodCode(form.method) : 2;
    const int pressed = g.value("pressed").toInt(-1);
    form.elements = BuildFormElements(raw, members, pressed, "UTF-8");
    for (FormElement &e : form.elements)
        if (selectors.count(e.name))
            e.flg |= static_cast<int>(FlagMask(kFlagSelector));
    for (const QJsonValue &iv : g.value("images").toArray()) {
        const QJsonObject i = iv.toObject();
        form.images.push_back({Str(i, "src"), Str(i, "alt"), Str(i, "id"), Str(i, "cls")});
    }
    return form;
}

}  // namespace

LivePage ParseLivePage(std::string_view json) {
    LivePage page;
    const QJsonDocument doc =
        QJsonDocument::fromJson(QByteArray(json.data(), static_cast<qsizetype>(json.size())));
    const QJsonObject root = doc.object();
    page.url = Str(root, "url");
    for (const QJsonValue &g : root.value("groups").toArray()) {
        PageForm form = Group(g.toObject());
        // Any button of a page makes a group outside forms: only one with fields is a form.
        if (g.toObject().value("isForm").toBool() || IsUsableForm(form))
            page.forms.push_back(std::move(form));
    }
    for (const QJsonValue &ov : root.value("openers").toArray()) {
        const QJsonObject o = ov.toObject();
        page.openers.push_back({Str(o, "name"), o.value("selector").toBool(), Str(o, "text")});
    }
    return page;
}

bool PageHasScripts(std::string_view html) {
    constexpr std::string_view tag = "<script";
    const auto same = [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == b;
    };
    for (auto at = html.begin();; ++at) {
        at = std::search(at, html.end(), tag.begin(), tag.end(), same);
        if (at == html.end())
            return false;
        const auto next = at + static_cast<std::ptrdiff_t>(tag.size());
        if (next == html.end() ||
            std::string_view(" \t\r\n\f>/").find(*next) != std::string_view::npos)
            return true;
    }
}

bool IsUsableForm(const PageForm &form) {
    for (const FormElement &e : form.elements) {
        switch (GetBits(e.flg, 1, kElementKindBits)) {
            case KindHidden:
            case KindSubmit:
            case KindImage:
            case KindButton:
            case KindReset:
                continue;
            default:
                return true;
        }
    }
    return false;
}

bool HasUsableForm(const std::vector<PageForm> &forms) {
    for (const PageForm &f : forms)
        if (IsUsableForm(f))
            return true;
    return false;
}

FormElement StepElement(const std::string &name, bool selector, const std::string &text) {
    FormElement e;
    e.name = name;
    e.value = text;
    e.flg = KindButton | static_cast<int>(FlagMask(kFlagStep));
    if (selector)
        e.flg |= static_cast<int>(FlagMask(kFlagSelector));
    e.label = text;
    return e;
}

const FormElement *PressedButton(const PageForm &form) {
    for (const FormElement &e : form.elements)
        if (GetBit(e.flg, kFlagSubmitter) && GetBit(e.flg, kFlagPressed))
            return &e;
    return nullptr;
}

PageForm JoinSteps(const std::vector<PageForm> &steps, const std::vector<FormElement> &nexts) {
    PageForm joined;
    if (steps.empty())
        return joined;
    joined = steps.front();
    joined.elements.clear();
    joined.images.clear();
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const bool last = i + 1 == steps.size();
        for (const FormElement &e : steps[i].elements) {
            // An earlier step's buttons are pressed as its step, not sent as fields.
            if (!last && GetBit(e.flg, kFlagSubmitter))
                continue;
            joined.elements.push_back(e);
        }
        joined.images.insert(joined.images.end(), steps[i].images.begin(), steps[i].images.end());
        if (!last && i < nexts.size())
            joined.elements.push_back(nexts[i]);
    }
    return joined;
}

bool IsNextText(std::string_view text) {
    static const QRegularExpression next(QStringLiteral("^\\W*(next|continue|weiter)\\b"),
                                         QRegularExpression::CaseInsensitiveOption);
    return next.match(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())))
        .hasMatch();
}

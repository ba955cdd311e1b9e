#include "demo/scriptpages.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace demoscript {
namespace {

std::string Page(const std::string &title, const std::string &script) {
    return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + title +
           " - Quillmate demo site</title>\n"
           "<style>body{font-family:sans-serif;max-width:52em;margin:1em auto;padding:0 1em}"
           "label{display:block;margin:.6em 0 .1em}.error{color:#a00;display:block}"
           "[role=listbox]{border:1px solid #999;display:inline-block}"
           "[role=option]{padding:.1em .5em;cursor:pointer}"
           "[role=option][aria-selected=true]{background:#ccd}"
           "[contenteditable]{border:1px solid #999;min-height:3em;padding:.2em}</style>\n"
           "</head>\n<body>\n<nav><a href=\"/\">Home</a></nav>\n<h1>" +
           title + "</h1>\n<div id=\"app\">Loading...</div>\n<script>\n" +
           // What the three pages share: fields with labels and error slots, and showing the
           // site's answer.
           R"js(
function field(id, label, control) {
  const wrap = document.createElement('div');
  const l = document.createElement('label');
  l.id = id + '-label';
  l.textContent = label;
  if (control.tagName === 'INPUT' || control.tagName === 'TEXTAREA') l.htmlFor = id;
  else control.setAttribute('aria-labelledby', l.id);
  control.id = id;
  const err = document.createElement('span');
  err.className = 'error';
  err.id = id + '-error';
  control.setAttribute('aria-describedby', err.id);
  wrap.append(l, control, err);
  return wrap;
}
function input(type) { const i = document.createElement('input'); i.type = type; return i; }
function showErrors(app, errors) {
  for (const el of app.querySelectorAll('[aria-invalid]')) el.removeAttribute('aria-invalid');
  for (const el of app.querySelectorAll('.error')) el.textContent = '';
  for (const [key, text] of Object.entries(errors)) {
    const el = document.querySelector('[data-field="' + key + '"]');
    if (!el) continue;
    el.setAttribute('aria-invalid', 'true');
    document.getElementById(el.id + '-error').textContent = text;
  }
}
async function send(app, url, headers, body) {
  const r = await fetch(url, { method: 'POST', headers, body });
  const answer = await r.json();
  if (r.ok) app.innerHTML = '<p class="done"></p>', app.firstChild.textContent = answer.message;
  else showErrors(app, answer.errors || {});
}
)js" + script +
           "</script>\n</body></html>\n";
}

}  // namespace

std::string AdPage() {
    return Page("Post a classified ad", R"js(
let token = '';
fetch('/api/token').then((r) => r.json()).then((t) => { token = t.token; });
// Built a moment after the page has loaded, as framework pages are.
setTimeout(() => {
  const app = document.getElementById('app');
  app.textContent = '';
  const title = input('text');
  title.dataset.field = 'title';
  const price = input('text');
  price.inputMode = 'decimal';
  price.placeholder = '0.00';
  price.dataset.field = 'price';
  // A masked number: only digits and one point stay.
  price.addEventListener('input', () => {
    price.value = price.value.replace(/[^0-9.]/g, '').replace(/(\..*)\./g, '$1');
  });
  const category = document.createElement('div');
  category.setAttribute('role', 'listbox');
  category.dataset.field = 'category';
  for (const [value, text] of [['bikes', 'Bikes'], ['outdoor', 'Outdoor'], ['home', 'Home and garden'],
                               ['furniture', 'Furniture'], ['other', 'Other']]) {
    const o = document.createElement('div');
    o.setAttribute('role', 'option');
    o.dataset.value = value;
    o.textContent = text;
    o.addEventListener('click', () => {
      for (const x of category.children) x.setAttribute('aria-selected', 'false');
      o.setAttribute('aria-selected', 'true');
    });
    category.append(o);
  }
  const description = document.createElement('div');
  description.contentEditable = 'true';
  description.setAttribute('role', 'textbox');
  description.dataset.field = 'description';
  const email = input('email');
  email.dataset.field = 'email';
  const publish = document.createElement('button');
  publish.type = 'button';
  publish.textContent = 'Publish';
  publish.addEventListener('click', () => {
    const chosen = category.querySelector('[aria-selected=true]');
    send(app, '/api/ads', { 'Content-Type': 'application/json', 'X-Ad-Token': token },
      JSON.stringify({ title: title.value, price: price.value, category: chosen ? chosen.dataset.value : '',
        description: description.innerText, email: email.value }));
  });
  app.append(field('ad-title', 'Title', title), field('ad-price', 'Price', price),
    field('ad-category', 'Category', category), field('ad-description', 'Description', description),
    field('ad-email', 'E-mail', email), publish);
}, 100);
)js");
}

std::string WizardPage() {
    return Page("Write to the seller", R"js(
const app = document.getElementById('app');
const form = document.createElement('form');
app.textContent = '';
app.append(form);
const state = {};
function step(fields, button, next) {
  form.textContent = '';
  for (const [name, label, control] of fields) {
    control.name = name;
    control.dataset.field = name;
    form.append(field('wz-' + name, label, control));
  }
  const b = document.createElement('button');
  b.textContent = button;
  form.append(b);
  form.onsubmit = (e) => {
    e.preventDefault();
    for (const [name, , control] of fields) state[name] = control.value;
    next();
  };
}
step([['name', 'Your name', input('text')], ['email', 'E-mail', input('email')]], 'Next', () => {
  step([['message', 'Message', document.createElement('textarea')]], 'Send', () => {
    send(form, '/api/wizard', { 'Content-Type': 'application/json' }, JSON.stringify(state));
  });
});
)js");
}

std::string QuickOfferPage() {
    return Page("Quick offer", R"js(
const app = document.getElementById('app');
const form = document.createElement('form');
app.textContent = '';
app.append(form);
// The values the form sends are the script's: only input events change them.
const state = { item: '', price: '' };
for (const [name, label] of [['item', 'Item'], ['price', 'Price']]) {
  const i = input('text');
  i.name = name;
  i.dataset.field = name;
  i.addEventListener('input', () => { state[name] = i.value; });
  form.append(field('qo-' + name, label, i));
}
const b = document.createElement('button');
b.textContent = 'Send offer';
form.append(b);
form.onsubmit = (e) => {
  e.preventDefault();
  send(form, '/api/quick-offer', { 'Content-Type': 'application/x-www-form-urlencoded' },
    new URLSearchParams(state).toString());
};
)js");
}

FormFields JsonFields(const std::string &body) {
    FormFields fields;
    const QJsonObject o =
        QJsonDocument::fromJson(QByteArray(body.data(), static_cast<qsizetype>(body.size())))
            .object();
    for (auto it = o.begin(); it != o.end(); ++it)
        fields.emplace_back(it.key().toStdString(), it.value().toString().toStdString());
    return fields;
}

namespace {

std::string Get(const FormFields &f, const char *name) {
    const std::string *v = FindField(f, name);
    return v ? *v : std::string();
}

bool Blank(const std::string &s) {
    return s.find_first_not_of(" \t\r\n") == std::string::npos;
}

void Require(FieldErrors &e, const FormFields &f, const char *name, const char *text) {
    if (Blank(Get(f, name)))
        e[name] = text;
}

}  // namespace

FieldErrors CheckAd(const FormFields &f) {
    FieldErrors e;
    Require(e, f, "title", "Please give the ad a title.");
    const std::string price = Get(f, "price");
    if (price.empty() || price.find_first_not_of("0123456789.") != std::string::npos)
        e["price"] = "The price must be a number.";
    Require(e, f, "category", "Please choose a category.");
    Require(e, f, "description", "Please describe what you sell.");
    if (Get(f, "email").find('@') == std::string::npos)
        e["email"] = "An e-mail address has an @.";
    return e;
}

FieldErrors CheckWizard(const FormFields &f) {
    FieldErrors e;
    Require(e, f, "name", "Please give your name.");
    if (Get(f, "email").find('@') == std::string::npos)
        e["email"] = "An e-mail address has an @.";
    Require(e, f, "message", "Please write a message.");
    return e;
}

FieldErrors CheckQuickOffer(const FormFields &f) {
    FieldErrors e;
    Require(e, f, "item", "What do you offer for?");
    Require(e, f, "price", "Please name your price.");
    return e;
}

std::string ErrorsJson(const FieldErrors &errors) {
    QJsonObject o;
    for (const auto &[name, text] : errors)
        o[QString::fromStdString(name)] = QString::fromStdString(text);
    return QJsonDocument(QJsonObject{{"errors", o}}).toJson(QJsonDocument::Compact).toStdString();
}

std::string MessageJson(const std::string &message) {
    return QJsonDocument(QJsonObject{{"message", QString::fromStdString(message)}})
        .toJson(QJsonDocument::Compact)
        .toStdString();
}

std::string TokenJson(const std::string &token) {
    return QJsonDocument(QJsonObject{{"token", QString::fromStdString(token)}})
        .toJson(QJsonDocument::Compact)
        .toStdString();
}

}  // namespace demoscript

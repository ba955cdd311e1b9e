// What every script of the program uses: the documents of the page it may read (the page,
// its open shadow roots and its same-origin frames), the controls in them, what names a
// control, and a selector that finds a control that has no name.
const SEP = ' >>> ';

function childRoots(el) {
  const out = [];
  if (el.shadowRoot) out.push(el.shadowRoot);
  if (el.tagName === 'IFRAME' || el.tagName === 'FRAME') {
    try {
      if (el.contentDocument && el.contentDocument.documentElement) out.push(el.contentDocument);
    } catch (e) { /* another origin's frame is not ours to read */ }
  }
  return out;
}

// Every root in document order, each with the host chain that leads to it.
function allRoots() {
  const out = [];
  const visit = (root, path) => {
    out.push({ root, path });
    for (const el of root.querySelectorAll('*'))
      for (const inner of childRoots(el)) visit(inner, path.concat([el]));
  };
  visit(document, []);
  return out;
}

const CONTROL_QUERY = 'input,select,textarea,button,[contenteditable=""],[contenteditable="true"],' +
  '[role="listbox"],[role="button"]';

function isShown(el) {
  if (el.type === 'hidden') return true;
  return el.getClientRects().length > 0 && getComputedStyle(el).visibility !== 'hidden';
}

function clean(text) {
  return String(text || '').replace(/\s+/g, ' ').trim().slice(0, 200);
}

function textOfIds(el, attr) {
  const ids = (el.getAttribute(attr) || '').split(/\s+/).filter(Boolean);
  const root = el.getRootNode();
  return clean(ids.map((id) => {
    const t = root.getElementById ? root.getElementById(id) : null;
    return t ? t.textContent : '';
  }).join(' '));
}

function labelOf(el) {
  if (el.labels && el.labels.length) return clean(el.labels[0].textContent);
  const by = textOfIds(el, 'aria-labelledby');
  if (by) return by;
  const wrap = el.closest('label');
  return wrap ? clean(wrap.textContent) : '';
}

// A selector within one root: the id when it is unique there, else a short path of
// tag:nth-of-type steps from the nearest ancestor with a unique id.
function localSelector(el) {
  const root = el.getRootNode();
  const unique = (id) => id && root.querySelectorAll('#' + CSS.escape(id)).length === 1;
  const steps = [];
  for (let at = el; at && at.nodeType === 1; at = at.parentElement) {
    if (unique(at.id)) { steps.unshift('#' + CSS.escape(at.id)); break; }
    let n = 1;
    for (let s = at.previousElementSibling; s; s = s.previousElementSibling)
      if (s.tagName === at.tagName) n++;
    steps.unshift(at.tagName.toLowerCase() + ':nth-of-type(' + n + ')');
    if (at.parentElement === null || steps.length > 6) break;
  }
  return steps.join(' > ');
}

function selectorOf(el, path) {
  return path.map(localSelector).concat([localSelector(el)]).join(SEP);
}

function bySelector(sel) {
  let root = document;
  const parts = sel.split(SEP);
  for (let i = 0; i < parts.length; i++) {
    const el = root.querySelector(parts[i]);
    if (!el || i === parts.length - 1) return el;
    root = childRoots(el)[0];
    if (!root) return null;
  }
  return null;
}

// The k-th control of that name in the page, shown ones first.
function byName(name, k) {
  const found = [];
  for (const { root } of allRoots())
    for (const el of root.querySelectorAll('[name]'))
      if (el.getAttribute('name') === name) found.push(el);
  const shown = found.filter(isShown);
  const el = (shown.length > k ? shown : found)[k];
  if (el) return el;
  // Each chosen option of a multiple select is an element of its own: those after the
  // first stand for the same control.
  const last = (shown.length ? shown : found).slice(-1)[0];
  return last && last.tagName === 'SELECT' && last.multiple ? last : null;
}

function findControl(ref) {
  return ref.selector ? bySelector(ref.name) : byName(ref.name, ref.index || 0);
}

function buttonText(el) {
  return clean(el.value && el.tagName === 'INPUT' ? el.value
    : el.textContent || el.getAttribute('aria-label') || el.title);
}

// The hooks' counters of the top document, to tell when it has settled.
function netState() {
  const s = window.__quillmate || {};
  return { changed: s.changed || 0, now: Date.now(), started: s.started || 0,
    answered: s.answered || 0, lastStatus: s.lastStatus || 0, ready: document.readyState };
}

// Whether every control of the list can be found now, with the hooks' counters: a page is
// ready to be filled once its controls are there and its scripts' requests answered.
function ready(refs) {
  const state = netState();
  state.found = refs.every((r) => !!findControl(r));
  return state;
}

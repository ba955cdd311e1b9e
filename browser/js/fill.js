// Fills one control as a person's typing looks to the page's scripts: the value through
// the element's own setter, then input and change events; a choice by its own events.
// ARGS: {name, selector, index, kind, value, on, add, file: {name, type, base64}}; add: the
// element before has the same name and is a select too.
function setNative(el, value) {
  const proto = el.tagName === 'TEXTAREA' ? HTMLTextAreaElement.prototype
    : el.tagName === 'SELECT' ? HTMLSelectElement.prototype : HTMLInputElement.prototype;
  Object.getOwnPropertyDescriptor(proto, 'value').set.call(el, value);
}

function fire(el, type) {
  el.dispatchEvent(new Event(type, { bubbles: true, composed: true }));
}

function clickLike(el) {
  for (const type of ['pointerdown', 'mousedown', 'pointerup', 'mouseup'])
    el.dispatchEvent(new MouseEvent(type, { bubbles: true, composed: true }));
  el.click();
}

function fillControl(a) {
  const el = findControl(a);
  if (!el) return { found: false };
  const role = el.getAttribute('role');
  el.focus && el.focus();
  if (a.file) {
    const bytes = Uint8Array.from(atob(a.file.base64), (ch) => ch.charCodeAt(0));
    const dt = new DataTransfer();
    dt.items.add(new File([bytes], a.file.name, { type: a.file.type }));
    el.files = dt.files;
    fire(el, 'input');
    fire(el, 'change');
  } else if (el.type === 'checkbox' || el.type === 'radio') {
    const target = el.type === 'radio' ? radioOf(el, a.value) : el;
    if (!target) return { found: false };
    if (target.checked !== a.on) clickLike(target);
  } else if (el.tagName === 'SELECT') {
    const option = Array.from(el.options).find((o) => o.value === a.value) ||
      Array.from(el.options).find((o) => clean(o.text) === a.value);
    if (!option) return { found: true, missingOption: true };
    // A multiple select's further chosen options add to the first one's choice.
    if (el.multiple && a.add) option.selected = true;
    else setNative(el, option.value);
    fire(el, 'input');
    fire(el, 'change');
  } else if (role === 'listbox') {
    const option = Array.from(el.querySelectorAll('[role="option"]')).find((o) =>
      (o.getAttribute('data-value') || clean(o.textContent)) === a.value ||
      clean(o.textContent) === a.value);
    if (!option) return { found: true, missingOption: true };
    clickLike(option);
  } else if (el.isContentEditable) {
    el.innerText = a.value;  // its line breaks become the editor's own
    el.dispatchEvent(new InputEvent('input', { bubbles: true, composed: true,
      inputType: 'insertText', data: a.value }));
    fire(el, 'change');
  } else {
    el.dispatchEvent(new KeyboardEvent('keydown', { bubbles: true, composed: true }));
    setNative(el, a.value);
    el.dispatchEvent(new InputEvent('input', { bubbles: true, composed: true,
      inputType: 'insertText', data: a.value }));
    el.dispatchEvent(new KeyboardEvent('keyup', { bubbles: true, composed: true }));
    fire(el, 'change');
  }
  el.blur && el.blur();
  return { found: true, suggest: !!(el.list || role === 'combobox' ||
    el.getAttribute('aria-autocomplete')) };
}

function radioOf(el, value) {
  const name = el.getAttribute('name');
  if (!name) return el;
  const group = Array.from(el.getRootNode().querySelectorAll('input[type="radio"]'))
    .filter((r) => r.getAttribute('name') === name);
  return group.find((r) => r.value === value) || null;
}

// Picks the suggestion a control offers for its value: an input that takes only what its
// list suggests.
function pickSuggestion(a) {
  const el = findControl(a);
  if (!el) return { picked: false };
  for (const { root } of allRoots())
    for (const o of root.querySelectorAll('[role="option"]'))
      if (isShown(o) && clean(o.textContent) === clean(a.value)) {
        clickLike(o);
        return { picked: true };
      }
  return { picked: false };
}

function press(a) {
  const el = findControl(a);
  if (!el) return { found: false };
  clickLike(el);
  return { found: true };
}

// While a wizard is learned: every empty field gets a sample value that the page's own
// checks accept, so that its "Next" leads on. Nothing is sent by it.
function fillSamples() {
  const sample = { email: 'name@example.com', number: '1', date: '2030-01-01', url: 'http://example.com/',
    tel: '5550100', month: '2030-01', time: '12:00', week: '2030-W01', color: '#000000' };
  for (const { root } of allRoots()) {
    for (const el of root.querySelectorAll('input,select,textarea')) {
      if (!isShown(el) || el.disabled || el.type === 'hidden') continue;
      if (el.type === 'checkbox' || el.type === 'radio') {
        if (el.required && !el.checked) clickLike(el);
        continue;
      }
      if (el.type === 'file' || /^(submit|button|image|reset)$/.test(el.type) || el.value) continue;
      if (el.tagName === 'SELECT') {
        const o = Array.from(el.options).find((x) => x.value && !x.disabled);
        if (o) { setNative(el, o.value); fire(el, 'input'); fire(el, 'change'); }
        continue;
      }
      setNative(el, sample[el.type] || 'x');
      fire(el, 'input');
      fire(el, 'change');
    }
  }
  return {};
}

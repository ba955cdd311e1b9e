// Reads the forms of the live page: each <form>, and the controls outside any form grouped
// by the nearest block that also holds a button, as a page without a <form> is one form.
// Controls that pages build (list boxes of role=listbox, contenteditable editors) are read
// as a select and a textarea. Values, ticks and choices are the page's current ones.
function readForms() {
  const groups = [];
  const groupOf = new Map();
  const formIndex = new Map();

  const isButton = (el) => el.tagName === 'BUTTON' || el.getAttribute('role') === 'button' ||
    (el.tagName === 'INPUT' && /^(submit|image|button)$/.test(el.type));

  const newGroup = (key, form) => {
    const g = {
      isForm: !!form, id: form ? form.id : '', name: form ? form.getAttribute('name') || '' : '',
      method: form ? form.getAttribute('method') || '' : '',
      action: form ? form.action : location.href,
      enctype: form ? form.getAttribute('enctype') || '' : '',
      charset: form ? form.getAttribute('accept-charset') || '' : '',
      controls: [], pressed: -1, images: [],
    };
    groupOf.set(key, g);
    groups.push(g);
    return g;
  };

  // A control outside forms belongs to the nearest ancestor that holds a button too; from
  // inside a shadow root or a frame the search goes on from its host.
  const blockOf = (el, path) => {
    const hosts = path.slice();
    for (let at = el.parentElement; ; at = at.parentElement) {
      if (!at) {
        if (!hosts.length) return el.getRootNode();
        at = hosts.pop();
      }
      if (at.querySelector('button,[role="button"],input[type="submit"],input[type="button"]'))
        return at;
    }
  };

  const describe = (el, path) => {
    const tag = el.tagName;
    const role = el.getAttribute('role');
    const c = {
      tag: 'input', type: '', hasType: false, name: el.getAttribute('name') || '',
      selector: false, id: el.id || '', value: '', checked: false,
      // As a form sends it: a control in a disabled fieldset is disabled too; aria-disabled
      // speaks only for what a page made a control of itself.
      disabled: el.matches(':disabled') ||
        (!el.matches('input,select,textarea,button') && el.getAttribute('aria-disabled') === 'true'),
      multiple: !!el.multiple, options: [], label: labelOf(el),
      placeholder: el.getAttribute('placeholder') || '',
      ariaLabel: el.getAttribute('aria-label') || '', title: el.getAttribute('title') || '',
      min: el.getAttribute('min'), max: el.getAttribute('max'), step: el.getAttribute('step'),
      size: el.getAttribute('size'),
    };
    if (tag === 'INPUT') {
      c.type = el.type;
      c.hasType = el.hasAttribute('type');
      c.value = el.value;
      c.checked = el.checked;
      c.multiple = el.multiple;
      if (el.list)
        for (const o of el.list.options)
          c.options.push({ text: clean(o.label || o.value), value: o.value, selected: false });
    } else if (tag === 'SELECT') {
      c.tag = 'select';
      for (const o of el.options)
        c.options.push({ text: clean(o.text), value: o.value, selected: o.selected,
          disabled: o.matches(':disabled'), label: o.getAttribute('label') });
    } else if (tag === 'TEXTAREA') {
      c.tag = 'textarea';
      c.value = el.value;
    } else if (tag === 'BUTTON' || role === 'button') {
      c.tag = 'button';
      c.type = tag === 'BUTTON' ? el.type : 'button';
      c.value = buttonText(el);
    } else if (role === 'listbox') {
      c.tag = 'select';
      c.multiple = el.getAttribute('aria-multiselectable') === 'true';
      for (const o of el.querySelectorAll('[role="option"]'))
        c.options.push({ text: clean(o.textContent), value: o.getAttribute('data-value') ||
          clean(o.textContent), selected: o.getAttribute('aria-selected') === 'true' });
    } else {
      c.tag = 'textarea';  // a contenteditable editor
      c.value = el.innerText;
    }
    if (!c.name) {
      c.name = selectorOf(el, path);
      c.selector = true;
    }
    return c;
  };

  for (const { root, path } of allRoots()) {
    for (const el of root.querySelectorAll(CONTROL_QUERY)) {
      if (!isShown(el)) continue;
      // Parts of a control that the control itself stands for.
      if (el.getAttribute('role') === 'button' && el.closest('[role="listbox"]')) continue;
      if (el.isContentEditable && el.parentElement && el.parentElement.isContentEditable) continue;
      const form = el.form || null;
      const key = form || blockOf(el, path);
      const g = groupOf.get(key) || newGroup(key, form);
      const c = describe(el, path);
      if (isButton(el) && c.type !== 'reset' && g.pressed < 0 && !c.disabled &&
          (g.isForm ? c.type === 'submit' || c.type === 'image' : true)) {
        g.pressed = g.controls.length;
        if (!g.isForm) c.type = 'submit';  // the button that sends a form without <form>
      }
      g.controls.push(c);
    }
  }

  // Images inside each group: a validation image is one.
  for (const [key, g] of groupOf)
    for (const img of key.querySelectorAll ? key.querySelectorAll('img') : [])
      if (isShown(img))
        g.images.push({ src: img.src, alt: img.alt || '', id: img.id || '', cls: img.className || '' });

  // Buttons and links that may open a form ("Post an ad") when the page shows none yet.
  const openers = [];
  for (const { root, path } of allRoots()) {
    for (const el of root.querySelectorAll('button,[role="button"],a')) {
      if (!isShown(el) || el.disabled) continue;
      if (el.tagName === 'A' && el.getAttribute('href') && !/^(#|javascript:)/.test(el.getAttribute('href')))
        continue;
      const text = buttonText(el);
      if (/\b(post|new|create|add|write|sell|start|open|compose|place|submit|form)\b/i.test(text))
        openers.push({ name: el.getAttribute('name') || selectorOf(el, path),
          selector: !el.getAttribute('name'), text });
    }
  }
  return { url: location.href, groups, openers };
}

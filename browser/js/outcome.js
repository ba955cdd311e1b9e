// What the page says after a press: its text, and the errors it shows beside fields (a
// control marked aria-invalid, with the message its aria-describedby names or the one that
// stands next to it), each with the field's label.
function outcome() {
  const errors = [];
  for (const { root } of allRoots()) {
    for (const el of root.querySelectorAll('[aria-invalid="true"]')) {
      let message = textOfIds(el, 'aria-describedby') || textOfIds(el, 'aria-errormessage');
      if (!message && el.parentElement) {
        const near = el.parentElement.querySelector('[role="alert"],.error,.invalid-feedback');
        message = near ? clean(near.textContent) : '';
      }
      errors.push({ field: labelOf(el) || el.getAttribute('aria-label') ||
        el.getAttribute('placeholder') || el.getAttribute('name') || el.id, message });
    }
  }
  const texts = allRoots().map(({ root }) =>
    root === document ? (document.body ? document.body.innerText : '')
      : root.body ? root.body.innerText : root.textContent || '');
  // The document as proof of the answer, its start only: one character more than is kept, so
  // that the program can tell it was cut.
  const html = document.documentElement ? document.documentElement.outerHTML.slice(0, 262145) : '';
  return { url: location.href, title: document.title, text: texts.join('\n'), errors, html };
}

// A picture of the image at that address (its query may have changed since it was learned)
// as the page shows it now, as a data: address; "" when the page does not allow it to be
// read.
function grab(a) {
  const bare = (u) => String(u).split('?')[0];
  const images = Array.from(document.images);
  const img = images.find((i) => i.src === a.src) ||
    images.find((i) => bare(i.src) === bare(a.src));
  if (!img) return { found: false };
  try {
    const canvas = document.createElement('canvas');
    canvas.width = img.naturalWidth;
    canvas.height = img.naturalHeight;
    canvas.getContext('2d').drawImage(img, 0, 0);
    return { found: true, data: canvas.toDataURL('image/png') };
  } catch (e) {
    return { found: true, data: '' };
  }
}

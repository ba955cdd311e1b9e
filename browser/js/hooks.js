// Put into every document of a page before its own scripts run: when the document last
// changed, and the requests its scripts have sent and had answered, so that the program can
// tell when a page has settled and when a press has been answered.
(function () {
  if (window.__quillmate) return;
  const state = { changed: Date.now(), started: 0, answered: 0, lastStatus: 0, lastUrl: '' };
  Object.defineProperty(window, '__quillmate', { value: state });

  new MutationObserver(() => { state.changed = Date.now(); })
    .observe(document, { subtree: true, childList: true, attributes: true, characterData: true });

  const answered = (status, url) => {
    state.answered++;
    state.lastStatus = status;
    state.lastUrl = String(url || '');
    state.changed = Date.now();
  };

  const fetch = window.fetch;
  if (fetch) {
    window.fetch = function (input, init) {
      state.started++;
      const url = input && input.url ? input.url : input;
      return fetch.apply(this, arguments).then(
        (r) => { answered(r.status, url); return r; },
        (e) => { answered(0, url); throw e; });
    };
  }

  const open = XMLHttpRequest.prototype.open;
  const send = XMLHttpRequest.prototype.send;
  XMLHttpRequest.prototype.open = function (method, url) {
    this.__quillmateUrl = url;
    return open.apply(this, arguments);
  };
  XMLHttpRequest.prototype.send = function () {
    state.started++;
    this.addEventListener('loadend', () => answered(this.status, this.__quillmateUrl));
    try {
      return send.apply(this, arguments);
    } catch (e) {
      state.answered++;  // never sent: nothing to wait for, and no answer to read
      throw e;
    }
  };
})();
